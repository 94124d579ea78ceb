#pragma once

namespace Orvik::Core
{

// Recomputes what the implementer derives from its sources; usually bound to their change events.
class IUpdate
{
public:
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};

} // namespace Orvik::Core
