#pragma once

#include "platform/appkit/foundation/Clock.h"
#include "platform/appkit/foundation/NSObject.h"
#include "platform/graphics/CoreFoundation.h"

// Provides: CFRunLoop (CFRunLoopGetCurrent, CFRunLoopGetMain, CFRunLoopRunInMode, CFRunLoopRun,
// CFRunLoopStop, CFRunLoopWakeUp), run-loop timers (CFRunLoopTimerCreate, CFRunLoopAddTimer,
// CFRunLoopRemoveTimer, CFRunLoopContainsTimer, CFRunLoopTimerInvalidate, CFRunLoopTimerIsValid,
// CFRunLoopTimerGetNextFireDate, CFRunLoopTimerSetNextFireDate, CFRunLoopTimerGetInterval), CFRetain,
// CFRelease, the mode names kCFRunLoopDefaultMode, kCFRunLoopCommonModes, NSDefaultRunLoopMode,
// NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode, and NSRunLoop with +currentRunLoop, +mainRunLoop,
// -getCFRunLoop; the types CFRunLoopRef, CFRunLoopTimerRef, CFRunLoopMode, CFOptionFlags, Boolean, SInt32,
// CFRunLoopTimerCallBack and CFRunLoopTimerContext (CFTypeRef, CFAllocatorRef, CFIndex, kCFAllocatorDefault,
// CFRetain and CFRelease are the graphics stand-in's).

namespace Cocoa
{

// One CFRetain, CFRelease and CFGetRetainCount serve the graphics stand-in's CoreFoundation objects and the
// run loop's objects, which are objects of the class runtime (retain and release): the graphics stand-in's
// functions, which hand runtime objects to the runtime once NSApplicationLoad ran (and every class getter
// runs it). The CoreFoundation types are the graphics stand-in's; mode names are NSStrings.
using ::CFAllocatorRef;
using ::CFGetRetainCount;
using ::CFIndex;
using ::CFRelease;
using ::CFRetain;
using ::CFTypeRef;
using ::kCFAllocatorDefault;
using CFRunLoopRef = id;
using CFRunLoopTimerRef = id;
using CFRunLoopMode = id;
using CFOptionFlags = unsigned long;
using Boolean = unsigned char;
using SInt32 = int;

extern const CFRunLoopMode kCFRunLoopDefaultMode;
extern const CFRunLoopMode kCFRunLoopCommonModes;
extern const CFRunLoopMode NSDefaultRunLoopMode;
extern const CFRunLoopMode NSModalPanelRunLoopMode;
extern const CFRunLoopMode NSEventTrackingRunLoopMode;

enum : SInt32
{
    kCFRunLoopRunFinished = 1,
    kCFRunLoopRunStopped = 2,
    kCFRunLoopRunTimedOut = 3,
    kCFRunLoopRunHandledSource = 4,
};

// One run loop per thread, run only by its own thread. Timers fire only while the loop runs in one of their
// modes. Work posted from other threads (performSelector:onThread:..., NSThread.h) runs in the common modes:
// default, modal panel and event tracking.
// The calling thread's run loop (made on first use) and the main thread's.
CFRunLoopRef CFRunLoopGetCurrent();
CFRunLoopRef CFRunLoopGetMain();

// Runs the calling thread's loop in the mode: posted work and due timers, sleeping in between, until
// `seconds` have passed (TimedOut; 0 makes one pass), CFRunLoopStop (Stopped), or, with
// returnAfterSourceHandled, a pass that ran posted work (HandledSource). Runs nest. Finished when rl is not
// the calling thread's loop or the mode is null.
SInt32 CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);
// Runs the current loop in the default mode until it is stopped.
void CFRunLoopRun();
// Ends the innermost run of the loop (or the next one, when it is not running).
void CFRunLoopStop(CFRunLoopRef rl);
// Ends the loop's sleep now or, when it is not sleeping, its next one, so a pass follows either way.
void CFRunLoopWakeUp(CFRunLoopRef rl);

using CFRunLoopTimerCallBack = void (*)(CFRunLoopTimerRef timer, void* info);

struct CFRunLoopTimerContext
{
    CFIndex version;
    void* info;
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    id (*copyDescription)(const void* info);
};

// A timer that first fires at fireDate and then every `interval` seconds (once only for an interval <= 0). A
// late timer fires once and keeps its phase. The context is copied (its retain is called on info). Returned
// retained.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags flags, CFIndex order,
                                       CFRunLoopTimerCallBack callout, CFRunLoopTimerContext* context);
// Adds the timer to a mode of the loop (the loop holds a reference while the timer is in any mode). A timer
// belongs to one loop only; an invalid timer is not added.
void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode);
void CFRunLoopRemoveTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode);
Boolean CFRunLoopContainsTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode);
// Removes the timer from its loop for good.
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate);
CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);

Class NSRunLoopClass();

} // namespace Cocoa
