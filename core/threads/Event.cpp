/*
 * Set, Reset and Wait share one mutex, and the flag is only touched under it. This means a waiter
 * cannot miss a Set between testing the flag and sleeping.
 */
#include "core/threads/Event.h"

#include "core/threads/ConditionWait.h"

namespace Orvik::System
{

CEvent::CEvent(bool initialState) : m_signalled(initialState)
{
    pthread_cond_init(&m_condition, nullptr);
    pthread_mutex_init(&m_mutex, nullptr);
}

CEvent::~CEvent()
{
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

bool CEvent::Set()
{
    pthread_mutex_lock(&m_mutex);
    m_signalled = true;
    // Broadcasting wakes every waiter.
    const bool ok = pthread_cond_broadcast(&m_condition) == 0;
    pthread_mutex_unlock(&m_mutex);
    return ok;
}

bool CEvent::Reset()
{
    pthread_mutex_lock(&m_mutex);
    m_signalled = false;
    pthread_mutex_unlock(&m_mutex);
    return true;
}

bool CEvent::Wait(int timeoutMs)
{
    // The flag is not consumed, so it stays set for all later waiters until Reset.
    return WaitForSignal(m_condition, m_mutex, m_signalled, timeoutMs, false);
}

} // namespace Orvik::System
