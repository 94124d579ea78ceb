#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSArray with +array, -count, -objectAtIndex:, -indexOfObject:, -containsObject:; NSMutableArray
// with +arrayWithCapacity:, -initWithCapacity:, -addObject:, -insertObject:atIndex:, -removeObjectAtIndex:,
// -removeObject:, -removeAllObjects; NSNotFound.

namespace Cocoa
{

inline constexpr NSInteger NSNotFound = 0x7fffffffffffffffL;

// Arrays retain their elements; a nil element or an index out of range is ignored (nil when read).
Class NSArrayClass();
Class NSMutableArrayClass();

} // namespace Cocoa
