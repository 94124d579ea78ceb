/*
 * Tests CMessageLoop, which runs commands and periodic timers on its own thread between Start and
 * Stop. InvokeAsync queues a command and returns. Invoke waits until its command has run, goes
 * ahead of commands already queued, and runs inline when called from the loop thread. The
 * ownership flag decides whether the loop deletes a command after running or dropping it. Stop
 * keeps the queue and the timers for the next Start, while destruction drops queued commands
 * unrun. CGate pins the loop thread, Drain flushes the queue, and CTickRecorder times the ticks.
 */
#include "core/threads/MessageLoop.h"
#include "core/threads/Event.h"
#include "tests/core/threads/MessageLoopProbe.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Core::ICommand;
using Testing::CFunctionCommand;
using Testing::CTrackedCommand;
using Testing::Eventually;
using Testing::FinishesOnOtherThread;
using Testing::kMs;
using Clock = std::chrono::steady_clock;

// Blocks the loop thread inside a queued command until opened.
class CGate
{
public:
    // Queues a command that signals entry and then blocks until Open. Waiting on m_entered means
    // the loop thread is inside that command when the constructor returns, so anything queued
    // afterwards stays queued. Open must come before the gate is destroyed, because the blocked
    // command waits on m_open.
    explicit CGate(CMessageLoop& loop)
    {
        loop.InvokeAsync(new CFunctionCommand(
                             [this]
                             {
                                 m_entered.Set();
                                 m_open.Wait(-1);
                             }),
                         true);
        m_entered.Wait(-1);
    }
    void Open() { m_open.Set(); }

private:
    CEvent m_entered{false};
    CEvent m_open{false};
};

// Runs everything queued before it, then returns.
void Drain(CMessageLoop& loop)
{
    CEvent done(false);
    // Queued last, this command runs only after every command ahead of it, since queued commands
    // run in order.
    loop.InvokeAsync(new CFunctionCommand([&] { done.Set(); }), true);
    done.Wait(-1);
}

// Records the start time of every tick; the records are read after the timer was removed.
class CTickRecorder : public ICommand
{
public:
    // Runs on the loop thread while the test thread reads Count and Times, so the mutex guards
    // every access to m_times.
    void Execute() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(Clock::now());
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_times.size());
    }
    std::vector<Clock::time_point> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
};

TEST(CMessageLoopTest, SynchronousInvokesOvertakeQueuedCommandsLatestFirst)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    std::vector<std::string> order;
    auto recording = [&order](const char* name)
    { return new CFunctionCommand([&order, name] { order.push_back(name); }); };

    CGate gate(loop);
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(loop.InvokeAsync(recording(name), true));
    std::thread first([&] { EXPECT_TRUE(loop.Invoke(recording("D1"), true)); });
    // The gate holds the loop thread, so A, B and C stay queued, and waiting for counts of 4 and
    // then 5 makes D1 enter before D2. The expected order shows each Invoke placed at the front:
    // D2 runs first, then D1, then the queue in its own order.
    ASSERT_TRUE(Eventually([&] { return CMessageLoopProbe::QueuedCount(loop) == 4; }));
    std::thread second([&] { EXPECT_TRUE(loop.Invoke(recording("D2"), true)); });
    ASSERT_TRUE(Eventually([&] { return CMessageLoopProbe::QueuedCount(loop) == 5; }));
    gate.Open();
    first.join();
    second.join();
    Drain(loop);

    EXPECT_EQ(order, (std::vector<std::string>{"D2", "D1", "A", "B", "C"}));
}

TEST(CMessageLoopTest, InvokeRunsOnTheLoopThreadAndHonoursOwnership)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    for (const bool owned : {true, false})
    {
        std::atomic<int> runs{0};
        std::atomic<int> destructions{0};
        CTrackedCommand* command = new CTrackedCommand(runs, destructions);
        // Owned commands are deleted by the loop after they run, before Invoke returns or once
        // drained after InvokeAsync. An unowned command runs twice and is deleted here.
        EXPECT_TRUE(loop.Invoke(command, owned));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(destructions, owned ? 1 : 0);
        CTrackedCommand* queued = owned ? new CTrackedCommand(runs, destructions) : command;
        EXPECT_TRUE(loop.InvokeAsync(queued, owned));
        Drain(loop);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(destructions, owned ? 2 : 0);
        if (!owned)
            delete command;
    }

    pthread_t loopThread{};
    // The command lives on the stack and is not owned. Invoke returns only after it has run, so
    // loopThread is set by the time it is compared.
    CFunctionCommand where([&] { loopThread = pthread_self(); });
    loop.Invoke(&where, false);
    EXPECT_FALSE(pthread_equal(loopThread, pthread_self()));

    // Null commands are skipped.
    EXPECT_TRUE(loop.InvokeAsync(nullptr, true));
    EXPECT_TRUE(loop.Invoke(nullptr, true));
}

