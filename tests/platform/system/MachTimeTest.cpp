#include "platform/system/MachTime.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(MachTimeTest, TimeBaseIsOneToOne)
{
    mach_timebase_info_data_t info{0, 0};
    EXPECT_EQ(mach_timebase_info(&info), KERN_SUCCESS);
    EXPECT_EQ(info.numer, 1u);
    EXPECT_EQ(info.denom, 1u);
}

TEST(MachTimeTest, TicksAreMonotonicNanoseconds)
{
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const uint64_t first = mach_absolute_time();
    const timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    const uint64_t second = mach_absolute_time();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);

    const auto nanoseconds = [](const timespec& t)
    { return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec); };
    // The ticks lie on the monotonic clock's own scale, between readings taken around them.
    EXPECT_LE(nanoseconds(before), first);
    EXPECT_LE(second, nanoseconds(after));
    EXPECT_GE(second - first, 20u * 1000 * 1000);
}
