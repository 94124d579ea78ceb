#pragma once

#include "core/events/Command.h"

namespace Orvik::System
{

// Runs commands on the thread it serves. With owned true the invoker destroys the command after running or
// discarding it; with owned false the caller keeps it alive until it ran.
class IThreadInvoker
{
public:
    // Returns after the command has run on the invoker's thread.
    virtual bool Invoke(Core::ICommand* command, bool owned) = 0;
    // Queues the command and returns at once.
    virtual bool InvokeAsync(Core::ICommand* command, bool owned) = 0;
    virtual ~IThreadInvoker() = default;
};

} // namespace Orvik::System
