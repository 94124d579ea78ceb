#pragma once

// Provides: CFTimeInterval, CFAbsoluteTime, CFAbsoluteTimeGetCurrent, and the clock run loops read, which
// tests may replace (IRunLoopClock, SetRunLoopClock).

namespace Cocoa
{

using CFTimeInterval = double;
using CFAbsoluteTime = double;

// Seconds since 1 January 2001 00:00 UTC, from the clock in use.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

// The time source of CFAbsoluteTimeGetCurrent and of every run loop's timers.
class IRunLoopClock
{
public:
    virtual ~IRunLoopClock() = default;

    virtual CFAbsoluteTime Now() const = 0;
    // A run loop with nothing to do before `until` asks the clock first: a virtual clock moves itself to
    // `until` and answers true, so the loop goes on at once; the system clock answers false and the loop
    // sleeps.
    virtual bool SkipTo(CFAbsoluteTime until) = 0;
};

// Installs a clock (not owned; null restores the system clock). Process-wide: meant for tests.
void SetRunLoopClock(IRunLoopClock* clock);
IRunLoopClock& CurrentRunLoopClock();

} // namespace Cocoa
