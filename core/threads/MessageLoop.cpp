#include "core/threads/MessageLoop.h"

#include "core/numbers/FloatToInt.h"
#include "core/threads/AutoLock.h"

#include <algorithm>
#include <limits>

namespace Orvik::System
{

using Core::CAutoLock;
using Core::ICommand;

CMessageLoop::CMessageLoop()
    : m_thread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::Run), true, false),
      m_timerSerializer(this)
{
}

CMessageLoop::~CMessageLoop()
{
    Stop();
    // Also a thread that ended after a Stop asked on the loop thread.
    m_thread.Wait(-1);
    Clear();
}

bool CMessageLoop::Start()
{
    if (IsLoopThread())
    {
        m_running = true;
        return true;
    }
    if (m_running)
        return true;
    m_thread.Wait(-1);
    m_running = true;
    if (!m_thread.Start())
    {
        m_running = false;
        return false;
    }
    m_startedEvent.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    if (!m_started)
        return;
    m_running = false;
    m_wakeEvent.Set();
    if (IsLoopThread())
        return;
    m_thread.Wait(-1);
}

bool CMessageLoop::Invoke(ICommand* command, bool owned)
{
    if (IsLoopThread())
    {
        if (command != nullptr)
        {
            command->Execute();
            if (owned)
                delete command;
        }
        return true;
    }
    CEvent completion(false);
    {
        // Woken under the queue lock: once the entry is visible the loop may run it, or drop it while being
        // destroyed, and this call must touch nothing of the loop after releasing the lock.
        CAutoLock lock(&m_queueLock);
        m_queue.push_front(CQueueEntry{command, owned ? 1 : 0, &completion});
        m_wakeEvent.Set();
    }
    completion.Wait(-1);
    return true;
}

bool CMessageLoop::InvokeAsync(ICommand* command, bool owned)
{
    CAutoLock lock(&m_queueLock);
    m_queue.push_back(CQueueEntry{command, owned ? 1 : 0, nullptr});
    m_wakeEvent.Set();
    return true;
}

bool CMessageLoop::AddTimer(int periodMs, ICommand* command)
{
    if (command == nullptr)
        return false;
    TimerRecordPtr record = std::make_shared<CTimerRecord>();
    record->watch.Start();
    // A period of 0 ms or less would make the loop spin on this timer.
    record->periodTicks = record->watch.MillisecondsToTicks(std::max(periodMs, 1));
    record->command = command;
    {
        CAutoLock lock(&m_timerLock);
        auto [entry, inserted] = m_timers.try_emplace(command, record);
        if (!inserted)
        {
            CTimerRecord& existing = *entry->second;
            existing.periodTicks = record->periodTicks;
            existing.watch.Start();
            if (existing.pending)
            {
                existing.pending = false;
                m_due.remove(entry->second);
            }
        }
    }
    return m_wakeEvent.Set();
}

void CMessageLoop::RemoveTimer(ICommand*& command, bool destroy)
{
    const bool onLoopThread = IsLoopThread();
    TimerRecordPtr record;
    bool tickRunning = false;
    {
        CAutoLock lock(&m_timerLock);
        auto entry = m_timers.find(command);
        if (entry != m_timers.end())
        {
            record = std::move(entry->second);
            m_timers.erase(entry);
            if (record->pending)
                m_due.remove(record);
            tickRunning = record->ticking;
        }
    }
    // Waited for without the timer lock, which the running tick may need itself. On the loop thread the
    // running tick is the caller's own: the tick's reference frees the record once it has returned.
    if (tickRunning && !onLoopThread)
        record->tickEnded.Wait(-1);
    record.reset();
    if (destroy)
    {
        delete command;
        command = nullptr;
    }
}

void CMessageLoop::Clear()
{
    std::deque<CQueueEntry> dropped;
    {
        CAutoLock lock(&m_queueLock);
        dropped.swap(m_queue);
    }
    for (const CQueueEntry& entry : dropped)
    {
        if (entry.owned == 1)
            delete entry.command;
        if (entry.completion != nullptr)
            entry.completion->Set();
    }
    CAutoLock lock(&m_timerLock);
    m_timers.clear();
    m_due.clear();
}

void CMessageLoop::Run()
{
    {
        CAutoLock lock(&m_queueLock);
        m_loopThread = pthread_self();
        m_hasLoopThread = true;
    }
    m_started = true;
    m_startedEvent.Set();

    while (m_running)
    {
        m_wakeEvent.Wait(m_waitMs);

        // Queued commands and due timers alternate one by one until both are drained.
        bool stopped = false;
        for (;;)
        {
            if (!m_running)
            {
                stopped = true;
                break;
            }
            const bool ranQueued = RunNextQueued();
            const bool ranTimer = RunNextDue();
            if (!ranQueued && !ranTimer)
                break;
        }
        if (stopped || !m_running)
            break;
        Schedule();
    }

    m_startedEvent.Reset();
    m_started = false;
    CAutoLock lock(&m_queueLock);
    m_hasLoopThread = false;
}

bool CMessageLoop::IsLoopThread()
{
    CAutoLock lock(&m_queueLock);
    return m_hasLoopThread && pthread_equal(m_loopThread, pthread_self()) != 0;
}

bool CMessageLoop::RunNextQueued()
{
    CQueueEntry entry;
    {
        CAutoLock lock(&m_queueLock);
        if (m_queue.empty())
            return false;
        entry = m_queue.front();
        m_queue.pop_front();
    }
    if (entry.command != nullptr)
        entry.command->Execute();
    // An owned command is destroyed before a synchronous caller resumes, so that its destructor never races
    // with what the caller does next.
    if (entry.owned == 1)
        delete entry.command;
    if (entry.completion != nullptr)
        entry.completion->Set();
    return true;
}

bool CMessageLoop::RunNextDue()
{
    TimerRecordPtr record;
    {
        CAutoLock lock(&m_timerLock);
        if (m_due.empty())
            return false;
        record = std::move(m_due.front());
        m_due.pop_front();
        record->pending = false;
        record->watch.Start();
        // Marked before the timer lock is released, so that a remover that unlinks the record afterwards
        // waits for the tick.
        record->ticking = true;
        record->tickEnded.Reset();
    }
    record->command->Execute();
    {
        CAutoLock lock(&m_timerLock);
        record->ticking = false;
    }
    record->tickEnded.Set();
    return true;
}

void CMessageLoop::Schedule()
{
    CAutoLock lock(&m_timerLock);
    if (m_timers.empty())
    {
        m_waitMs = -1;
        return;
    }
    CPreciseCPUWatch scan;
    scan.Start();
    int64_t minimum = std::numeric_limits<int64_t>::max();
    for (auto& [command, record] : m_timers)
    {
        int64_t remaining =
            static_cast<int64_t>(record->periodTicks) - static_cast<int64_t>(record->watch.GetElapsedTicks());
        if (remaining <= 0)
        {
            if (!record->pending)
            {
                record->watch.Freeze();
                record->pending = true;
                m_due.push_back(record);
            }
            remaining = 0;
        }
        minimum = std::min(minimum, remaining + static_cast<int64_t>(scan.GetElapsedTicks()));
    }
    if (!m_due.empty())
        minimum = 0;
    const int64_t waitTicks = std::max<int64_t>(0, minimum - static_cast<int64_t>(scan.GetElapsedTicks()));
    m_waitMs = std::max(0, Core::FloatToInt(scan.TicksToMilliseconds(static_cast<uint64_t>(waitTicks))));
}

} // namespace Orvik::System
