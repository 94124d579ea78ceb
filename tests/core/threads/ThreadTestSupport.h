#pragma once

#include "core/events/Command.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace Orvik::Testing
{

// One millisecond: the tests write their periods and waits in it.
inline constexpr std::chrono::milliseconds kMs(1);

// Runs work on a new thread and answers whether it finished within a generous limit. A thread that did not
// finish is left running detached, so a failing test reports instead of hanging.
inline bool FinishesOnOtherThread(std::function<void()> work,
                                  std::chrono::seconds limit = std::chrono::seconds(30))
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    if (done.wait_for(limit) != std::future_status::ready)
    {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

// A command that runs a function.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> body) : m_body(std::move(body)) {}
    void Execute() override { m_body(); }

private:
    std::function<void()> m_body;
};

// A command that counts its runs and, when destroyed, counts that too; for ownership checks.
class CTrackedCommand : public Core::ICommand
{
public:
    CTrackedCommand(std::atomic<int>& runs, std::atomic<int>& destructions)
        : m_runs(runs), m_destructions(destructions)
    {
    }
    ~CTrackedCommand() override { ++m_destructions; }
    void Execute() override { ++m_runs; }

private:
    std::atomic<int>& m_runs;
    std::atomic<int>& m_destructions;
};

// Polls a condition every millisecond until it holds or the limit passes; answers whether it held.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Orvik::Testing
