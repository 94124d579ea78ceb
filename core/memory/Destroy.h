#pragma once

namespace Orvik::Core
{

// Anything that is destroyed by deleting it through this interface.
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};

} // namespace Orvik::Core
