#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSNotification with +notificationWithName:object:, -name, -object; NSNotificationCenter with
// +defaultCenter, -addObserver:selector:name:object:, -removeObserver:, -removeObserver:name:object:,
// -postNotification:, -postNotificationName:object:. Delivery is synchronous on the posting thread; observers
// and objects are not retained.

namespace Cocoa
{

Class NSNotificationClass();
Class NSNotificationCenterClass();

} // namespace Cocoa
