#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSNumber with +numberWithInt:, +numberWithInteger:, +numberWithDouble:, +numberWithBool:,
// -initWithInt:, -initWithInteger:, -initWithDouble:, -initWithBool:, -intValue, -integerValue, -doubleValue,
// -boolValue, -isEqual:, -isEqualToNumber:.

namespace Cocoa
{

Class NSNumberClass();

} // namespace Cocoa
