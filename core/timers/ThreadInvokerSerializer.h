#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"

#include <atomic>
#include <deque>

namespace Orvik::System
{

// An invoker whose asynchronous commands wait in a queue and run in order at the next tick of a timer, on the
// timer's thread; synchronous calls go to the wrapped invoker. Neither the wrapped invoker nor the timer
// provider is owned. InvokeAsync may be called from any thread; the commands never run under the queue lock.
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    // Nothing runs until Start.
    CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timerProvider, int refreshMs);
    // Destroys the queued commands without running them. When still started it first unregisters its tick.
    ~CThreadInvokerSerializer() override;

    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;

    // Forwarded unchanged to the wrapped invoker.
    bool Invoke(Core::ICommand* command, bool owned) override;
    // Appends the command to the queue without waking anything: it runs at the next tick. Always true.
    bool InvokeAsync(Core::ICommand* command, bool owned) override;

    // A changed period re-registers the tick when started.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_refreshMs; }

    // The tick: runs queued commands in order until the queue is empty, including commands queued meanwhile;
    // a Stop from within a command ends the tick after that command. One tick at a time.
    void Execute() override;

    // Registers the tick with the timer provider.
    void Start();
    // Unregisters the tick; queued commands stay.
    void Stop();
    // Destroys every queued command without running it; commands queued afterwards are kept.
    void Discard();

private:
    using Entry = Core::TOwnership<Core::ICommand>;

    std::deque<Entry> m_queue;
    ITimerProvider* m_timerProvider;
    IThreadInvoker* m_invoker;
    CCriticalSection m_queueLock;
    CCriticalSection m_executionLock;
    int m_refreshMs;
    std::atomic<bool> m_started{false};
};

} // namespace Orvik::System
