#pragma once

#include "core/events/Command.h"
#include "core/threads/ThreadInvoker.h"

#include <thread>

namespace Orvik::DataModel
{

// True when the calling thread is the one the invoker runs its commands on. From another thread it waits
// until that thread has run the question: meant for debug checks.
inline bool IsInvokerThread(System::IThreadInvoker* invoker)
{
    class CProbe : public Core::ICommand
    {
    public:
        void Execute() override { thread = std::this_thread::get_id(); }
        std::thread::id thread;
    };
    CProbe probe;
    invoker->Invoke(&probe, false);
    return probe.thread == std::this_thread::get_id();
}

} // namespace Orvik::DataModel