TEST(CMessageLoopTest, InvokeOnTheLoopThreadRunsInlineBeforeReturning)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    bool ranBeforeReturn = false;
    bool sameThread = false;
    CFunctionCommand outer(
        [&]
        {
            const pthread_t self = pthread_self();
            CFunctionCommand inner([&] { sameThread = pthread_equal(self, pthread_self()) != 0; });
            // Called on the loop thread, Invoke cannot wait for the loop to serve the queue,
            // because the loop thread is the one waiting. The test shows that inner runs right
            // there and that the owned command is deleted before Invoke returns.
            loop.Invoke(&inner, false);
            loop.Invoke(new CTrackedCommand(runs, destructions), true);
            ranBeforeReturn = runs == 1 && destructions == 1;
        });
    loop.Invoke(&outer, false);
    EXPECT_TRUE(sameThread);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST(CMessageLoopTest, StopKeepsQueueAndTimersForTheNextStart)
{
    CTickRecorder timer;
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    loop.AddTimer(5, &timer);
    ASSERT_TRUE(Eventually([&] { return timer.Count() >= 1; }));
    loop.Stop();
    EXPECT_FALSE(CMessageLoopProbe::IsStarted(loop));
    // While stopped, the tick count must stay fixed and a new command must stay queued, until
    // Start runs both again.
    const int ticksWhileStopped = timer.Count();

    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    loop.InvokeAsync(new CTrackedCommand(runs, destructions), true);
    EXPECT_EQ(CMessageLoopProbe::QueuedCount(loop), 1);
    EXPECT_EQ(timer.Count(), ticksWhileStopped);

    ASSERT_TRUE(loop.Start());
    EXPECT_TRUE(Eventually([&] { return runs == 1 && destructions == 1; }));
    EXPECT_TRUE(Eventually([&] { return timer.Count() > ticksWhileStopped; }));
    ICommand* removed = &timer;
    // The recorder lives on the stack, so it is unregistered without destroy and the loop keeps no
    // pointer to it.
    loop.RemoveTimer(removed, false);
}

TEST(CMessageLoopTest, StopFromTheLoopThreadEndsTheLoopAndIsJoinedLater)
{
    enum class ENext
    {
        kDestroy,
        kStartAgain
    };
    for (const ENext next : {ENext::kDestroy, ENext::kStartAgain})
    {
        auto loop = std::make_unique<CMessageLoop>();
        ASSERT_TRUE(loop->Start());
        std::atomic<int> runs{0};
        std::atomic<int> destructions{0};
        {
            CGate gate(*loop);
            // Stop runs on the loop thread behind the gate, and the tracked command queues after
            // it, so the loop stops with that command still queued and never run.
            loop->InvokeAsync(new CFunctionCommand([&] { loop->Stop(); }), true);
            loop->InvokeAsync(new CTrackedCommand(runs, destructions), true);
            gate.Open();
            ASSERT_TRUE(Eventually([&] { return !CMessageLoopProbe::IsStarted(*loop); }));
        }
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(CMessageLoopProbe::QueuedCount(*loop), 1);

        if (next == ENext::kDestroy)
        {
            // Destroying the stopped loop deletes the owned command still in its queue without
            // running it.
            loop.reset();
            EXPECT_EQ(runs, 0);
            EXPECT_EQ(destructions, 1);
        }
        else
        {
            // Starting again runs the command kept in the queue.
            ASSERT_TRUE(loop->Start());
            EXPECT_TRUE(Eventually([&] { return runs == 1 && destructions == 1; }));
        }
    }
}

