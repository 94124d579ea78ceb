/*
 * Tests the serializer that queues commands posted from any thread and runs them in posting order
 * on a timer tick; a fake timer and a fake invoker make every tick explicit. Start registers the
 * serializer with the timer at its refresh time and Stop removes it, while posting stays possible
 * in either state. The ownership cases count destructions: commands posted as owned are destroyed
 * after running, on Discard or with the serializer, and the others are only run. The last two
 * cases post from several threads to check each thread's order and that each command is run or
 * destroyed exactly once.
 */
#include "core/timers/ThreadInvokerSerializer.h"
#include "tests/core/threads/ThreadTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Core::ICommand;
using Testing::CFakeThreadInvoker;
using Testing::CFakeTimerProvider;
using Testing::CFunctionCommand;
using Testing::CTrackedCommand;

struct CInvokerSerializerFixture : ::testing::Test
{
    CFakeThreadInvoker invoker;
    CFakeTimerProvider timer;
    // 50 is the refresh time, the period the serializer asks of the timer once started.
    CThreadInvokerSerializer serializer{&invoker, &timer, 50};
    std::string log;

    // Returns a new command that appends name to log; the tests post it with owned true.
    ICommand* Logging(char name)
    {
        return new CFunctionCommand([this, name] { log += name; });
    }
};

TEST_F(CInvokerSerializerFixture, QueuedCommandsWaitForStartAndRunInOrderAtTheTick)
{
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    CTrackedCommand notOwned(runs, destructions);
    EXPECT_TRUE(serializer.InvokeAsync(Logging('a'), true));
    EXPECT_TRUE(serializer.InvokeAsync(&notOwned, false));
    EXPECT_TRUE(serializer.InvokeAsync(Logging('b'), true));
    // A null command is accepted here and the tick later passes over it, as the log "ab" shows.
    EXPECT_TRUE(serializer.InvokeAsync(nullptr, true));
    EXPECT_EQ(timer.Count(), 0);
    // Before Start nothing is registered, so the tick reaches nothing and a direct Execute runs no
    // queued command either.
    timer.Tick();
    serializer.Execute();
    EXPECT_EQ(log, "");

    serializer.Start();
    EXPECT_EQ(timer.PeriodOf(&serializer), 50);
    timer.Tick();
    EXPECT_EQ(log, "ab");
    // notOwned ran once but was not destroyed, since it was posted with owned false.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destructions, 0);

    serializer.Stop();
    EXPECT_EQ(timer.Count(), 0);
    // After Stop a post is still taken, but Execute runs nothing until the next Start.
    serializer.InvokeAsync(Logging('c'), true);
    serializer.Execute();
    EXPECT_EQ(log, "ab");
}

TEST_F(CInvokerSerializerFixture, CommandsPostedDuringTheTickRunInItAndStopEndsIt)
{
    serializer.Start();
    serializer.InvokeAsync(new CFunctionCommand(
                               [this]
                               {
                                   log += 'a';
                                   // Posted from inside the tick; the expected "abd" shows it runs
                                   // in that same tick, after what was already queued.
                                   serializer.InvokeAsync(Logging('d'), true);
                               }),
                           true);
    serializer.InvokeAsync(Logging('b'), true);
    timer.Tick();
    EXPECT_EQ(log, "abd");

    log.clear();
    serializer.InvokeAsync(new CFunctionCommand(
                               [this]
                               {
                                   log += 's';
                                   // Stopping from a command ends the tick at once: 'x' stays
                                   // queued and only runs after the next Start.
                                   serializer.Stop();
                               }),
                           true);
    serializer.InvokeAsync(Logging('x'), true);
    timer.Tick();
    EXPECT_EQ(log, "s");
    serializer.Start();
    timer.Tick();
    EXPECT_EQ(log, "sx");
}

