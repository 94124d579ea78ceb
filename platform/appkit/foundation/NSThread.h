#pragma once

#include "platform/appkit/foundation/NSObject.h"

#include <functional>

// Provides: NSThread with +currentThread, +mainThread, +isMainThread, -isMainThread, -isFinished; and on
// every object -performSelector:onThread:withObject:waitUntilDone: and
// -performSelectorOnMainThread:withObject:waitUntilDone:. Beyond Cocoa: the library's own main thread
// (NSMainThreadAcquire, NSMainThreadRelease, NSMainThreadRun, NSMainThreadIsOwn, NSMainThreadEndForExit) and
// what a forked child of the host may know of the parent's (NSProcessIsForkedChild,
// NSMainThreadWasIdleAtFork).

namespace Cocoa
{

// The main thread is the process's first thread, except while the library's own main thread runs: that
// thread is then the main thread, and the only one +isMainThread answers YES to. Each thread's NSThread is
// made on first use and finishes when the thread ends: work still queued for it is then dropped and its
// waiters released. The main thread's never finishes: its loop may run on after the first thread ended.
Class NSThreadClass();

// A plug-in library inside a host cannot run its windows on a host's thread: a nested run (a menu, a modal
// window) there would hold the host up. The library's own main thread runs the main loop for as long as
// anyone holds it: the first acquire starts it, the last release ends it (after the work queued for it has
// run). It also ends when the library is unloaded. Acquire and release come from threads other than it.
void NSMainThreadAcquire();
void NSMainThreadRelease();
// Runs the work on the library's main thread and waits for that work alone (nested runs there keep serving
// it); at once on the calling thread when that is the library's main thread, or when that thread is not
// running (one such caller at a time, and the thread does not start meanwhile). A start or stop under way
// is waited for first. Work that answers false is not finished (frames it needs gone are still on
// the main thread's stack): it runs again at a later pass until it answers true.
void NSMainThreadRun(const std::function<bool()>& work);
// Whether the calling thread is the library's own main thread.
bool NSMainThreadIsOwn();
// The process is ending (or the library going): the library's thread ends now, while the static objects it
// uses are still there, after any run of handed-over work on a host thread; from here on handed-over work no
// longer runs. Called by the exit handler, and before anything is destroyed that the thread may use; nothing
// when called on that thread, or when the process never started it.
void NSMainThreadEndForExit();

// Whether the calling process is a forked child of the one that loaded the library: the library's static
// objects there, and the locks in them, are the parent's copies, which a parent's thread may have held at the
// fork for good.
bool NSProcessIsForkedChild();

// In a forked child of the process that loaded the library: whether at the fork the parent's library thread
// ran nowhere or slept waiting for work, so that nothing it owns was halfway changed. True in the process
// that loaded the library.
bool NSMainThreadWasIdleAtFork();

} // namespace Cocoa
