#pragma once

#include "core/events/Command.h"
#include "core/threads/ThreadInvoker.h"

namespace Orvik::System
{

// A command that runs a member function later on another thread: Execute only posts the held command to the
// invoker, without ownership, and returns. It must therefore outlive every execution it posted; the target's
// method must be safe to run on the invoker's thread. The invoker is not owned.
template <class T> class TAsyncCommand : public Core::ICommand
{
public:
    TAsyncCommand(T* target, typename Core::TCommand<T>::Method method, IThreadInvoker* invoker)
        : m_command(target, method), m_invoker(invoker)
    {
    }

    void Execute() override { m_invoker->InvokeAsync(&m_command, false); }

private:
    Core::TCommand<T> m_command;
    IThreadInvoker* m_invoker;
};

} // namespace Orvik::System
