/*
 * Wraps one POSIX thread: Start creates it to run ThreadMain, which calls the stored function with
 * the stored argument, and Wait joins it and clears the joinable flag so that Start may run again.
 */
#include "core/threads/Thread.h"

namespace Orvik::System
{

CThread::CThread(Function function, void* argument, bool start) : m_argument(argument), m_function(function)
{
    if (start)
        Start();
}

CThread::~CThread()
{
    m_function = nullptr;
}

bool CThread::Start()
{
    // Set before the thread exists, so that the new thread may ask IsCurrentThread at once.
    m_joinable = true;
    if (pthread_create(&m_handle, nullptr, &CThread::ThreadMain, this) != 0)
        m_joinable = false;
    return m_joinable;
}

void CThread::Terminate()
{
    if (m_joinable)
        pthread_cancel(m_handle);
}

bool CThread::IsCurrentThread() const
{
    return m_joinable && pthread_equal(pthread_self(), m_handle) != 0;
}

bool CThread::Wait(int timeoutMs)
{
    // Only an unlimited wait is supported, because a join cannot be bounded here.
    if (timeoutMs >= 0)
        return false;
    if (!m_joinable)
        return true;
    // A thread cannot join itself, so this answers false and the flag stays set.
    if (IsCurrentThread())
        return false;
    pthread_join(m_handle, nullptr);
    m_joinable = false;
    return true;
}

void* CThread::ThreadMain(void* thread)
{
    CThread* self = static_cast<CThread*>(thread);
    if (self->m_function != nullptr)
        self->m_function(self->m_argument);
    return nullptr;
}

} // namespace Orvik::System
