/*
 * Gives the Mach absolute-time calls nanosecond ticks from the monotonic clock, with a fixed 1/1
 * time base.
 */
#include "platform/system/MachTime.h"

#include <ctime>

extern "C" uint64_t mach_absolute_time(void)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

extern "C" kern_return_t mach_timebase_info(mach_timebase_info_t info)
{
    info->numer = 1;
    info->denom = 1;
    return KERN_SUCCESS;
}
