#pragma once

#include "platform/vst/EditorThread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace OrvikExt::VSTPlugin::Testing
{

// The library's editor thread as the effect sees it, without windows: one worker that runs the work handed
// to it in order while the object lives, installed as the effects' editor thread. What the effect asks of the
// host from there is queued for the host's next editor call, as with the real one. One at a time.
class CTestEditorThread
{
public:
    CTestEditorThread() : m_worker([this] { Serve(); })
    {
        Active() = this;
        VstSetEditorThread(&kThread);
    }

    ~CTestEditorThread()
    {
        VstSetEditorThread(nullptr);
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_worker.join();
        Active() = nullptr;
    }

    CTestEditorThread(const CTestEditorThread&) = delete;
    CTestEditorThread& operator=(const CTestEditorThread&) = delete;

    // Runs the work on the worker and waits for it (at once when called there).
    void Run(const std::function<void()>& work)
    {
        if (std::this_thread::get_id() == m_worker.get_id())
        {
            work();
            return;
        }
        bool done = false;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_work.push_back(
                [&]
                {
                    work();
                    const std::lock_guard<std::mutex> doneGuard(m_lock);
                    done = true;
                });
        }
        m_changed.notify_all();
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return done; });
    }

    std::thread::id Id() const { return m_worker.get_id(); }

private:
    static CTestEditorThread*& Active()
    {
        static CTestEditorThread* active = nullptr;
        return active;
    }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;)
        {
            m_changed.wait(lock, [&] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                return;
            std::function<void()> work = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            work();
            m_changed.notify_all();
            lock.lock();
        }
    }

    // Defined below the class: its functions use the complete class.
    static const VstEditorThread kThread;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_worker;
};

inline constexpr VstEditorThread CTestEditorThread::kThread{
    [] {},
    [] {},
    [](const std::function<bool()>& work)
    {
        Active()->Run(
            [&]
            {
                while (!work())
                {
                }
            });
    },
    [] { return std::this_thread::get_id() == Active()->Id(); },
    [](void*) { return true; },
    [](void*) {},
    [](void*, std::function<void()>) { return false; }};

} // namespace OrvikExt::VSTPlugin::Testing
