#pragma once

#include <pthread.h>

namespace Orvik::System
{

// A POSIX thread that runs a function with an argument once. The destructor neither cancels nor joins: the
// owner ends the thread and joins it (Wait with no limit) before destroying the object.
class CThread
{
public:
    using Function = void (*)(void* argument);

    // With start true the thread starts at once.
    CThread(Function function, void* argument, bool start);
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Creates the thread with default attributes; false when the platform refused. A thread started earlier
    // must have been joined first.
    virtual bool Start();
    // Cancels the thread. Forced unwinding through C++ frames is unsafe: nothing in the framework calls it.
    virtual void Terminate();
    // True on the thread this object started, until it has been joined.
    virtual bool IsCurrentThread() const;
    // With a negative time-out joins the thread and answers true (also when there is nothing left to join);
    // false when called on the thread itself. Any other time-out returns false at once without waiting.
    virtual bool Wait(int timeoutMs);

private:
    static void* ThreadMain(void* thread);

    pthread_t m_handle{};
    // Started and not joined yet. Written by the owner only while the thread does not run.
    bool m_joinable = false;
    void* m_argument;
    Function m_function;
};

} // namespace Orvik::System
