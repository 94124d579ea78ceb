#pragma once

#include "core/threads/Lock.h"

#include <pthread.h>

namespace Orvik::System
{

// The framework's lock: a recursive POSIX mutex.
class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection();
    ~CCriticalSection() override;

    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() override;
    void Unlock() override;
    // Takes the lock when no other thread holds it; true when taken (Unlock it then).
    bool TryLock();

private:
    pthread_mutex_t m_mutex;
};

} // namespace Orvik::System
