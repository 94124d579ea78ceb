/*
 * Tests the threaded timer, which posts each client tick to a target invoker from another thread;
 * the target is either a real message loop or the fake invoker. OnTarget runs a body on the loop's
 * thread and returns when it has finished, so timers are added and removed on the target and the
 * values set there can be read afterwards. The cases check on which thread and how early ticks
 * come, enabling and disabling with their change event, that a blocked target is not flooded with
 * posts, and that a client may destroy the timer from its own tick.
 */
#include "core/timers/ThreadedTimer.h"
#include "core/threads/MessageLoop.h"
#include "tests/core/threads/ThreadTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Core::ICommand;
using Testing::CFakeThreadInvoker;
using Testing::CFunctionCommand;
using Testing::Eventually;
using Testing::kMs;
using Clock = std::chrono::steady_clock;

// Runs a function on the target loop's thread and waits for it.
void OnTarget(CMessageLoop& target, std::function<void()> body)
{
    // The command lives on this stack and is passed with owned false, so OnTarget relies on Invoke
    // having run it before it returns.
    CFunctionCommand command(std::move(body));
    target.Invoke(&command, false);
}

TEST(CThreadedTimerTest, ClientRunsOnTheTargetThreadNoEarlierThanItsPeriods)
{
    constexpr int periodMs = 20;
    std::vector<Clock::time_point> ticks;
    std::atomic<int> tickCount{0};
    bool onTarget = true;
    pthread_t targetThread{};
    CFunctionCommand client(
        [&]
        {
            ticks.push_back(Clock::now());
            // onTarget stays true only while every tick runs on the thread recorded by the first
            // OnTarget.
            onTarget = onTarget && pthread_equal(targetThread, pthread_self()) != 0;
            ++tickCount;
        });
    CMessageLoop target;
    ASSERT_TRUE(target.Start());
    OnTarget(target, [&] { targetThread = pthread_self(); });

    // The second argument gives the starting enabled state, as IsEnabled shows here and the zero
    // ticks of the disabled case confirm.
    CThreadedTimer timer(&target, true);
    EXPECT_TRUE(timer.IsEnabled());
    Clock::time_point added;
    OnTarget(target,
             [&]
             {
                 added = Clock::now();
                 timer.AddTimer(periodMs, &client);
             });
    ASSERT_TRUE(Eventually([&] { return tickCount >= 3; }));
    OnTarget(target,
             [&]
             {
                 ICommand* removed = &client;
                 timer.RemoveTimer(removed, false);
             });

    EXPECT_TRUE(onTarget);
    // Tick k, counted from 0, must come at least k+1 whole periods after added: tick 0 no earlier
    // than 20 ms, tick 2 no earlier than 60 ms.
    for (std::size_t k = 0; k < ticks.size(); ++k)
        EXPECT_GE(ticks[k] - added, static_cast<int>(k + 1) * periodMs * kMs) << "tick " << k;
}

TEST(CThreadedTimerTest, DisablingStopsTheTicksAndEnablingResumesThem)
{
    std::atomic<int> ticks{0};
    int changes = 0;
    CFunctionCommand client([&] { ++ticks; });
    CFunctionCommand changed([&] { ++changes; });
    CMessageLoop target;
    ASSERT_TRUE(target.Start());
    CThreadedTimer timer(&target, false);
    timer.GetEnableChangedEvent()->AddListener(&changed);
    OnTarget(target, [&] { timer.AddTimer(5, &client); });
    // Created disabled, the timer gives no tick over 30 ms, six of its 5 ms periods.
    std::this_thread::sleep_for(30 * kMs);
    EXPECT_EQ(ticks, 0);

    OnTarget(target, [&] { timer.Enable(true); });
    ASSERT_TRUE(Eventually([&] { return ticks >= 2; }));
    OnTarget(target,
             [&]
             {
                 timer.Enable(false);
                 // The repeated Enable(false) fires no change, so changes is 2: one enable and one
                 // disable.
                 timer.Enable(false);
             });
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_EQ(changes, 2);
    // Posts made before the thread stopped have run once this call returns.
    OnTarget(target, [] {});
    const int ticksWhenDisabled = ticks;
    std::this_thread::sleep_for(40 * kMs);
    OnTarget(target, [] {});
    // No tick arrived during the 40 ms the timer was disabled.
    EXPECT_EQ(ticks, ticksWhenDisabled);

    OnTarget(target, [&] { timer.Enable(true); });
    EXPECT_TRUE(Eventually([&] { return ticks > ticksWhenDisabled; }));
    // Enabling again fires the change event a third time.
    EXPECT_EQ(changes, 3);
    OnTarget(target,
             [&]
             {
                 ICommand* removed = &client;
                 timer.RemoveTimer(removed, false);
             });
    timer.GetEnableChangedEvent()->RemoveListener(&changed);
}

TEST(CThreadedTimerTest, BlockedTargetReceivesAtMostOnePostPerSeventeenTicks)
{
    constexpr int periodMs = 5;
    // The fake target runs nothing by itself, so every post stays pending until RunPending, like a
    // blocked thread.
    CFakeThreadInvoker target;
    int runs = 0;
    CFunctionCommand client([&] { ++runs; });
    auto timer = std::make_unique<CThreadedTimer>(&target, true);
    const Clock::time_point added = Clock::now();
    timer->AddTimer(periodMs, &client);
    // Waits for a second post while the first is still unrun.
    ASSERT_TRUE(Eventually([&] { return target.PendingCount() >= 2; }));
    // The second post comes with the 18th tick at the earliest.
    EXPECT_GE(Clock::now() - added, 18 * periodMs * kMs);

    // Destroying the timer leaves its posts queued; running them afterwards must not reach the
    // client, so runs stays 0.
    timer.reset();
    EXPECT_GE(target.RunPending(), 2);
    EXPECT_EQ(runs, 0);
}

TEST(CThreadedTimerTest, ClientMayDestroyTheTimerFromItsTick)
{
    CMessageLoop target;
    ASSERT_TRUE(target.Start());
    auto timer = std::make_unique<CThreadedTimer>(&target, true);
    std::atomic<bool> destroyed{false};
    std::atomic<int> otherRuns{0};
    CFunctionCommand destroying(
        [&]
        {
            // Destroys the timer from within its own tick on the target thread.
            timer.reset();
            destroyed = true;
        });
    CFunctionCommand other([&] { ++otherRuns; });
    OnTarget(target,
             [&]
             {
                 timer->AddTimer(1, &other);
                 // Both timers use 1 ms, so other would keep ticking if the timer survived.
                 timer->AddTimer(1, &destroying);
             });
    ASSERT_TRUE(Eventually([&] { return destroyed.load(); }));
    const int runsAtDestruction = otherRuns;
    // After 20 ms and a round trip that drains the loop, other has not run again.
    std::this_thread::sleep_for(20 * kMs);
    OnTarget(target, [] {});
    EXPECT_EQ(otherRuns, runsAtDestruction);
}

} // namespace
} // namespace Orvik::System
