/*
 * Pairs a private message loop, which measures the periods, with a timer that forwards ticks to
 * the target invoker. Enabling or disabling only starts or stops that loop's thread.
 */
#include "core/timers/ThreadedTimer.h"

namespace Orvik::System
{

using Core::ICommand;

CThreadedTimer::CThreadedTimer(IThreadInvoker* target, bool enabled)
    : m_timer(&m_loop, target), m_enabled(enabled)
{
    if (enabled)
        m_loop.Start();
}

bool CThreadedTimer::AddTimer(int periodMs, ICommand* command)
{
    return m_timer.AddTimer(periodMs, command);
}

void CThreadedTimer::RemoveTimer(ICommand*& command, bool destroy)
{
    m_timer.RemoveTimer(command, destroy);
}

void CThreadedTimer::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_loop.Start();
    else
        m_loop.Stop();
    // This event fires only on a real change.
    m_enableChanged.Notify();
}

} // namespace Orvik::System
