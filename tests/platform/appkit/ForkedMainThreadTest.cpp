#include "platform/appkit/foundation/NSThread.h"
#include "tests/platform/appkit/MainThreadRun.h"
#include "tests/support/TestInChild.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

extern char** environ;

// The library's own main thread running while the host forks: the child has none of the parent's threads, so
// the library's state there is its own, and what the child does with it never reaches the parent.

namespace
{

using AppKitFixtures::RunThere;

constexpr auto kForkHangGuard = std::chrono::seconds(60);

// Waits for the child: its exit status, or -1 when it ended by a signal or still ran at the hang guard (it is
// killed then).
int ForkedChildStatus(pid_t child)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kForkHangGuard;
    while (waitpid(child, &status, WNOHANG) != child)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether work handed to the library's thread runs there.
bool RunsOnItsThread()
{
    bool own = false;
    RunThere([&] { own = Cocoa::NSMainThreadIsOwn(); });
    return own;
}

// In the child: work handed over runs at once (no thread runs there yet), then a thread of the child's own
// starts and runs it. The child ends through exit(), its thread stopped or left running, so that the
// library's exit handlers run there too.
[[noreturn]] void InTheForkedChild(bool leaveRunning)
{
    bool ran = false;
    RunThere([&] { ran = true; });
    if (!ran)
        std::_Exit(2);
    Cocoa::NSMainThreadAcquire();
    if (!RunsOnItsThread())
        std::_Exit(3);
    if (!leaveRunning)
        Cocoa::NSMainThreadRelease();
    std::exit(0);
}

// The host's part, in a process of its own: a forked child's memory holds what the parent's threads had
// made, which no leak check of the child can tell from a leak. Its exit status: 0 when all went well.
[[noreturn]] void ForkWithTheThreadRunning()
{
    Cocoa::NSMainThreadAcquire();
    if (!RunsOnItsThread())
        std::_Exit(10);
    for (const bool leaveRunning : {false, true})
    {
        const pid_t child = fork();
        if (child < 0)
            std::_Exit(11);
        if (child == 0)
            InTheForkedChild(leaveRunning);
        // 2: work did not run at once in the child; 3: the child's own thread did not run it; -1: it hung.
        const int status = ForkedChildStatus(child);
        if (status != 0)
            std::_Exit(status > 0 ? status : 12);
        if (!RunsOnItsThread())
            std::_Exit(13);
    }
    Cocoa::NSMainThreadRelease();
    std::exit(0);
}

TEST(ForkedMainThreadTest, AForkedChildRunsTheLibrarysWorkOnItsOwnAndItsEndLeavesTheParentsThread)
{
    if (std::getenv("ORVIK_FORKED_MAIN_THREAD_HOST") != nullptr)
        ForkWithTheThreadRunning();
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#endif
    const Orvik::Testing::CChildEnd host = Orvik::Testing::RunTestInChild(
        "ForkedMainThreadTest.AForkedChildRunsTheLibrarysWorkOnItsOwnAndItsEndLeavesTheParentsThread",
        {"ORVIK_FORKED_MAIN_THREAD_HOST=1"}, 3 * kForkHangGuard);
    ASSERT_TRUE(host.spawned);
    ASSERT_TRUE(host.ended) << "the host did not end";
    const int status = host.status;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // 10, 13: the parent's thread did not take work (before the forks, after one); 11: no fork; 12: the
    // child hung or crashed; 2, 3: see above.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace
