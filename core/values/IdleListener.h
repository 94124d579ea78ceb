#pragma once

namespace Orvik::System
{

// Called periodically from the host's idle processing.
class IIdleListener
{
public:
    virtual void OnIdle() = 0;
    virtual ~IIdleListener() = default;
};

} // namespace Orvik::System