TEST(CMessageLoopTest, StartStopAndDestroyFromDifferentThreads)
{
    auto loop = std::make_unique<CMessageLoop>();
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    // Start, Stop and destruction each happen on a fresh thread that is joined at once, so the
    // loop is driven from several different threads.
    std::thread([&] { EXPECT_TRUE(loop->Start()); }).join();
    loop->Invoke(new CTrackedCommand(runs, destructions), true);
    std::thread([&] { loop->Stop(); }).join();
    loop->InvokeAsync(new CTrackedCommand(runs, destructions), true);
    std::thread([&] { EXPECT_TRUE(loop->Start()); }).join();
    loop->Invoke(new CTrackedCommand(runs, destructions), true);
    // The synchronous command goes ahead of the queued asynchronous one, which may still be on its way.
    EXPECT_TRUE(Eventually([&] { return runs == 3; }));
    std::thread([&] { loop.reset(); }).join();
    EXPECT_EQ(destructions, 3);
}

TEST(CMessageLoopTest, DestroyingDropsQueuedCommandsAndReleasesWaitingCallers)
{
    auto loop = std::make_unique<CMessageLoop>();
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    CTrackedCommand kept(runs, destructions);
    // Never started: the synchronous caller waits until the loop drops its command.
    std::thread caller([&] { EXPECT_TRUE(loop->Invoke(&kept, false)); });
    ASSERT_TRUE(Eventually([&] { return CMessageLoopProbe::QueuedCount(*loop) == 1; }));
    loop->InvokeAsync(new CTrackedCommand(runs, destructions), true);
    // Destruction must let the blocked caller go, with Invoke still answering true. It drops the
    // owned queued command unrun and leaves kept, which it does not own, alone: one destruction
    // and no runs.
    loop.reset();
    caller.join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(destructions, 1);
}

TEST(CMessageLoopTest, TimerTicksNeverBeforeItsPeriodsHaveElapsedSinceAddTimer)
{
    constexpr int periodMs = 30;
    CTickRecorder timer;
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    const Clock::time_point added = Clock::now();
    EXPECT_TRUE(loop.AddTimer(periodMs, &timer));
    ASSERT_TRUE(Eventually([&] { return timer.Count() >= 4; }));
    ICommand* removed = &timer;
    loop.RemoveTimer(removed, false);
    EXPECT_EQ(removed, &timer);

    // Each tick begins at least one period after the previous one began.
    const std::vector<Clock::time_point> ticks = timer.Times();
    for (std::size_t k = 0; k < ticks.size(); ++k)
        EXPECT_GE(ticks[k] - added, static_cast<int>(k + 1) * periodMs * kMs) << "tick " << k;
}

TEST(CMessageLoopTest, AddingARegisteredCommandAgainTakesTheNewPeriodFromNow)
{
    CTickRecorder timer;
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    loop.AddTimer(3600000, &timer);
    std::this_thread::sleep_for(40 * kMs);
    const Clock::time_point readded = Clock::now();
    // Adding the same command again with 30 ms keeps the count at 1, so the entry is updated, not
    // duplicated, and its ticks are counted from this call, not from the hour-long first one.
    loop.AddTimer(30, &timer);
    EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 1);
    ASSERT_TRUE(Eventually([&] { return timer.Count() >= 2; }));
    ICommand* removed = &timer;
    loop.RemoveTimer(removed, false);
    EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 0);

    const std::vector<Clock::time_point> ticks = timer.Times();
    for (std::size_t k = 0; k < ticks.size(); ++k)
        EXPECT_GE(ticks[k] - readded, static_cast<int>(k + 1) * 30 * kMs) << "tick " << k;
}

TEST(CMessageLoopTest, SlowTickDropsTicksInsteadOfQueuingThem)
{
    constexpr int periodMs = 20;
    std::mutex mutex;
    Clock::time_point slowEnd;
    std::vector<Clock::time_point> later;
    CFunctionCommand timer(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (slowEnd == Clock::time_point())
            {
                // Only the first tick sleeps, for six periods or 120 ms, and an unset slowEnd
                // marks it.
                std::this_thread::sleep_for(6 * periodMs * kMs);
                slowEnd = Clock::now();
            }
            else
            {
                later.push_back(Clock::now());
            }
        });
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    loop.AddTimer(periodMs, &timer);
    ASSERT_TRUE(Eventually(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            return later.size() >= 4;
        }));
    ICommand* removed = &timer;
    loop.RemoveTimer(removed, false);

    // The first tick after the slow one may follow at once; a backlog would bring the next ones as fast.
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t k = 1; k < later.size(); ++k)
        EXPECT_GE(later[k] - slowEnd, static_cast<int>(k) * periodMs * kMs) << "tick " << k;
}

