/*
 * Checks that CTimerWithThreadSynchronization turns each tick of a base timer provider into a post
 * on a target invoker. The client command runs only when the target drains its queue. Each test
 * ticks the fake base by hand, then runs or counts pending posts. Later tests check what a queued
 * post does once its registration, or the timer itself, is gone.
 */
#include "core/timers/TimerWithThreadSynchronization.h"
#include "tests/core/threads/ThreadTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace Orvik::System
{
namespace
{

using Core::ICommand;
using Testing::CFakeThreadInvoker;
using Testing::CFakeTimerProvider;
using Testing::CFunctionCommand;
using Testing::CTrackedCommand;

struct CSynchronizedTimerFixture : ::testing::Test
{
    CFakeTimerProvider base;
    CFakeThreadInvoker target;
    std::unique_ptr<CTimerWithThreadSynchronization> timer =
        std::make_unique<CTimerWithThreadSynchronization>(&base, &target);
    int runs = 0;
    CFunctionCommand client{[this] { ++runs; }};
};

TEST_F(CSynchronizedTimerFixture, EachBaseTickIsPostedToTheTargetThread)
{
    EXPECT_TRUE(timer->AddTimer(40, &client));
    ASSERT_EQ(base.Count(), 1);
    for (int i = 0; i < 3; ++i)
    {
        base.Tick();
        // A tick only queues work: the run count moves only once RunPending executes the single
        // post.
        EXPECT_EQ(runs, i);
        EXPECT_EQ(target.RunPending(), 1);
        EXPECT_EQ(runs, i + 1);
    }
}

TEST_F(CSynchronizedTimerFixture, WhilePostPendsSixteenTicksAreDroppedAndTheSeventeenthPostsAgain)
{
    timer->AddTimer(10, &client);
    struct Case
    {
        int ticks;
        int pending;
    };
    // Ticks counted from the start: the first posts, the next 16 are dropped, the 18th posts again, ...
    int ticked = 0;
    // Posts land at ticks 1, 18 and 35, so at the listed totals the pending count reads 1, 1, 2,
    // 2, 3.
    for (const Case& c : {Case{1, 1}, Case{17, 1}, Case{18, 2}, Case{34, 2}, Case{35, 3}})
    {
        for (; ticked < c.ticks; ++ticked)
            base.Tick();
        EXPECT_EQ(target.PendingCount(), c.pending) << "after " << c.ticks << " ticks";
    }
    // Every post that runs marks the timer done; the client runs once per post.
    EXPECT_EQ(target.RunPending(), 3);
    EXPECT_EQ(runs, 3);
    // All posts have run, so the next tick posts at once instead of waiting out sixteen drops.
    base.Tick();
    EXPECT_EQ(target.PendingCount(), 1);
}

TEST_F(CSynchronizedTimerFixture, PostOfARemovedTimerDoesNothing)
{
    timer->AddTimer(10, &client);
    base.Tick();
    ICommand* removed = &client;
    // With false the client is not destroyed and the pointer stays as it was; the post already
    // queued still runs but no longer reaches the client.
    timer->RemoveTimer(removed, false);
    EXPECT_EQ(removed, &client);
    EXPECT_EQ(base.Count(), 0);
    EXPECT_EQ(target.RunPending(), 1);
    EXPECT_EQ(runs, 0);
}

TEST_F(CSynchronizedTimerFixture, PostOfADestroyedTimerDoesNothing)
{
    timer->AddTimer(10, &client);
    base.Tick();
    // Destruction drops the base registration, yet the post queued before it still runs without
    // calling the client.
    timer.reset();
    EXPECT_EQ(base.Count(), 0);
    EXPECT_EQ(target.RunPending(), 1);
    EXPECT_EQ(runs, 0);
}

TEST_F(CSynchronizedTimerFixture, ClientMayDestroyTheTimerFromItsOwnTick)
{
    CFunctionCommand destroying([this] { timer.reset(); });
    timer->AddTimer(10, &destroying);
    timer->AddTimer(10, &client);
    // One base tick gives a post per client; by the time the client's post runs, the timer is gone
    // and the post does not run the client.
    base.Tick();
    EXPECT_EQ(target.PendingCount(), 2);
    EXPECT_EQ(target.RunPending(), 2);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(base.Count(), 0);
}

TEST_F(CSynchronizedTimerFixture, AddingAgainChangesThePeriodOfTheSameRegistration)
{
    // A null client is refused without touching the base provider.
    EXPECT_FALSE(timer->AddTimer(10, nullptr));
    EXPECT_EQ(base.Count(), 0);
    timer->AddTimer(10, &client);
    // A second add for the same client keeps one base registration, so one tick gives one post.
    timer->AddTimer(30, &client);
    ASSERT_EQ(base.Count(), 1);
    base.Tick();
    EXPECT_EQ(target.PendingCount(), 1);
}

TEST_F(CSynchronizedTimerFixture, RemoveWithDestroyDestroysTheClient)
{
    std::atomic<int> tracked{0};
    std::atomic<int> destructions{0};
    ICommand* registered = new CTrackedCommand(tracked, destructions);
    ICommand* unknown = new CTrackedCommand(tracked, destructions);
    timer->AddTimer(10, registered);
    // With true the client is deleted and the pointer set to null, even for a command that was
    // never registered.
    timer->RemoveTimer(registered, true);
    timer->RemoveTimer(unknown, true);
    EXPECT_EQ(registered, nullptr);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(destructions, 2);
    EXPECT_EQ(base.Count(), 0);
}

} // namespace
} // namespace Orvik::System
