#pragma once

#include "platform/appkit/foundation/Clock.h"

#include <mutex>

// Provides: CFakeClock, a virtual clock for tests that run run loops in fake time.

namespace Cocoa::Testing
{

// Installs itself as the run loops' clock for its lifetime and restores the system clock afterwards. Time
// moves only when the test calls Advance, or when a run loop with nothing to do skips to its next timer or
// deadline, so CFRunLoopRunInMode(mode, 1.0, false) runs one fake second of timers at once. Meant for loops
// run by one thread: with two, each loop's skips move the time of the other.
class CFakeClock : public IRunLoopClock
{
public:
    explicit CFakeClock(CFAbsoluteTime start = 1000.0);
    ~CFakeClock() override;
    CFakeClock(const CFakeClock&) = delete;
    CFakeClock& operator=(const CFakeClock&) = delete;

    CFAbsoluteTime Now() const override;
    bool SkipTo(CFAbsoluteTime until) override;

    // Moves the time forward (negative steps are ignored). Nothing runs until a loop runs.
    void Advance(CFTimeInterval seconds);

private:
    mutable std::mutex m_lock;
    CFAbsoluteTime m_now;
};

} // namespace Cocoa::Testing