TEST_F(CInvokerSerializerFixture, InvokeGoesToTheWrappedInvoker)
{
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    // Invoke skips the queue and goes straight to the wrapped invoker, which here runs the owned
    // command and deletes it at once.
    EXPECT_TRUE(serializer.Invoke(new CTrackedCommand(runs, destructions), true));
    EXPECT_EQ(invoker.Invokes(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destructions, 1);
}

TEST_F(CInvokerSerializerFixture, RefreshTimeChangesTheTickPeriodWhenStarted)
{
    EXPECT_EQ(serializer.GetRefreshTime(), 50);
    serializer.SetRefreshTime(70);
    EXPECT_EQ(serializer.GetRefreshTime(), 70);
    EXPECT_EQ(timer.Count(), 0);

    serializer.Start();
    EXPECT_EQ(timer.PeriodOf(&serializer), 70);
    // Setting the same period again must not re-register, since Adds counts every accepted
    // registration or period change.
    const int adds = timer.Adds();
    serializer.SetRefreshTime(70);
    EXPECT_EQ(timer.Adds(), adds);
    serializer.SetRefreshTime(20);
    // A new period while started is handed to the timer at once.
    EXPECT_EQ(timer.PeriodOf(&serializer), 20);
    serializer.InvokeAsync(Logging('a'), true);
    timer.Tick();
    EXPECT_EQ(log, "a");
    serializer.Stop();
}

TEST_F(CInvokerSerializerFixture, DiscardDestroysQueuedCommandsAndKeepsLaterOnes)
{
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    CTrackedCommand notOwned(runs, destructions);
    serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
    serializer.InvokeAsync(&notOwned, false);
    serializer.Discard();
    // Only the owned command is destroyed; notOwned leaves the queue without being deleted or run.
    EXPECT_EQ(destructions, 1);

    serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
    serializer.Start();
    timer.Tick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destructions, 2);

    // A command may discard what is queued behind it.
    serializer.InvokeAsync(new CFunctionCommand([this] { serializer.Discard(); }), true);
    serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
    timer.Tick();
    // The command behind the discarding one is destroyed without running, so runs stays 1 and
    // destructions reaches 3.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destructions, 3);
    serializer.Stop();
}

TEST(CThreadInvokerSerializerTest, DestructorDropsQueuedCommandsAndUnregistersWhenStillStarted)
{
    CFakeThreadInvoker invoker;
    CFakeTimerProvider timer;
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    {
        // Leaving this scope while started destroys both owned commands unrun and removes the
        // timer registration.
        CThreadInvokerSerializer serializer(&invoker, &timer, 50);
        serializer.Start();
        serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
        serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destructions, 2);
    EXPECT_EQ(timer.Count(), 0);
}

TEST(CThreadInvokerSerializerTest, CommandsFromManyThreadsRunOnceInTheirThreadsOrder)
{
    CFakeThreadInvoker invoker;
    CFakeTimerProvider timer;
    CThreadInvokerSerializer serializer(&invoker, &timer, 10);
    serializer.Start();

    constexpr int threadCount = 4;
    constexpr int perThread = 500;
    // Only this thread writes seen, through the commands run by its own ticks; the producers just
    // post.
    std::vector<std::vector<int>> seen(threadCount);
    std::atomic<int> producersDone{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < threadCount; ++t)
        producers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < perThread; ++i)
                    serializer.InvokeAsync(new CFunctionCommand([&seen, t, i] { seen[t].push_back(i); }),
                                           true);
                ++producersDone;
            });
    // This thread is the timer's thread: it ticks until every producer is done, then once more.
    while (producersDone < threadCount)
        timer.Tick();
    // One tick after the last producer has finished picks up any posts made after the previous
    // tick began.
    timer.Tick();
    for (std::thread& producer : producers)
        producer.join();

    for (int t = 0; t < threadCount; ++t)
    {
        // Every command ran exactly once and each thread's commands kept their posting order,
        // though threads may interleave.
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(perThread)) << "thread " << t;
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(seen[t][i], i);
    }
    serializer.Stop();
}

TEST(CThreadInvokerSerializerTest, DiscardRacingWithPostersDestroysOrRunsEachCommandOnce)
{
    CFakeThreadInvoker invoker;
    CFakeTimerProvider timer;
    CThreadInvokerSerializer serializer(&invoker, &timer, 10);
    serializer.Start();
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    std::atomic<bool> posting{true};
    std::vector<std::thread> posters;
    constexpr int perThread = 1000;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back(
            [&]
            {
                for (int i = 0; i < perThread; ++i)
                    serializer.InvokeAsync(new CTrackedCommand(runs, destructions), true);
            });
    std::thread discarder(
        [&]
        {
            // Discard runs concurrently with the posters and with the ticks on the main thread.
            while (posting)
                serializer.Discard();
        });
    for (int i = 0; i < 200; ++i)
        timer.Tick();
    for (std::thread& poster : posters)
        poster.join();
    posting = false;
    discarder.join();
    // A last tick after posting and discarding have stopped runs whatever survived in the queue.
    timer.Tick();

    // Each owned command ends destroyed exactly once, whether it ran at a tick or was discarded;
    // how many ran depends on the race, so only an upper bound is checked.
    EXPECT_EQ(destructions, 3 * perThread);
    EXPECT_LE(runs, 3 * perThread);
    serializer.Stop();
}

} // namespace
} // namespace Orvik::System
