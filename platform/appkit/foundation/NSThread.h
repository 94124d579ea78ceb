#pragma once

#include "platform/appkit/foundation/NSObject.h"

// Provides: NSThread with +currentThread, +mainThread, +isMainThread, -isMainThread, -isFinished; and on
// every object -performSelector:onThread:withObject:waitUntilDone: and
// -performSelectorOnMainThread:withObject:waitUntilDone:.

namespace Cocoa
{

// The main thread is the process's first thread until a host's editor is embedded from another
// (NSViewCreateInX11Window): that thread is then the main thread. Each thread's NSThread is made on first use and finishes
// when the thread ends: work still queued for it is then dropped and its waiters released.
Class NSThreadClass();

} // namespace Cocoa
