#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/windows/NSWindow.h"
#include "tests/platform/appkit/MainThreadRun.h"
#include "tests/platform/appkit/ViewFixtures.h"
#include "tests/support/TestInChild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The library's own main thread started and stopped by several host threads at once, and a process that ends
// while a run is still open on it. The order between the threads is forced through the thread's step hook.

namespace
{

using namespace AppKitFixtures;
using Cocoa::Private::OwnMainThreadStep;

constexpr auto kHangGuard = std::chrono::seconds(60);

std::thread::id LibraryThreadId()
{
    std::thread::id id;
    RunThere([&] { id = std::this_thread::get_id(); });
    return id;
}

// What the step hook saw, and what a test does at a step. Only one test uses it at a time.
struct Steps
{
    std::mutex lock;
    std::condition_variable changed;
    int starting = 0;
    int stopping = 0;
    int acquireWaits = 0;
    // Run on the new thread as it starts, before it takes work; may wait.
    std::function<void()> onStarting;

    // Waits until the condition holds (true) or the hang guard is up (false).
    bool WaitFor(const std::function<bool()>& done)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, kHangGuard, done);
    }
    void Notify()
    {
        std::lock_guard guard(lock);
        changed.notify_all();
    }
};

Steps* g_steps = nullptr;

void OnStep(OwnMainThreadStep step)
{
    std::function<void()> starting;
    {
        std::lock_guard guard(g_steps->lock);
        switch (step)
        {
        case OwnMainThreadStep::Starting:
            ++g_steps->starting;
            starting = g_steps->onStarting;
            break;
        case OwnMainThreadStep::Stopping:
            ++g_steps->stopping;
            break;
        case OwnMainThreadStep::AcquireWaits:
            ++g_steps->acquireWaits;
            break;
        }
        g_steps->changed.notify_all();
    }
    if (starting)
        starting();
}

class MainThreadStartStopTest : public ::testing::Test
{
protected:
    MainThreadStartStopTest()
    {
        g_steps = &m_steps;
        Private::SetOwnMainThreadStepHook(&OnStep);
    }
    ~MainThreadStartStopTest() override
    {
        Private::SetOwnMainThreadStepHook(nullptr);
        g_steps = nullptr;
    }

    Steps m_steps;
};

// A second host thread acquires while the first one's start is under way: it returns only once the thread
// runs, and its work then runs there, never on the host's thread.
TEST_F(MainThreadStartStopTest, EveryAcquirerWaitsUntilTheThreadRuns)
{
    std::atomic<bool> secondReturned{false};
    bool secondReturnedBeforeStart = true;
    // The start is held until the second acquirer waits for it (or, wrongly, has gone on without it).
    m_steps.onStarting = [&]
    {
        m_steps.WaitFor([&] { return m_steps.acquireWaits > 0 || secondReturned; });
        secondReturnedBeforeStart = secondReturned;
    };
    std::thread first([] { NSMainThreadAcquire(); });
    ASSERT_TRUE(m_steps.WaitFor([&] { return m_steps.starting == 1; }));
    bool secondRanThere = false;
    std::thread second(
        [&]
        {
            NSMainThreadAcquire();
            secondReturned = true;
            m_steps.Notify();
            NSMainThreadRun(
                [&]
                {
                    secondRanThere = NSMainThreadIsOwn();
                    return true;
                });
        });
    first.join();
    second.join();
    EXPECT_FALSE(secondReturnedBeforeStart);
    EXPECT_GE(m_steps.acquireWaits, 1);
    EXPECT_TRUE(secondRanThere) << "the second acquirer's work ran on its own thread";
    EXPECT_EQ(m_steps.starting, 1) << "one thread for both";
    NSMainThreadRelease();
    NSMainThreadRelease();
}

