#pragma once

#include <pthread.h>

namespace Orvik::System
{

// A manual-reset event: once set, every wait returns at once until Reset.
class CEvent
{
public:
    explicit CEvent(bool initialState);
    virtual ~CEvent();

    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Sets the flag and wakes every waiter; false when the wake-up failed.
    bool Set();
    // Clears the flag; always true.
    bool Reset();
    // Waits for the flag; timeoutMs < 0 waits without limit. With a limit it performs one timed wait and
    // answers true whether or not the flag was set by then: false only reports a failure of the platform
    // wait.
    bool Wait(int timeoutMs);

private:
    pthread_cond_t m_condition;
    pthread_mutex_t m_mutex;
    bool m_signalled;
};

} // namespace Orvik::System
