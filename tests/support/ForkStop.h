#pragma once

#include <condition_variable>
#include <mutex>

namespace Orvik::Testing
{

// Where a thread of a fork test stops, with a lock of the code under test held, until let go: the test forks
// while it is there, so that the child inherits the lock held on every run.
class CForkStop
{
public:
    // On the stopping thread: says it is there and waits until let go.
    void StopHere()
    {
        std::unique_lock lock(m_lock);
        m_there = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_letGo; });
    }
    void WaitUntilThere()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_there; });
    }
    void LetGo()
    {
        const std::lock_guard lock(m_lock);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_there = false;
    bool m_letGo = false;
};

} // namespace Orvik::Testing
