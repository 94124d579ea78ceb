#pragma once

#include "platform/appkit/foundation/NSObject.h"

#include <cstdint>

// Provides: NSString with +stringWithUTF8String:, -initWithUTF8String:, -UTF8String, -length,
// -characterAtIndex:, -isEqualToString:, -isEqual:, -hash, -copy; unichar; and constant strings for names.

namespace Cocoa
{

using unichar = uint16_t;

Class NSStringClass();

// A string that is never deallocated (names of modes and notifications), made once per distinct text.
id NSConstantString(const char* utf8);

} // namespace Cocoa
