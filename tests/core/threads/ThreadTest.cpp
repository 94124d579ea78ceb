/*
 * Tests CThread, which runs a function with one argument on a new thread, and CCommandThread,
 * which runs one command that way. Start launches the thread, or the constructor does when its
 * last argument is true. Wait(-1) joins and answers true, also when nothing is left to join, while
 * a limited wait returns false at once. A thread waiting on itself gets false instead of joining.
 */
#include "core/threads/Thread.h"
#include "core/threads/CommandThread.h"
#include "core/threads/Event.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Orvik::System
{
namespace
{

using Testing::CFunctionCommand;
using Testing::CTrackedCommand;

// Shared by the test and the thread; release holds the thread until the test has checked that it
// is still running.
struct CThreadProbe
{
    CThread* thread = nullptr;
    CEvent release{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> sawItselfCurrent{false};
    pthread_t id{};
};

void ProbeMain(void* argument)
{
    CThreadProbe* probe = static_cast<CThreadProbe*>(argument);
    probe->id = pthread_self();
    // IsCurrentThread is read inside the thread, to compare with the false it gives on the test
    // thread.
    probe->sawItselfCurrent = probe->thread->IsCurrentThread();
    probe->release.Wait(-1);
    probe->ran = true;
}

TEST(CThreadTest, RunsTheFunctionOnItsOwnThreadUntilJoined)
{
    CThreadProbe probe;
    CThread thread(&ProbeMain, &probe, false);
    probe.thread = &thread;
    EXPECT_FALSE(thread.IsCurrentThread());
    ASSERT_TRUE(thread.Start());

    // A limited wait does not wait at all.
    EXPECT_FALSE(thread.Wait(0));
    EXPECT_FALSE(thread.Wait(1000));
    EXPECT_FALSE(probe.ran);
    EXPECT_FALSE(thread.IsCurrentThread());

    probe.release.Set();
    // The function can finish only after release, so this wait joins the thread and the flags it
    // set can be checked.
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.sawItselfCurrent);
    EXPECT_FALSE(pthread_equal(probe.id, pthread_self()));
    // Nothing is left to join.
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_FALSE(thread.IsCurrentThread());
}

TEST(CThreadTest, StartsAtConstructionWhenAskedAndCanRunAgainAfterJoin)
{
    std::atomic<int> runs{0};
    CThread thread([](void* argument) { ++*static_cast<std::atomic<int>*>(argument); }, &runs, true);
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(runs, 1);
    // After a join, the same object can start and run the function again.
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(runs, 2);
}

TEST(CThreadTest, WaitOnTheThreadItselfDoesNotJoin)
{
    struct CSelf
    {
        CThread* thread;
        std::atomic<int> answer{-1};
    } self;
    CThread thread(
        [](void* argument)
        {
            CSelf* me = static_cast<CSelf*>(argument);
            // Waiting on its own thread answers false, so answer becomes 0, and the thread does
            // not join itself.
            me->answer = me->thread->Wait(-1) ? 1 : 0;
        },
        &self, false);
    self.thread = &thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(self.answer, 0);
}

TEST(CCommandThreadTest, RunsTheCommandOnceAndDestroysItOnlyWhenOwned)
{
    for (const bool owned : {true, false})
    {
        std::atomic<int> runs{0};
        std::atomic<int> destructions{0};
        CTrackedCommand* command = new CTrackedCommand(runs, destructions);
        {
            CCommandThread thread(command, owned, true);
            EXPECT_TRUE(thread.Wait(-1));
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(destructions, 0);
        }
        // The command is deleted when the CCommandThread is destroyed, and only when owned;
        // running it does not delete it.
        EXPECT_EQ(destructions, owned ? 1 : 0) << "owned " << owned;
        if (!owned)
            delete command;
    }
}

TEST(CCommandThreadTest, NotStartedUntilAsked)
{
    std::atomic<int> runs{0};
    CFunctionCommand command([&] { ++runs; });
    CCommandThread thread(&command, false, false);
    // A thread never started has nothing to join, so Wait(-1) answers true at once.
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace Orvik::System
