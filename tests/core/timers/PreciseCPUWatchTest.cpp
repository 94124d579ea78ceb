/*
 * Checks the watch's tick arithmetic and its running and stopped readings against
 * std::chrono::steady_clock. The conversion cases pin one tick to one nanosecond (1 ms is
 * 1,000,000 ticks) and expect zero, negative and NaN milliseconds all to give zero ticks. The
 * timing case takes two steady_clock samples between Start and Stop, so the stopped reading can be
 * no smaller than the span between them.
 */
#include "core/timers/PreciseCPUWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace Orvik::System
{
namespace
{

TEST(CPreciseCPUWatchTest, NewWatchShowsNothingElapsed)
{
    const CPreciseCPUWatch watch;
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
}

TEST(CPreciseCPUWatchTest, ConvertsMillisecondsAndTicksThroughTheTimeBase)
{
    const CPreciseCPUWatch watch;
    EXPECT_EQ(watch.MillisecondsToTicks(1), 1000000u);
    EXPECT_EQ(watch.MillisecondsToTicks(1.5), 1500000u);
    // The expected 2147483647000000 needs more than 32 bits, so the conversion must not overflow
    // on the largest int.
    EXPECT_EQ(watch.MillisecondsToTicks(2147483647), 2147483647000000ULL);
    EXPECT_EQ(watch.MillisecondsToTicks(0), 0u);
    EXPECT_EQ(watch.MillisecondsToTicks(-5), 0u);
    EXPECT_EQ(watch.MillisecondsToTicks(std::nan("")), 0u);
    EXPECT_DOUBLE_EQ(watch.TicksToMilliseconds(2500000), 2.5);
    EXPECT_DOUBLE_EQ(watch.TicksToMilliseconds(999999), 0.999999);
}

TEST(CPreciseCPUWatchTest, MeasuresWhileRunningAndFreezesAtStop)
{
    CPreciseCPUWatch watch;
    watch.Start();
    const auto insideFrom = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const uint64_t running = watch.GetElapsedTicks();
    const auto insideTo = std::chrono::steady_clock::now();
    watch.Stop();
    const uint64_t stopped = watch.GetElapsedTicks();

    // insideFrom and insideTo both lie between Start and Stop, and a tick is a nanosecond by the
    // conversion case, so this span is a lower bound for the stopped reading.
    const auto inside = std::chrono::duration_cast<std::chrono::nanoseconds>(insideTo - insideFrom).count();
    EXPECT_GE(stopped, static_cast<uint64_t>(inside));
    EXPECT_GE(stopped, running);
    // The extra 1 ms sleep would show any growth of the reading after Stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(watch.GetElapsedTicks(), stopped);

    // Freeze is expected to bring the stopped reading back to zero.
    watch.Freeze();
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
}

} // namespace
} // namespace Orvik::System
