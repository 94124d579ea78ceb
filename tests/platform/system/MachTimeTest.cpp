/*
 * Checks that mach_timebase_info reports a 1/1 ratio and that mach_absolute_time counts
 * CLOCK_MONOTONIC nanoseconds, by bracketing each tick between two monotonic readings a thousand
 * times.
 */
#include "platform/system/MachTime.h"

#include <gtest/gtest.h>

#include <time.h>

namespace
{

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are scaled to nanoseconds before adding; 64 bits hold about 584 years of them.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(now.tv_nsec);
}

TEST(MachTimeTest, TimeBaseIsOneToOne)
{
    mach_timebase_info_data_t info{0, 0};
    EXPECT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
    EXPECT_EQ(info.numer, 1u);
    EXPECT_EQ(info.denom, 1u);
}

TEST(MachTimeTest, TicksAreMonotonicClockNanoseconds)
{
    for (int i = 0; i < 1000; ++i)
    {
        const uint64_t before = MonotonicNanoseconds();
        const uint64_t ticks = mach_absolute_time();
        const uint64_t after = MonotonicNanoseconds();
        ASSERT_LE(before, ticks);
        ASSERT_LE(ticks, after);
    }
}

} // namespace