TEST(CMessageLoopTest, PeriodsOfZeroOrLessTickEveryMillisecondAndQueuedCommandsStillRun)
{
    // INT_MIN is included so that even the lowest period must behave like zero.
    for (const int periodMs : {0, -5, INT_MIN})
    {
        CTickRecorder timer;
        CMessageLoop loop;
        ASSERT_TRUE(loop.Start());
        const Clock::time_point added = Clock::now();
        loop.AddTimer(periodMs, &timer);
        ASSERT_TRUE(Eventually([&] { return timer.Count() >= 5; })) << periodMs;
        // Each Drain must complete while the timer keeps falling due, so ticks do not starve
        // queued commands.
        for (int i = 0; i < 5; ++i)
            Drain(loop);
        ICommand* removed = &timer;
        loop.RemoveTimer(removed, false);
        // The loop does not spin: each tick falls due a millisecond after the previous one fell due, so n
        // ticks take at least n milliseconds from the timer's start. (A tick run late may be followed by the
        // next one sooner than a millisecond, so the gaps between runs prove nothing.)
        const std::vector<Clock::time_point> ticks = timer.Times();
        ASSERT_FALSE(ticks.empty());
        EXPECT_GE(ticks.back() - added, static_cast<int>(ticks.size()) * kMs) << periodMs;
    }
}

TEST(CMessageLoopTest, RemovingWithDestroyDestroysAlsoAnUnregisteredCommand)
{
    CMessageLoop loop;
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    ICommand* command = new CTrackedCommand(runs, destructions);
    // RemoveTimer takes the pointer by reference. With destroy it deletes the command, even one
    // never registered, and sets the pointer to null.
    loop.RemoveTimer(command, true);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(destructions, 1);

    ICommand* none = nullptr;
    // RemoveTimer accepts null, and AddTimer refuses null with false and registers nothing.
    loop.RemoveTimer(none, true);
    EXPECT_FALSE(loop.AddTimer(10, nullptr));
    EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 0);
}

// A timer that removes itself from within its tick, possibly destroying itself there.
class CSelfRemovingTimer : public ICommand
{
public:
    enum class EMode
    {
        kRemove,
        kRemoveAndDestroy,
        kRemoveAndAddAgain
    };

    CSelfRemovingTimer(CMessageLoop& loop, EMode mode, std::atomic<int>& runs, std::atomic<int>& destructions)
        : m_loop(loop), m_mode(mode), m_runs(runs), m_destructions(destructions)
    {
    }
    ~CSelfRemovingTimer() override { ++m_destructions; }

    // With kRemoveAndDestroy, RemoveTimer deletes this object, so the run counter and the mode are
    // copied to locals first and no member is read after the call.
    void Execute() override
    {
        std::atomic<int>& runs = m_runs;
        const bool addAgain = m_mode == EMode::kRemoveAndAddAgain;
        ICommand* self = this;
        m_loop.RemoveTimer(self, m_mode == EMode::kRemoveAndDestroy);
        // kRemoveAndAddAgain registers again while runs is 0 or 1, so the runs go 0 to 1, 1 to 2,
        // then 2 to 3 with no new entry: three runs in all.
        if (addAgain && runs < 2)
            m_loop.AddTimer(1, this);
        ++runs;
    }

private:
    CMessageLoop& m_loop;
    EMode m_mode;
    std::atomic<int>& m_runs;
    std::atomic<int>& m_destructions;
};

TEST(CMessageLoopTest, TimerRemovedWithinItsOwnTickEndsCleanly)
{
    using EMode = CSelfRemovingTimer::EMode;
    struct Case
    {
        EMode mode;
        int runs;
        int destructions;
    };
    for (const Case& c : {Case{EMode::kRemove, 1, 0}, Case{EMode::kRemoveAndDestroy, 1, 1},
                          Case{EMode::kRemoveAndAddAgain, 3, 0}})
    {
        CMessageLoop loop;
        ASSERT_TRUE(loop.Start());
        std::atomic<int> runs{0};
        std::atomic<int> destructions{0};
        auto* timer = new CSelfRemovingTimer(loop, c.mode, runs, destructions);
        loop.AddTimer(1, timer);
        ASSERT_TRUE(Eventually([&] { return runs == c.runs; }));
        // The pause gives any stray tick time to run, so a run after removal would show in the
        // count.
        std::this_thread::sleep_for(20 * kMs);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(destructions, c.destructions);
        EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 0);
        // Only kRemoveAndDestroy has deleted the timer, so the other modes leave the delete to the
        // test.
        if (c.mode != EMode::kRemoveAndDestroy)
            delete timer;
    }
}

