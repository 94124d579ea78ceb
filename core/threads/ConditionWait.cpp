/*
 * Supplies the deadline arithmetic and the single locked wait that the events build on. The caller
 * owns the condition, the mutex and the flag, and the flag is read and changed only with the mutex
 * held.
 */
#include "core/threads/ConditionWait.h"

#include <cerrno>

namespace Orvik::System
{

timespec MakeWaitDeadline(const timeval& now, int timeoutMs)
{
    timespec deadline;
    deadline.tv_sec = now.tv_sec + timeoutMs / 1000;
    // Example: now 5 s 600000 µs, timeout 1500 ms gives 6 s and 1100000000 ns, carried to 7 s
    // 100000000 ns. Both parts stay below 10^9, so one carry suffices.
    deadline.tv_nsec =
        static_cast<long>(timeoutMs % 1000) * 1000000L + static_cast<long>(now.tv_usec) * 1000L;
    if (deadline.tv_nsec > 999999999L)
    {
        deadline.tv_nsec -= 1000000000L;
        deadline.tv_sec += 1;
    }
    return deadline;
}

bool WaitForSignal(pthread_cond_t& condition, pthread_mutex_t& mutex, bool& signalled, int timeoutMs,
                   bool consume)
{
    pthread_mutex_lock(&mutex);
    bool ok = true;
    if (!signalled)
    {
        if (timeoutMs < 0)
        {
            // The loop repeats waits that return while the flag is still clear.
            while (!signalled && ok)
                ok = pthread_cond_wait(&condition, &mutex) == 0;
        }
        else
        {
            timeval now;
            gettimeofday(&now, nullptr);
            const timespec deadline = MakeWaitDeadline(now, timeoutMs);
            const int result = pthread_cond_timedwait(&condition, &mutex, &deadline);
            ok = result == 0 || result == ETIMEDOUT;
        }
    }
    if (ok && consume)
        signalled = false;
    pthread_mutex_unlock(&mutex);
    return ok;
}

} // namespace Orvik::System
