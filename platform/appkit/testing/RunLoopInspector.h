#pragma once

#include "platform/appkit/foundation/RunLoopInternals.h"

// Provides: TimersOf and PendingPosts, what a run loop holds, for tests of the code that adds timers and
// posts work.

namespace Cocoa::Testing
{

using STimer = Private::TimerSnapshot;

// The loop's timers, earliest next fire date first.
inline std::vector<STimer> TimersOf(CFRunLoopRef rl)
{
    return Private::SnapshotTimers(rl);
}

// Work posted to the loop (performSelector:onThread:...) that has not run yet.
inline size_t PendingPosts(CFRunLoopRef rl)
{
    return Private::PendingPerformCount(rl);
}

} // namespace Cocoa::Testing
