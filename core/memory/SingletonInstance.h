#pragma once

#include "core/threads/AutoLock.h"

namespace Orvik::Core
{

// A holder of one reference to a process-wide instance of T: the first holder that asks for the instance
// creates it (CreateInstance), the last holder that had obtained it destroys it. The reference count and the
// instance are shared by all holders of the same T and Lock and guarded by one Lock; a holder may be used
// from several threads. The instance is destroyed outside the lock, so its destructor may wait for threads
// that take references of their own.
template <class T, class Lock> class TSingletonInstance
{
public:
    TSingletonInstance() = default;

    virtual ~TSingletonInstance()
    {
        T* released = nullptr;
        {
            CAutoLock lock(&SharedLock());
            if (!m_holdsReference)
                return;
            m_holdsReference = false;
            if (--s_count == 0)
            {
                released = s_instance;
                s_instance = nullptr;
            }
        }
        delete released;
    }

    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;

    // Takes this holder's reference on first call, creating the instance when nobody holds one; the instance
    // stays valid while this holder lives.
    T* GetInstance()
    {
        CAutoLock lock(&SharedLock());
        if (!m_holdsReference)
        {
            m_holdsReference = true;
            if (s_count++ == 0)
                s_instance = CreateInstance();
        }
        return s_instance;
    }

protected:
    // Creates the shared instance; called under the lock.
    virtual T* CreateInstance() { return new T(); }

private:
    static Lock& SharedLock()
    {
        static Lock lock;
        return lock;
    }

    bool m_holdsReference = false;
    static inline int s_count = 0;
    static inline T* s_instance = nullptr;
};

} // namespace Orvik::Core
