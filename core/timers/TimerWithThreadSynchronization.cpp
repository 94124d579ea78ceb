/*
 * Turns base-timer ticks into runs on the target thread. Each client command gets one adapter
 * registered with the base. The adapter's tick posts a guarded relay to the target invoker. If
 * this object still lives and the command is still mapped, the relay marks the adapter done and
 * runs the client. The done flag keeps at most one post pending per command.
 */
#include "core/timers/TimerWithThreadSynchronization.h"

#include "core/threads/AutoLock.h"

namespace Orvik::System
{

using Core::CAutoLock;
using Core::ICommand;

CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    ICommand* client, CTimerWithThreadSynchronization* owner)
    : m_client(client), m_owner(owner), m_ownerAlive(owner->m_alive)
{
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::Execute()
{
    {
        CAutoLock lock(&m_lock);
        // While a post is pending the tick is skipped, but only 16 times in a row: skipCount 0 to
        // 15 skip, and at 16 the tick posts anyway, so a slow post cannot stop the timer.
        if (!m_done && m_skipCount < kMaxSkippedTicks)
        {
            ++m_skipCount;
            return;
        }
        m_done = false;
        m_skipCount = 0;
    }
    // Posted outside the lock, with the liveness watch taken at construction, so the post does
    // nothing once this object is gone.
    m_owner->Post(m_client, m_ownerAlive);
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::MarkDone()
{
    CAutoLock lock(&m_lock);
    m_done = true;
}

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* base, IThreadInvoker* target)
    : m_base(base), m_target(target)
{
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    // Revoked before the adapters go, so queued posts stop reaching this object.
    m_alive.Revoke();
    for (auto& [client, adapter] : m_adapters)
    {
        ICommand* registered = adapter;
        // A copy is passed because RemoveTimer may null its argument while destroying the adapter.
        m_base->RemoveTimer(registered, true);
    }
    m_adapters.clear();
}

bool CTimerWithThreadSynchronization::AddTimer(int periodMs, ICommand* command)
{
    if (command == nullptr)
        return false;
    // operator[] creates a null slot for a new command; an existing command reuses its one
    // adapter.
    CThreadSyncCommandAdapter*& adapter = m_adapters[command];
    if (adapter == nullptr)
        adapter = new CThreadSyncCommandAdapter(command, this);
    return m_base->AddTimer(periodMs, adapter);
}

void CTimerWithThreadSynchronization::RemoveTimer(ICommand*& command, bool destroy)
{
    auto entry = m_adapters.find(command);
    if (entry != m_adapters.end())
    {
        ICommand* adapter = entry->second;
        // Erased first, so a relay already queued finds no entry and does nothing.
        m_adapters.erase(entry);
        m_base->RemoveTimer(adapter, true);
    }
    if (destroy)
    {
        delete command;
        command = nullptr;
    }
}

void CTimerWithThreadSynchronization::Post(ICommand* client, const CLivenessWatch& alive)
{
    const PostedCommand relay(Core::TArgCommand<CTimerWithThreadSynchronization, ICommand*>(
                                  this, &CTimerWithThreadSynchronization::RunPosted),
                              client);
    m_target->InvokeAsync(new TGuardedCommand<PostedCommand>(alive, relay), true);
}

void CTimerWithThreadSynchronization::RunPosted(ICommand* client)
{
    auto entry = m_adapters.find(client);
    if (entry == m_adapters.end())
        return;
    // Marked done before the client runs, so the next base tick may post again even while the
    // client is running.
    entry->second->MarkDone();
    client->Execute();
}

} // namespace Orvik::System
