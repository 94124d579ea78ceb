#pragma once

#include "core/events/Command.h"
#include "core/threads/CommandThread.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/Event.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "core/threads/WaitableEvent.h"
#include "core/timers/PreciseCPUWatch.h"
#include "core/timers/TimerSerializer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <pthread.h>
#include <unordered_map>

namespace Orvik::System
{

// A worker thread that runs a queue of commands and a set of periodic timers. Any thread may invoke commands
// on it (asynchronously, or synchronously ahead of every queued command) and add or remove timers; only the
// loop thread runs them. A timer's next tick falls one period after the start of its previous tick, and a
// timer never has more than one tick pending, so a slow loop drops ticks instead of queuing them. Timer
// commands are never owned. The loop is destroyed from a thread other than its own.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    CMessageLoop();
    // Stops the loop, joins its thread, then drops what is still queued and every timer (Clear).
    ~CMessageLoop() override;

    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    // On the loop thread runs the command at once. From any other thread queues it in FRONT of every queued
    // command and waits without limit until the loop ran it (or dropped it in Clear) and destroyed it when
    // owned. Always true.
    bool Invoke(Core::ICommand* command, bool owned) override;
    // Appends the command to the queue and wakes the loop. Always true.
    bool InvokeAsync(Core::ICommand* command, bool owned) override;

    // Runs the command every periodMs ms (at least 1), the first time one period from now. Adding a registered command
    // again gives it the new period, restarted now, and cancels a pending tick. A null command is ignored
    // (false); otherwise answers whether the loop could be woken to reschedule.
    bool AddTimer(int periodMs, Core::ICommand* command) override;
    // Unregisters the command and cancels its pending tick. From another thread it then waits until a tick
    // of that timer that is running has returned; from within the timer's own tick it returns at once. With
    // destroy true the command is destroyed (also when it was not registered) and the pointer nulled.
    void RemoveTimer(Core::ICommand*& command, bool destroy) override;

    // Starts the loop thread and returns once it runs; false when no thread could be created. A thread that
    // ended after Stop on the loop thread is joined first. On the loop thread itself it cancels that Stop.
    bool Start();
    // Asks the loop to end after the step it is in. From another thread it also joins the loop thread;
    // on the loop thread it returns at once. Queued commands and timers are kept for the next Start.
    void Stop();

    // The serializer over this loop's timers: clients with many periods share one loop timer through it.
    // Use it on the loop thread only.
    CTimerSerializer* GetTimerSerializer() { return &m_timerSerializer; }

    // Destroys every queued command without running it (owned ones are destroyed; a synchronous caller is
    // released) and drops every timer without destroying its command.
    void Clear();

private:
    // Lets tests see how many calls are queued, to know when a call from another thread has arrived.
    friend class CMessageLoopProbe;

    struct CQueueEntry
    {
        Core::ICommand* command;
        int owned;
        CEvent* completion;
    };

    // A timer: its watch measures the time since its last tick began and stands frozen at 0 while a tick is
    // pending. Everything but the event is guarded by the timer lock; the event is clear while a tick runs.
    // Shared by the table, the due list, the running tick and a waiting remover: the last of them frees it.
    struct CTimerRecord
    {
        CPreciseCPUWatch watch;
        uint64_t periodTicks = 0;
        Core::ICommand* command = nullptr;
        bool pending = false;
        bool ticking = false;
        CEvent tickEnded{true};
    };
    using TimerRecordPtr = std::shared_ptr<CTimerRecord>;

    void Run();
    bool IsLoopThread();
    // Both run one item and answer whether there was one.
    bool RunNextQueued();
    bool RunNextDue();
    // Marks due timers and computes the next wait.
    void Schedule();

    CCriticalSection m_queueLock;
    std::deque<CQueueEntry> m_queue;
    std::unordered_map<Core::ICommand*, TimerRecordPtr> m_timers;
    std::list<TimerRecordPtr> m_due;
    CCriticalSection m_timerLock;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
    CWaitableEvent m_wakeEvent{false};
    CEvent m_startedEvent{false};
    CCommandThread m_thread;
    // Read and written by the loop thread only.
    int m_waitMs = -1;
    CTimerSerializer m_timerSerializer;
    // Guarded by the queue lock; set while Run runs.
    pthread_t m_loopThread{};
    bool m_hasLoopThread = false;
};

} // namespace Orvik::System
