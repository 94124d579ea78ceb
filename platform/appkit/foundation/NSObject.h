#pragma once

#include "platform/appkit/runtime/Message.h"

// Provides: the root class NSObject with +alloc, +new, +class, +superclass, +instancesRespondToSelector:,
// +isSubclassOfClass:, -init, -dealloc, -retain, -release, -autorelease, -retainCount, -class, -superclass,
// -isKindOfClass:, -isMemberOfClass:, -respondsToSelector:, -isEqual:, -hash, -performSelector:,
// -performSelector:withObject:; NSApplicationLoad; and C++ shorthands for the messages every caller sends.

namespace Cocoa
{

using NSInteger = long;
using NSUInteger = unsigned long;

// Makes the runtime and the Foundation classes ready; safe to call any number of times. Always YES.
BOOL NSApplicationLoad();

Class NSObjectClass();

// Shorthands for [obj retain], [obj release], [obj autorelease], [[cls alloc] init], [obj isKindOfClass:cls].
id Retain(id obj);
void Release(id obj);
id Autorelease(id obj);
id AllocInit(Class cls);
bool IsKindOf(id obj, Class cls);

} // namespace Cocoa
