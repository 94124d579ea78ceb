#pragma once

#include <cstdint>

// The monotonic tick counter and its time base, with the call shapes of the Mach kernel interface. Ticks are
// nanoseconds of the monotonic clock, so the time base is always 1/1.

using kern_return_t = int;

#define KERN_SUCCESS 0

struct mach_timebase_info
{
    uint32_t numer;
    uint32_t denom;
};

using mach_timebase_info_t = mach_timebase_info*;
using mach_timebase_info_data_t = mach_timebase_info;

// Nanoseconds of CLOCK_MONOTONIC: never goes back, unaffected by changes of the wall clock.
uint64_t mach_absolute_time();

// Fills the ratio that turns ticks into nanoseconds (ticks * numer / denom): 1/1.
kern_return_t mach_timebase_info(mach_timebase_info_t info);
