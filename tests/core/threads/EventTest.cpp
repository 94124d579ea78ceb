/*
 * Tests the wait deadline helper and the two event types. MakeWaitDeadline turns a wall-clock time
 * plus a timeout in milliseconds into an absolute timespec. CEvent stays signalled until Reset and
 * releases every waiter. CWaitableEvent hands each signal to a single Wait and remembers a Set
 * made while nobody waits. Timed waits on either type answer true even when they time out, so only
 * timing and the shared flags show whether a signal arrived.
 */
#include "core/threads/Event.h"
#include "core/threads/ConditionWait.h"
#include "core/threads/WaitableEvent.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Orvik::System
{
namespace
{

using Testing::FinishesOnOtherThread;

TEST(WaitDeadlineTest, AddsTimeoutToWallClockAndCarriesNanoseconds)
{
    struct Case
    {
        long seconds, microseconds;
        int timeoutMs;
        long deadlineSeconds, deadlineNanoseconds;
    };
    // Second row: 999999 us is 999999000 ns, and adding 1500 ms gives 11 s and 1499999000 ns,
    // which carries one second to 12 s and 499999000 ns. The last row adds 2000000 ms, that is
    // 2000 s.
    const Case cases[] = {
        {10, 0, 1500, 11, 500000000},      {10, 999999, 1500, 12, 499999000},
        {10, 999999, 0, 10, 999999000},    {5, 500000, 500, 6, 0},
        {5, 499999, 500, 5, 999999000},    {0, 0, 0, 0, 0},
        {100, 250, 2000000, 2100, 250000},
    };
    for (const Case& c : cases)
    {
        timeval now;
        now.tv_sec = c.seconds;
        now.tv_usec = c.microseconds;
        const timespec deadline = MakeWaitDeadline(now, c.timeoutMs);
        EXPECT_EQ(deadline.tv_sec, c.deadlineSeconds)
            << c.seconds << "s " << c.microseconds << "us + " << c.timeoutMs;
        EXPECT_EQ(deadline.tv_nsec, c.deadlineNanoseconds)
            << c.seconds << "s " << c.microseconds << "us + " << c.timeoutMs;
    }
}

TEST(CEventTest, SetEventReleasesEveryWaitUntilReset)
{
    // Constructed set, the event lets any number of waits through until Reset clears it.
    CEvent event(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(event.Wait(-1));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Reset());
    // A timed wait on a clear event times out, which is not a failure.
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(-1));
    EXPECT_TRUE(event.Wait(-1));
}

TEST(CEventTest, SetWakesEveryWaitingThread)
{
    CEvent event(false);
    std::atomic<bool> setCalled{false};
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                EXPECT_TRUE(event.Wait(-1));
                EXPECT_TRUE(setCalled);
                ++woken;
            });
    // The pause lets the waiters block first, and setCalled proves that none of them left Wait
    // before Set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setCalled = true;
    EXPECT_TRUE(event.Set());
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 3);
}

TEST(CEventTest, TimedWaitReturnsTrueWhenSetInTime)
{
    CEvent event(false);
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(20000));
    setter.join();
}

TEST(CWaitableEventTest, WaitConsumesSignalAndTimeOutStillAnswersTrue)
{
    CWaitableEvent event(false);
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));

    // Both Sets were consumed by the first wait: a waiter without limit now blocks until the next Set.
    std::atomic<bool> setCalled{false};
    std::thread waiter(
        [&]
        {
            EXPECT_TRUE(event.Wait(-1));
            EXPECT_TRUE(setCalled);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setCalled = true;
    EXPECT_TRUE(event.Set());
    waiter.join();
}

TEST(CWaitableEventTest, SetWithNobodyWaitingIsRemembered)
{
    CWaitableEvent constructedSet(true);
    // A wait without limit must return at once on another thread when the event was set before it
    // began, whether at construction or by Set.
    EXPECT_TRUE(FinishesOnOtherThread([&] { EXPECT_TRUE(constructedSet.Wait(-1)); }));

    CWaitableEvent event(false);
    event.Set();
    EXPECT_TRUE(FinishesOnOtherThread([&] { EXPECT_TRUE(event.Wait(-1)); }));
}

TEST(CWaitableEventTest, PingPongHandsEachSignalToExactlyOneWait)
{
    CWaitableEvent ping(false);
    CWaitableEvent pong(false);
    std::atomic<int> turn{0};
    constexpr int rounds = 2000;
    std::thread partner(
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                EXPECT_TRUE(ping.Wait(-1));
                EXPECT_EQ(turn.load(), 2 * i + 1);
                ++turn;
                pong.Set();
            }
        });
    // Each side waits for the other's Set before going on, so turn runs 1, 2, 3 and so on, with
    // the main thread on the odd steps and the partner on the even ones. A signal seen twice or
    // lost would break the sequence or hang.
    for (int i = 0; i < rounds; ++i)
    {
        ++turn;
        ping.Set();
        EXPECT_TRUE(pong.Wait(-1));
        EXPECT_EQ(turn.load(), 2 * i + 2);
    }
    partner.join();
}

} // namespace
} // namespace Orvik::System
