#pragma once

#include "platform/appkit/runtime/Runtime.h"

#include <cstddef>

// Provides: NSAutoreleasePool with +alloc, -init, -retain, -release, -drain; the per-thread autorelease list.

namespace Cocoa::Private
{

// Pools do nothing. What -autorelease adds to the calling thread's list is released at the end of the
// run-loop pass that added it, or when the thread ends.

void AddToAutoreleaseList(id obj);
// The list's current length, and releasing everything added since a mark (latest first).
size_t AutoreleaseMark();
void ReleaseAutoreleasedSince(size_t mark);

} // namespace Cocoa::Private
