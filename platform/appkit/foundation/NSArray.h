#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSArray with +array, -count, -objectAtIndex:, -indexOfObject:, -containsObject:; NSMutableArray
// with +arrayWithCapacity:, -initWithCapacity:, -addObject:, -insertObject:atIndex:, -removeObjectAtIndex:,
// -removeObject:, -removeAllObjects; NSNotFound. Arrays retain their elements.

namespace Cocoa
{

inline constexpr NSInteger NSNotFound = 0x7fffffffffffffffL;

Class NSArrayClass();
Class NSMutableArrayClass();

} // namespace Cocoa
