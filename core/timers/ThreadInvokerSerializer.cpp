/*
 * Queues asynchronous commands and drains them on the timer provider's thread. Start registers
 * this object as a timer command, each tick runs Execute, and Stop unregisters it. Execute pops
 * one entry at a time under the queue lock and runs it outside that lock. The execution lock
 * allows one drain at a time, and it lets the destructor wait for a running drain before
 * discarding the queue.
 */
#include "core/timers/ThreadInvokerSerializer.h"

#include "core/threads/AutoLock.h"

namespace Orvik::System
{

using Core::CAutoLock;
using Core::ICommand;

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timerProvider,
                                                   int refreshMs)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_refreshMs(refreshMs)
{
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    // The tick is unregistered first, and the execution lock taken next makes a drain still
    // running finish before the queue is dropped.
    if (m_started)
        Stop();
    CAutoLock execution(&m_executionLock);
    Discard();
}

bool CThreadInvokerSerializer::Invoke(ICommand* command, bool owned)
{
    return m_invoker->Invoke(command, owned);
}

bool CThreadInvokerSerializer::InvokeAsync(ICommand* command, bool owned)
{
    CAutoLock lock(&m_queueLock);
    m_queue.emplace_back(command, owned ? 1 : 0);
    return true;
}

void CThreadInvokerSerializer::SetRefreshTime(int milliseconds)
{
    if (milliseconds == m_refreshMs)
        return;
    m_refreshMs = milliseconds;
    // Re-registering is how the provider learns the new period. When not started, the new period
    // is used at the next Start.
    if (m_started)
    {
        // RemoveTimer takes the pointer by reference and may null it, so it gets a local copy;
        // destroy false keeps this object alive.
        ICommand* self = this;
        m_timerProvider->RemoveTimer(self, false);
        m_timerProvider->AddTimer(m_refreshMs, this);
    }
}

void CThreadInvokerSerializer::Execute()
{
    CAutoLock execution(&m_executionLock);
    // Checked before each command, so a Stop from inside a command ends the drain and the rest
    // stays queued.
    while (m_started)
    {
        Entry entry;
        {
            CAutoLock lock(&m_queueLock);
            if (m_queue.empty())
                break;
            // Because the command runs after the lock is released, it may queue more commands, and
            // this same loop runs them.
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (entry.Get() != nullptr)
            entry.Get()->Execute();
    }
}

void CThreadInvokerSerializer::Start()
{
    // Set before registering, so a tick that fires at once already drains the queue.
    m_started = true;
    m_timerProvider->AddTimer(m_refreshMs, this);
}

void CThreadInvokerSerializer::Stop()
{
    m_started = false;
    ICommand* self = this;
    m_timerProvider->RemoveTimer(self, false);
}

void CThreadInvokerSerializer::Discard()
{
    std::deque<Entry> discarded;
    {
        CAutoLock lock(&m_queueLock);
        // The swapped-out entries go out of scope at the end of the method, which is how the
        // queued commands are destroyed.
        discarded.swap(m_queue);
    }
}

} // namespace Orvik::System
