#pragma once

#include <pthread.h>

namespace Orvik::System
{

// An auto-reset event: a wait that finds or receives the signal consumes it. A Set with nobody waiting is
// remembered until the next wait; several Sets before one wait count as one.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool initialState);
    virtual ~CWaitableEvent();

    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;

    // Sets the flag and wakes one waiter; false when the wake-up failed.
    bool Set();
    // Waits for the flag and clears it; timeoutMs < 0 waits without limit. With a limit it performs one timed
    // wait and answers true whether or not the flag was set by then: false only reports a failure of the
    // platform wait.
    bool Wait(int timeoutMs);

private:
    pthread_cond_t m_condition;
    pthread_mutex_t m_mutex;
    bool m_signalled;
};

} // namespace Orvik::System
