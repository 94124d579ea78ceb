#pragma once

namespace Orvik::Core
{

// Detaches the implementer from everything it observes (removes its listeners) without destroying it.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

} // namespace Orvik::Core
