#pragma once

#include "platform/appkit/runtime/Runtime.h"

#include <vector>

// Provides: ThreadState, what the stand-in keeps per thread (its NSThread and its autorelease list), and its
// teardown when the thread ends.

namespace Cocoa::Private
{

// One per thread, so that the thread's end tears everything down in one order: queued work is dropped, then
// autoreleased objects are released, then the NSThread. Objects released on the way may still autorelease
// and ask for the current thread (null from then on).
struct ThreadState
{
    id thread = nullptr;
    std::vector<id> autoreleased;
    bool ending = false;

    ~ThreadState();
    void ReleaseAutoreleasedSince(size_t mark);
};

ThreadState& ThisThreadState();

} // namespace Cocoa::Private
