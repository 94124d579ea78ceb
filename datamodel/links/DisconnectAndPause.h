#pragma once

#include "core/values/Disconnect.h"

namespace Orvik::DataModel
{

// The face by which an owner detaches a link-like object from its ends and suspends it. Pausing is
// independent of the enabled state; resuming brings the ends back in step.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    ~IDisconnectAndPause() override = default;

    virtual void Pause(bool paused) = 0;
};

} // namespace Orvik::DataModel
