#pragma once

#include "platform/appkit/foundation/NSThread.h"

#include <functional>

namespace AppKitFixtures
{

// Runs the work once on the library's main thread (at once on this one when that thread is not running) and
// returns when it has run.
inline void RunThere(const std::function<void()>& work)
{
    Cocoa::NSMainThreadRun(
        [&]
        {
            work();
            return true;
        });
}

} // namespace AppKitFixtures
