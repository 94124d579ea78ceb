/*
 * Wraps one POSIX mutex set to the recursive type, so a thread that holds it can lock it again.
 * Each Lock then needs its own Unlock.
 */
#include "core/threads/CriticalSection.h"

namespace Orvik::System
{

CCriticalSection::CCriticalSection()
{
    pthread_mutexattr_t attribute;
    pthread_mutexattr_init(&attribute);
    pthread_mutexattr_settype(&attribute, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attribute);
    pthread_mutexattr_destroy(&attribute);
}

CCriticalSection::~CCriticalSection()
{
    pthread_mutex_destroy(&m_mutex);
}

void CCriticalSection::Lock()
{
    pthread_mutex_lock(&m_mutex);
}

// This also succeeds when the calling thread already holds the mutex.
bool CCriticalSection::TryLock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

void CCriticalSection::Unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

} // namespace Orvik::System
