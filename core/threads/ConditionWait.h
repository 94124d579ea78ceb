#pragma once

#include <pthread.h>
#include <sys/time.h>
#include <time.h>

namespace Orvik::System
{

// The absolute wall-clock time that lies timeoutMs milliseconds (not negative) after now, as
// pthread_cond_timedwait expects it.
timespec MakeWaitDeadline(const timeval& now, int timeoutMs);

// The wait shared by the events, with the mutex held throughout. A set flag answers true at once. A negative
// time-out waits until the flag is set; otherwise one timed wait runs to a deadline taken from the wall
// clock, and a time-out counts as success. When consume is true a flag found set is cleared. False only when
// the platform wait fails.
bool WaitForSignal(pthread_cond_t& condition, pthread_mutex_t& mutex, bool& signalled, int timeoutMs,
                   bool consume);

} // namespace Orvik::System
