#pragma once

#include "platform/appkit/runtime/Runtime.h"

#include <cstddef>

// Provides: NSAutoreleasePool (+alloc, -init, -release and -drain do nothing: pools are no-ops) and the
// per-thread list that -autorelease fills, emptied by each pass of the thread's run loop and when the thread
// ends.

namespace Cocoa::Private
{

void AddToAutoreleaseList(id obj);
// The list's current length, and releasing everything added since a mark (latest first).
size_t AutoreleaseMark();
void ReleaseAutoreleasedSince(size_t mark);

} // namespace Cocoa::Private
