#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace Orvik::Testing
{

// Runs work on a new thread and answers whether it finished within a generous limit. A thread that did not
// finish is left running detached, so a failing test reports instead of hanging.
inline bool FinishesOnOtherThread(std::function<void()> work,
                                  std::chrono::seconds limit = std::chrono::seconds(20))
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

} // namespace Orvik::Testing
