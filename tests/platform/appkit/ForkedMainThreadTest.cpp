#include "platform/appkit/foundation/NSThread.h"
#include "tests/platform/appkit/MainThreadRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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

TEST(ForkedMainThreadTest, AForkedChildRunsTheLibrarysWorkOnItsOwnAndItsEndLeavesTheParentsThread)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#endif
    Cocoa::NSMainThreadAcquire();
    ASSERT_TRUE(RunsOnItsThread());
    for (const bool leaveRunning : {false, true})
    {
        SCOPED_TRACE(leaveRunning ? "the child exits with its thread running" : "the child stops its thread");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            InTheForkedChild(leaveRunning);
        // 2: work did not run at once; 3: the child's own thread did not run it; -1: the child hung.
        EXPECT_EQ(ForkedChildStatus(child), 0);
        EXPECT_TRUE(RunsOnItsThread()) << "the parent's thread no longer takes work";
    }
    Cocoa::NSMainThreadRelease();
}

} // namespace