TEST(CMessageLoopTest, RemovalFromAnotherThreadWaitsForTheRunningTickWithoutDeadlock)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    EXPECT_TRUE(FinishesOnOtherThread(
        [&]
        {
            for (int round = 0; round < 200; ++round)
            {
                const bool destroy = round % 2 == 1;
                std::atomic<bool> inTick{false};
                std::atomic<int> ticks{0};
                std::atomic<int> destructions{0};
                CFunctionCommand other([] {});
                // Counts its own destruction so the rounds that destroy can confirm that
                // RemoveTimer deleted the command once.
                struct CBusyTick : CFunctionCommand
                {
                    CBusyTick(std::function<void()> body, std::atomic<int>& destructions)
                        : CFunctionCommand(std::move(body)), destroyed(destructions)
                    {
                    }
                    ~CBusyTick() override { ++destroyed; }
                    std::atomic<int>& destroyed;
                };
                ICommand* timer = new CBusyTick(
                    [&]
                    {
                        inTick = true;
                        // Takes the timer lock from within the tick, as the remover does from outside.
                        loop.AddTimer(5, &other);
                        ICommand* added = &other;
                        loop.RemoveTimer(added, false);
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        ++ticks;
                        inTick = false;
                    },
                    destructions);
                loop.AddTimer(0, timer);
                // Waits until the first tick has started or ended, so the removal meets a tick
                // that may be in progress.
                ASSERT_TRUE(Eventually([&] { return inTick || ticks > 0; }));
                ICommand* removed = timer;
                // RemoveTimer must return only after a running tick ends, so inTick is false, and
                // no tick may start after it, as the unchanged count after Drain shows. Odd rounds
                // also check that the command was destroyed.
                loop.RemoveTimer(removed, destroy);
                EXPECT_FALSE(inTick) << "round " << round;
                const int ticksAtRemoval = ticks;
                Drain(loop);
                EXPECT_EQ(ticks, ticksAtRemoval) << "round " << round;
                if (destroy)
                    EXPECT_EQ(destructions, 1);
                else
                    delete timer;
            }
        }));
}

TEST(CMessageLoopTest, EmbeddedTimerSerializerSharesOneLoopTimer)
{
    int fast = 0;
    int slow = 0;
    CFunctionCommand fastTimer([&] { ++fast; });
    CFunctionCommand slowTimer([&] { ++slow; });
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    CFunctionCommand add(
        [&]
        {
            // The serializer is used on the loop thread inside an Invoked command, and both timers
            // share one loop timer, as the count of 1 shows.
            loop.GetTimerSerializer()->AddTimer(10, &fastTimer);
            loop.GetTimerSerializer()->AddTimer(20, &slowTimer);
        });
    loop.Invoke(&add, false);
    EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 1);

    int fastSeen = 0;
    int slowSeen = 0;
    CFunctionCommand read(
        [&]
        {
            fastSeen = fast;
            slowSeen = slow;
        });
    ASSERT_TRUE(Eventually(
        [&]
        {
            // fast and slow are plain ints written on the loop thread, so they are also read
            // there, through a synchronous Invoke.
            loop.Invoke(&read, false);
            return fastSeen >= 6;
        }));
    // Both run from the same base ticks: the 20 ms timer at every second one.
    EXPECT_EQ(slowSeen, fastSeen / 2);

    CFunctionCommand remove(
        [&]
        {
            ICommand* removed = &fastTimer;
            loop.GetTimerSerializer()->RemoveTimer(removed, false);
            removed = &slowTimer;
            loop.GetTimerSerializer()->RemoveTimer(removed, false);
        });
    // With both entries removed, the one loop timer is gone too.
    loop.Invoke(&remove, false);
    EXPECT_EQ(CMessageLoopProbe::TimerCount(loop), 0);
}

} // namespace
} // namespace Orvik::System
