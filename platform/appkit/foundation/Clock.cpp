/*
 * Picks the clock behind CFAbsoluteTimeGetCurrent. A clock installed through the atomic pointer
 * wins; with none installed, the system's real-time clock answers.
 */
#include "platform/appkit/foundation/Clock.h"

#include <atomic>
#include <ctime>

namespace Cocoa
{

namespace
{

// Unix time of 1 January 2001.
constexpr double kEpochOffset = 978307200.0;

class CSystemClock : public IRunLoopClock
{
public:
    CFAbsoluteTime Now() const override
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Shifted to the reference epoch: tv_sec 978307201 with tv_nsec 500000000 gives 1.5.
        return static_cast<double>(now.tv_sec) - kEpochOffset + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    // This clock cannot jump ahead, so run loops really sleep.
    bool SkipTo(CFAbsoluteTime) override { return false; }
};

CSystemClock g_systemClock;
std::atomic<IRunLoopClock*> g_clock{nullptr};

} // namespace

CFAbsoluteTime CFAbsoluteTimeGetCurrent()
{
    return CurrentRunLoopClock().Now();
}

void SetRunLoopClock(IRunLoopClock* clock)
{
    g_clock.store(clock, std::memory_order_release);
}

IRunLoopClock& CurrentRunLoopClock()
{
    IRunLoopClock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : g_systemClock;
}

} // namespace Cocoa