// A host thread acquires while another one's release is stopping the thread (work queued before the stop
// still runs there): it waits until that thread has ended, then starts a new one, which the next release
// stops in turn.
TEST_F(MainThreadStartStopTest, AnAcquireDuringAStopWaitsForTheEndThenStartsANewThread)
{
    NSMainThreadAcquire();
    std::atomic<bool> secondReturned{false};
    std::atomic<bool> queuedWorkDone{false};
    // Holds the stopping thread until the second acquirer waits for it (or, wrongly, has gone on).
    Private::PostWork(
        CFRunLoopGetMain(),
        [&]
        {
            m_steps.WaitFor([&] { return m_steps.acquireWaits > 0 || secondReturned; });
            queuedWorkDone = true;
        },
        nullptr);
    std::thread releaser([] { NSMainThreadRelease(); });
    ASSERT_TRUE(m_steps.WaitFor([&] { return m_steps.stopping == 1; }));
    bool endedBeforeSecondReturned = false;
    std::thread::id after;
    std::thread second(
        [&]
        {
            NSMainThreadAcquire();
            endedBeforeSecondReturned = queuedWorkDone;
            secondReturned = true;
            m_steps.Notify();
            after = LibraryThreadId();
            NSMainThreadRelease();
        });
    second.join();
    releaser.join();
    EXPECT_TRUE(endedBeforeSecondReturned);
    EXPECT_GE(m_steps.acquireWaits, 1);
    EXPECT_EQ(m_steps.starting, 2) << "a new thread for the second acquirer";
    EXPECT_EQ(m_steps.stopping, 2);
    EXPECT_NE(after, std::this_thread::get_id());
    // Stopped: work runs on the caller again.
    EXPECT_EQ(LibraryThreadId(), std::this_thread::get_id());
}

// Host threads that acquire and release at once, over and over, never leave it running without users nor
// stopped with users: each holder's work runs on the library's thread.
TEST_F(MainThreadStartStopTest, ConcurrentAcquiresAndReleasesKeepOneThreadForTheHolders)
{
    constexpr int kThreads = 4;
    constexpr int kCycles = 200;
    std::atomic<int> offThread{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t)
        hosts.emplace_back(
            [&]
            {
                for (int cycle = 0; cycle < kCycles; ++cycle)
                {
                    NSMainThreadAcquire();
                    NSMainThreadRun(
                        [&]
                        {
                            offThread += NSMainThreadIsOwn() ? 0 : 1;
                            return true;
                        });
                    NSMainThreadRelease();
                }
            });
    for (std::thread& host : hosts)
        host.join();
    EXPECT_EQ(offThread.load(), 0);
    EXPECT_EQ(m_steps.starting, m_steps.stopping);
    EXPECT_EQ(LibraryThreadId(), std::this_thread::get_id()) << "still running without users";
}

// A process that ends (its first thread returns from main or calls exit) while a modal run is open on the
// library's thread, without releasing it: the exit ends the run and the thread, and the process exits with
// its own status. Run in a child process, which must end within the hang guard.
TEST(MainThreadExitTest, AProcessEndingWithARunOpenThereExitsCleanly)
{
    if (std::getenv("ORVIK_EXIT_WITH_RUN_CHILD") != nullptr)
    {
        // The first thread has used the stand-in too, as a host's does (it made objects, it has a loop).
        ASSERT_NE(CFRunLoopGetCurrent(), nullptr);
        NSMainThreadAcquire();
        id dialog = nullptr;
        RunThere([&] { dialog = NewWindow(100, 50); });
        std::thread([&] { RunThere([&] { kRunModalForWindow(NSApp(), dialog); }); }).detach();
        id running = nullptr;
        while (running != dialog)
            RunThere([&] { running = objc_msgSend<id>(NSApp(), sel_registerName("modalWindow")); });
        std::exit(0);
    }
    // The window left open at exit is no leak to report.
    const Orvik::Testing::CChildEnd child = Orvik::Testing::RunTestInChild(
        "MainThreadExitTest.AProcessEndingWithARunOpenThereExitsCleanly", {"ORVIK_EXIT_WITH_RUN_CHILD=1"},
        kHangGuard);
    ASSERT_TRUE(child.spawned);
    ASSERT_TRUE(child.ended) << "the process did not end";
    const int status = child.status;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace
