/*
 * Implements the auto-reset event with a mutex, a condition variable and a flag. Set raises the
 * flag under the mutex and wakes one waiter, and Wait hands all three to WaitForSignal together
 * with the time-out.
 */
#include "core/threads/WaitableEvent.h"

#include "core/threads/ConditionWait.h"

namespace Orvik::System
{

CWaitableEvent::CWaitableEvent(bool initialState) : m_signalled(initialState)
{
    pthread_cond_init(&m_condition, nullptr);
    pthread_mutex_init(&m_mutex, nullptr);
}

CWaitableEvent::~CWaitableEvent()
{
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

bool CWaitableEvent::Set()
{
    pthread_mutex_lock(&m_mutex);
    m_signalled = true;
    // A Set wakes at most one of several waiting threads.
    const bool ok = pthread_cond_signal(&m_condition) == 0;
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

bool CWaitableEvent::Wait(int timeoutMs)
{
    return WaitForSignal(m_condition, m_mutex, m_signalled, timeoutMs, true);
}

} // namespace Orvik::System
