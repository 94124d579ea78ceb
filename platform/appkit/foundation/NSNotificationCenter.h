#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSNotification with +notificationWithName:object:, -name, -object; NSNotificationCenter with
// +defaultCenter, -addObserver:selector:name:object:, -removeObserver:, -removeObserver:name:object:,
// -postNotification:, -postNotificationName:object:.

namespace Cocoa
{

Class NSNotificationClass();
// Delivery is synchronous on the posting thread; observers and objects are not retained.
Class NSNotificationCenterClass();

} // namespace Cocoa
