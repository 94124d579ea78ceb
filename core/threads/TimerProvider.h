#pragma once

#include "core/events/Command.h"

namespace Orvik::System
{

// Executes commands periodically on the provider's thread.
class ITimerProvider
{
public:
    // Executes the command every periodMs milliseconds until it is removed. The command is not owned.
    virtual bool AddTimer(int periodMs, Core::ICommand* command) = 0;
    // Stops the command's timer; with destroy true also destroys the command and clears the caller's pointer.
    virtual void RemoveTimer(Core::ICommand*& command, bool destroy) = 0;
    virtual ~ITimerProvider() = default;
};

} // namespace Orvik::System
