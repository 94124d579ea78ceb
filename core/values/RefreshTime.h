#pragma once

namespace Orvik::Core
{

// The period, in milliseconds, at which a timed object refreshes.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(int milliseconds) = 0;
    virtual int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Orvik::Core
