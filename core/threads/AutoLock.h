#pragma once

#include "core/threads/Lock.h"

namespace Orvik::Core
{

// Holds a lock for its own lifetime: locks on construction, unlocks on destruction. The lock is not owned.
class CAutoLock
{
public:
    explicit CAutoLock(ILock* lock) : m_lock(lock) { m_lock->Lock(); }
    virtual ~CAutoLock() { m_lock->Unlock(); }

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    ILock* m_lock;
};

} // namespace Orvik::Core
