#pragma once

#include <cstdint>

// The Mach absolute-time clock, on Linux's monotonic clock. Ticks are nanoseconds, so the time base is always
// 1/1 and the usual formula (ticks * numer / denom gives nanoseconds) holds unchanged.

typedef int kern_return_t;

inline constexpr kern_return_t KERN_SUCCESS = 0;

struct mach_timebase_info
{
    uint32_t numer;
    uint32_t denom;
};

typedef struct mach_timebase_info* mach_timebase_info_t;
typedef struct mach_timebase_info mach_timebase_info_data_t;

extern "C"
{
    // Nanoseconds of CLOCK_MONOTONIC: never goes back, counts from an arbitrary origin.
    uint64_t mach_absolute_time(void);

    // Fills the time base (1/1) and returns KERN_SUCCESS.
    kern_return_t mach_timebase_info(mach_timebase_info_t info);
}
