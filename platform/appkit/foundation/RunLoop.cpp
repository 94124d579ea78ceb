/*
 * Implements run loops, timers and queued performs over runtime objects whose C++ state lives in
 * instance bodies. Each thread's CFRunLoop keeps a lock-guarded queue of performs and a list of
 * retained timers, and Run repeatedly drains performs (only in common modes), fires due timers,
 * calls the main-loop pass hook and then sleeps on the condition variable until the next timer,
 * the deadline or a wake-up. Post, WakeUp and the timer functions change the loop's state under
 * its lock and notify it, so a sleeping loop recomputes its wait. FinishRunLoop ends a loop for
 * good: queued work is dropped, its waiters signalled and the timers detached.
 */
#include "platform/appkit/foundation/RunLoop.h"

#include "platform/appkit/foundation/AutoreleasePool.h"
#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSString.h"
#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/ObjectBody.h"
#include "platform/appkit/foundation/RunLoopInternals.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Cocoa
{

// Mode names are compared by their UTF-8 text, so any string with the same text names the same
// mode.
const CFRunLoopMode kCFRunLoopDefaultMode = NSConstantString("kCFRunLoopDefaultMode");
const CFRunLoopMode kCFRunLoopCommonModes = NSConstantString("kCFRunLoopCommonModes");
// The same string object as kCFRunLoopDefaultMode, so both names select one mode.
const CFRunLoopMode NSDefaultRunLoopMode = kCFRunLoopDefaultMode;
const CFRunLoopMode NSModalPanelRunLoopMode = NSConstantString("NSModalPanelRunLoopMode");
const CFRunLoopMode NSEventTrackingRunLoopMode = NSConstantString("NSEventTrackingRunLoopMode");

namespace
{

constexpr TMessage<const char*()> kUTF8String("UTF8String");

// The modes that kCFRunLoopCommonModes stands for; their text matches the constants above, and
// only runs in these modes take queued performs.
const char* const kCommonModes[] = {"kCFRunLoopDefaultMode", "NSModalPanelRunLoopMode",
                                    "NSEventTrackingRunLoopMode"};

std::string ModeName(CFRunLoopMode mode)
{
    // A null mode, or one whose UTF8String answers null, becomes the empty name.
    const char* text = mode ? kUTF8String(mode) : nullptr;
    return text ? text : "";
}

bool IsCommonMode(const std::string& mode)
{
    return std::find(std::begin(kCommonModes), std::end(kCommonModes), mode) != std::end(kCommonModes);
}

struct TimerBody
{
    // For a repeating timer this is moved along its interval grid before each callout; for a
    // one-shot timer it stays at the date it fired.
    CFAbsoluteTime fireDate = 0.0;
    // Zero or negative means one-shot: FireTimers invalidates the timer after its single callout.
    CFTimeInterval interval = 0.0;
    CFRunLoopTimerCallBack callout = nullptr;
    CFRunLoopTimerContext context{};
    bool valid = true;
    // Set while the callout runs, so a nested run inside the callout does not fire the same timer
    // again.
    bool firing = false;
    // The loop the timer was added to (not retained: the loop retains the timer) and its modes there.
    id loop = nullptr;
    std::set<std::string> modes;

    // Balances the context's retain done in CFRunLoopTimerCreate when the timer is disposed.
    ~TimerBody()
    {
        if (context.release && context.info)
        {
            context.release(context.info);
        }
    }

    bool InMode(const std::string& mode) const
    {
        // A timer added to kCFRunLoopCommonModes fires in each of the three modes in kCommonModes,
        // for example in NSModalPanelRunLoopMode, but not in any other mode.
        return modes.count(mode) || (IsCommonMode(mode) && modes.count("kCFRunLoopCommonModes"));
    }
};

struct Perform
{
    id target = nullptr;
    SEL sel = nullptr;
    id arg = nullptr;
    // Signalled once the perform has run or been dropped, so a waiting sender is released in both
    // cases.
    std::shared_ptr<Private::PerformWait> wait;
    // Plain work instead of a message, when set.
    std::function<void()> work;
};

struct LoopBody
{
    // Guards everything below and the timers' bodies while they belong to this loop.
    std::mutex lock;
    std::condition_variable wakeUp;
    id thread = nullptr;
    std::vector<id> timers;
    std::deque<Perform> performs;
    // Nesting depth of Run on this loop; a value of 1 after the increment marks the outermost run.
    int runDepth = 0;
    bool stopRequested = false;
    // A wake-up asked while the loop was not sleeping: its next sleep returns at once.
    bool wakeRequested = false;
    // Set by FinishRunLoop; from then on Post refuses work and CFRunLoopAddTimer refuses timers.
    bool finished = false;
};

using Timer = Private::TObjectBody<TimerBody>;
using Loop = Private::TObjectBody<LoopBody>;

// The NSRunLoop of a thread keeps its CFRunLoop.
struct NSRunLoopBody
{
    id loop = nullptr;

    ~NSRunLoopBody() { Release(loop); }
};

using NSLoop = Private::TObjectBody<NSRunLoopBody>;

Class g_loopClass = nullptr;
Class g_timerClass = nullptr;
Class g_nsRunLoopClass = nullptr;

bool IsTimer(CFRunLoopTimerRef timer)
{
    return timer && IsKindOf(timer, g_timerClass);
}

bool IsLoop(CFRunLoopRef rl)
{
    return rl && IsKindOf(rl, g_loopClass);
}

void Discard(Perform& perform)
{
    // Balances the retains taken in PostPerform; work-only performs carry null target and
    // argument.
    Release(perform.target);
    Release(perform.arg);
    if (perform.wait)
    {
        perform.wait->Signal();
    }
}

// Runs the work queued before the pass began, one at a time: a run nested in one of them (a modal run) goes
// on with the rest from the queue itself, so none waits behind it. True when there was any.
bool RunPerforms(LoopBody& loop)
{
    // The count is taken before running anything, so work posted during the pass waits for the
    // next pass instead of keeping this one going without end.
    size_t count = 0;
    {
        std::lock_guard guard(loop.lock);
        count = loop.performs.size();
    }
    bool ran = false;
    for (size_t i = 0; i < count; ++i)
    {
        Perform perform;
        {
            std::lock_guard guard(loop.lock);
            if (loop.performs.empty())
            {
                break;
            }
            // The lock is dropped before the work runs, so the work can post more work or run the
            // loop nested without blocking on it.
            perform = std::move(loop.performs.front());
            loop.performs.pop_front();
        }
        if (perform.work)
        {
            perform.work();
        }
        else
        {
            Private::SendPerform(perform.target, perform.sel, perform.arg);
        }
        Discard(perform);
        ran = true;
    }
    return ran;
}

// The fire date after `now` on the timer's grid.
CFAbsoluteTime NextFireDate(const TimerBody& timer, CFAbsoluteTime now)
{
    // Example: fireDate 10, interval 2, now 15 gives 12, which is not after now, so the grid step
    // is floor(5 / 2) + 1 = 3 and the result is 10 + 6 = 16.
    CFAbsoluteTime next = timer.fireDate + timer.interval;
    if (next <= now)
    {
        next = timer.fireDate + timer.interval * (std::floor((now - timer.fireDate) / timer.interval) + 1.0);
    }
    return next;
}

// Caller holds the loop's lock; the release drops the loop's own reference, which may be the
// timer's last one.
void RemoveFromLoop(LoopBody& loop, id timer)
{
    auto found = std::find(loop.timers.begin(), loop.timers.end(), timer);
    if (found != loop.timers.end())
    {
        loop.timers.erase(found);
        Timer::Of(timer).loop = nullptr;
        Timer::Of(timer).modes.clear();
        Release(timer);
    }
}

// Fires every timer of the mode that is due, earliest first; each at most once per pass.
void FireTimers(id rl, LoopBody& loop, const std::string& mode)
{
    // One time is used for the whole pass: a timer whose date falls after this point waits for the
    // next pass, even if it is due by the time the others finish.
    CFAbsoluteTime now = CurrentRunLoopClock().Now();
    std::vector<id> due;
    {
        std::lock_guard guard(loop.lock);
        for (id timer : loop.timers)
        {
            TimerBody& body = Timer::Of(timer);
            if (body.valid && !body.firing && body.fireDate <= now && body.InMode(mode))
            {
                // Retained so a callout that invalidates or removes another due timer cannot
                // dispose it while it is still in this list.
                due.push_back(Retain(timer));
            }
        }
        std::sort(due.begin(), due.end(),
                  [](id a, id b) { return Timer::Of(a).fireDate < Timer::Of(b).fireDate; });
    }
    for (id timer : due)
    {
        TimerBody& body = Timer::Of(timer);
        bool fire = false;
        {
            std::lock_guard guard(loop.lock);
            // An earlier callout may have removed, moved or invalidated it.
            fire = body.valid && !body.firing && body.loop == rl && body.fireDate <= now && body.InMode(mode);
            if (fire)
            {
                body.firing = true;
                if (body.interval > 0.0)
                {
                    // The next date is set before the callout, so a new date set by the callout
                    // itself is kept.
                    body.fireDate = NextFireDate(body, now);
                }
            }
        }
        if (fire)
        {
            // Called without the loop's lock, so the callout may add, remove or invalidate timers,
            // post work or run the loop nested.
            body.callout(timer, body.context.info);
            std::lock_guard guard(loop.lock);
            body.firing = false;
            // A one-shot timer is removed only if it is still on this loop; one the callout
            // detached meanwhile is left alone.
            if (!(body.interval > 0.0) && body.loop == rl)
            {
                body.valid = false;
                RemoveFromLoop(loop, timer);
            }
        }
        Release(timer);
    }
}

// Caller holds the loop's lock.
CFAbsoluteTime NextTimerDate(const LoopBody& loop, const std::string& mode, CFAbsoluteTime limit)
{
    // Starting from the limit means a mode with no pending timer sleeps until the deadline.
    CFAbsoluteTime next = limit;
    for (id timer : loop.timers)
    {
        const TimerBody& body = Timer::Of(timer);
        if (body.valid && !body.firing && body.InMode(mode))
        {
            next = std::min(next, body.fireDate);
        }
    }
    return next;
}

// Called after each pass of a main-loop run, with whether that run is the outermost one.
std::atomic<void (*)(bool)> g_mainLoopPassHook{nullptr};
std::atomic<void (*)()> g_mainThreadEndHook{nullptr};
// Set by EndMainRuns; runs on the library's own main thread then call the end hook and count the
// pass as handled.
std::atomic<bool> g_endMainRuns{false};
// Whether the thread that runs the main loop sleeps in it now, waiting for work, a timer or a wake-up: it is
// then in the middle of nothing and holds no lock but the loop's, which it gives up while it sleeps.
std::atomic<bool> g_mainLoopWaits{false};

SInt32 Run(id rl, const std::string& mode, CFTimeInterval seconds, bool returnAfterSourceHandled)
{
    LoopBody& loop = Loop::Of(rl);
    IRunLoopClock& clock = CurrentRunLoopClock();
    // Example: with now 100 and seconds 5 the deadline is 105; with seconds 0 or below it is 100,
    // so the run makes a single pass and times out unless it was stopped.
    CFAbsoluteTime deadline = clock.Now() + (seconds > 0.0 ? std::min(seconds, 1e10) : 0.0);
    bool common = IsCommonMode(mode);
    const bool main = rl == Private::RunLoopOfThread(Private::MainThreadObject());
    bool outermost = false;
    {
        std::lock_guard guard(loop.lock);
        outermost = ++loop.runDepth == 1;
    }
    SInt32 result = kCFRunLoopRunTimedOut;
    for (;;)
    {
        // Objects autoreleased during the pass are released at its end, so a long run does not
        // accumulate them.
        size_t mark = Private::AutoreleaseMark();
        // The library's thread ending counts as work handled: a run that returns after work returns, so the
        // thread's own loop sees the end at once.
        bool ending = main && g_endMainRuns.load(std::memory_order_acquire) && NSMainThreadIsOwn();
        if (ending)
        {
            if (void (*endRuns)() = g_mainThreadEndHook.load(std::memory_order_acquire))
            {
                endRuns();
            }
        }
        // Performs are drained only in common modes; in any other mode queued work waits for a
        // later run in a common mode.
        bool handled = (common && RunPerforms(loop)) || ending;
        FireTimers(rl, loop, mode);
        void (*passHook)(bool) = g_mainLoopPassHook.load(std::memory_order_acquire);
        if (passHook && main)
        {
            passHook(outermost);
        }
        Private::ReleaseAutoreleasedSince(mark);
        if (handled && returnAfterSourceHandled)
        {
            result = kCFRunLoopRunHandledSource;
            break;
        }
        std::unique_lock guard(loop.lock);
        // A stop request is consumed by the run that sees it, so only one nesting level returns
        // for each CFRunLoopStop.
        if (loop.stopRequested)
        {
            loop.stopRequested = false;
            result = kCFRunLoopRunStopped;
            break;
        }
        CFAbsoluteTime now = clock.Now();
        if (now >= deadline)
        {
            result = kCFRunLoopRunTimedOut;
            break;
        }
        // Work queued while the pass ran, or a wake-up asked meanwhile, starts another pass at
        // once instead of sleeping.
        if ((common && !loop.performs.empty()) || loop.wakeRequested)
        {
            loop.wakeRequested = false;
            continue;
        }
        CFAbsoluteTime until = NextTimerDate(loop, mode, deadline);
        // A timer already due, or a clock whose SkipTo answers true for that date, repeats the
        // pass without waiting.
        if (until <= now || clock.SkipTo(until))
        {
            continue;
        }
        // At most a minute per sleep, so a clock changed meanwhile is seen again.
        auto sleep = std::chrono::duration<double>(std::min(until - now, 60.0));
        if (main)
        {
            // The flag is set under the loop's lock, which the wait then gives up, so a reader
            // sees true only while the thread is asleep or just entering the wait.
            g_mainLoopWaits.store(true, std::memory_order_seq_cst);
        }
        loop.wakeUp.wait_for(guard, sleep);
        if (main)
        {
            g_mainLoopWaits.store(false, std::memory_order_seq_cst);
        }
        // Cleared whether the wait timed out or was notified, so an older wake-up does not cut the
        // next sleep short.
        loop.wakeRequested = false;
    }
    std::lock_guard guard(loop.lock);
    // Every way out of the pass loop breaks here, so the depth stays balanced.
    --loop.runDepth;
    return result;
}

CFRunLoopRef CurrentLoop()
{
    return Private::RunLoopOfThread(Private::CurrentThreadObject());
}

id NSRunLoopCurrent(id, SEL)
{
    return Private::NSRunLoopOfThread(Private::CurrentThreadObject());
}

id NSRunLoopMain(id, SEL)
{
    return Private::NSRunLoopOfThread(Private::MainThreadObject());
}

id GetCFRunLoop(id self, SEL)
{
    return NSLoop::Of(self).loop;
}

} // namespace

namespace Private
{

bool MainLoopWaits()
{
    return g_mainLoopWaits.load(std::memory_order_seq_cst);
}

static bool Post(CFRunLoopRef rl, Perform perform);

void SendPerform(id target, SEL sel, id arg)
{
    // A selector with a colon, such as "setValue:", gets the argument; one without, such as "run",
    // is sent with none.
    if (std::strchr(sel_getName(sel), ':'))
    {
        objc_msgSend<void, id>(target, sel, arg);
    }
    else
    {
        objc_msgSend<void>(target, sel);
    }
}

CFRunLoopRef NewRunLoop(id thread)
{
    id rl = class_createInstance(g_loopClass, 0);
    // The thread is stored as given; the loop takes no reference to it here.
    Loop::Of(rl).thread = thread;
    return rl;
}

bool PostPerform(CFRunLoopRef rl, id target, SEL sel, id arg, std::shared_ptr<PerformWait> wait)
{
    // Target and argument are retained for the time the perform sits in the queue; Discard
    // releases them after it runs or is dropped.
    return Post(rl, Perform{Retain(target), sel, Retain(arg), std::move(wait), {}});
}

bool PostWork(CFRunLoopRef rl, std::function<void()> work, std::shared_ptr<PerformWait> wait)
{
    return Post(rl, Perform{nullptr, nullptr, nullptr, std::move(wait), std::move(work)});
}

bool Post(CFRunLoopRef rl, Perform perform)
{
    if (IsLoop(rl))
    {
        LoopBody& loop = Loop::Of(rl);
        std::lock_guard guard(loop.lock);
        if (!loop.finished)
        {
            // Waking every waiter lets a sleeping run start its next pass for the new work.
            loop.performs.push_back(std::move(perform));
            loop.wakeUp.notify_all();
            return true;
        }
    }
    // Work for something that is not a loop, or for a finished loop, is dropped at once and its
    // waiter signalled; the caller learns this from the false result.
    Discard(perform);
    return false;
}

void FinishRunLoop(CFRunLoopRef rl)
{
    LoopBody& loop = Loop::Of(rl);
    std::deque<Perform> dropped;
    std::vector<id> timers;
    {
        std::lock_guard guard(loop.lock);
        loop.finished = true;
        // The queue and timers are taken out under the lock, but released and signalled after it,
        // so dealloc code and waiters never run while the lock is held.
        dropped.swap(loop.performs);
        for (id timer : loop.timers)
        {
            Timer::Of(timer).loop = nullptr;
            Timer::Of(timer).modes.clear();
        }
        timers.swap(loop.timers);
    }
    for (Perform& perform : dropped)
    {
        Discard(perform);
    }
    for (id timer : timers)
    {
        Release(timer);
    }
}

std::vector<TimerSnapshot> SnapshotTimers(CFRunLoopRef rl)
{
    std::vector<TimerSnapshot> timers;
    if (!IsLoop(rl))
    {
        return timers;
    }
    LoopBody& loop = Loop::Of(rl);
    std::lock_guard guard(loop.lock);
    for (id timer : loop.timers)
    {
        const TimerBody& body = Timer::Of(timer);
        timers.push_back({timer, body.interval, body.fireDate, {body.modes.begin(), body.modes.end()}});
    }
    // Sorted by next fire date, earliest first, independent of the order the timers were added in.
    std::sort(timers.begin(), timers.end(),
              [](const TimerSnapshot& a, const TimerSnapshot& b) { return a.nextFireDate < b.nextFireDate; });
    return timers;
}

size_t PendingPerformCount(CFRunLoopRef rl)
{
    if (!IsLoop(rl))
    {
        return 0;
    }
    LoopBody& loop = Loop::Of(rl);
    std::lock_guard guard(loop.lock);
    return loop.performs.size();
}

id NewNSRunLoop(CFRunLoopRef rl)
{
    id loop = class_createInstance(g_nsRunLoopClass, 0);
    // The NSRunLoop keeps its CFRunLoop alive; NSRunLoopBody's destructor releases it.
    NSLoop::Of(loop).loop = Retain(rl);
    return loop;
}

void SetMainLoopPassHook(void (*hook)(bool outermost))
{
    g_mainLoopPassHook.store(hook, std::memory_order_release);
}

void SetMainThreadEndHook(void (*hook)())
{
    g_mainThreadEndHook.store(hook, std::memory_order_release);
}

void EndMainRuns(bool end)
{
    g_endMainRuns.store(end, std::memory_order_release);
    if (end)
    {
        // Wakes the main loop so a sleeping run sees the flag on its next pass instead of after
        // its sleep.
        CFRunLoopWakeUp(CFRunLoopGetMain());
    }
}

// CFRetain, CFRelease and CFGetRetainCount of the graphics stand-in hand the runtime's objects here.
static bool HandleRuntimeObject(CFTypeRef object, int delta, CFIndex* retainCount)
{
    if (!IsRuntimeObject(object))
    {
        // False hands anything that is not a runtime object back to the caller's own handling.
        return false;
    }
    id obj = const_cast<id>(static_cast<const objc_object*>(object));
    // A positive delta retains, a negative one releases, and zero only reports the retain count
    // when a place for it is given.
    if (delta > 0)
    {
        Retain(obj);
    }
    else if (delta < 0)
    {
        Release(obj);
    }
    else if (retainCount)
    {
        constexpr TMessage<uintptr_t()> kRetainCount("retainCount");
        *retainCount = static_cast<CFIndex>(kRetainCount(obj));
    }
    return true;
}

void InstallRunLoop()
{
    CFSetForeignObjectHandler(HandleRuntimeObject);
    Class loop = Loop::Define(NSObjectClass(), "CFRunLoop");
    objc_registerClassPair(loop);
    Class timer = Timer::Define(NSObjectClass(), "CFRunLoopTimer");
    objc_registerClassPair(timer);
    Class nsRunLoop = NSLoop::Define(NSObjectClass(), "NSRunLoop");
    AddClassMethod(nsRunLoop, "currentRunLoop", NSRunLoopCurrent, "@@:");
    AddClassMethod(nsRunLoop, "mainRunLoop", NSRunLoopMain, "@@:");
    AddMethod(nsRunLoop, "getCFRunLoop", GetCFRunLoop, "^{__CFRunLoop=}@:");
    objc_registerClassPair(nsRunLoop);
    // The class globals are set only after all three classes are registered.
    g_loopClass = loop;
    g_timerClass = timer;
    g_nsRunLoopClass = nsRunLoop;
}

} // namespace Private

CFRunLoopRef CFRunLoopGetCurrent()
{
    return CurrentLoop();
}

CFRunLoopRef CFRunLoopGetMain()
{
    return Private::RunLoopOfThread(Private::MainThreadObject());
}

SInt32 CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled)
{
    // A null mode or a NaN duration runs nothing and answers kCFRunLoopRunFinished.
    if (!mode || std::isnan(seconds))
    {
        return kCFRunLoopRunFinished;
    }
    return Run(CurrentLoop(), ModeName(mode), seconds, returnAfterSourceHandled != 0);
}

void CFRunLoopRun()
{
    // Each run lasts up to 1e10 seconds; the loop repeats only on timeouts, so a stop or a
    // finished answer ends it.
    while (CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1e10, false) == kCFRunLoopRunTimedOut)
    {
    }
}

namespace
{

void WakeUp(CFRunLoopRef rl, bool stop)
{
    if (!IsLoop(rl))
    {
        return;
    }
    LoopBody& loop = Loop::Of(rl);
    std::lock_guard guard(loop.lock);
    // A stop already asked stays asked until a run consumes it; a plain wake-up never clears it.
    loop.stopRequested = loop.stopRequested || stop;
    // Recorded as well as notified, so a wake-up sent while the loop is not sleeping still cuts
    // its next sleep short.
    loop.wakeRequested = true;
    loop.wakeUp.notify_all();
}

} // namespace

void CFRunLoopStop(CFRunLoopRef rl)
{
    WakeUp(rl, true);
}

void CFRunLoopWakeUp(CFRunLoopRef rl)
{
    WakeUp(rl, false);
}

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                       CFOptionFlags, CFIndex, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context)
{
    Private::InstallBuiltinClasses();
    // Without a callout no timer is made and null is returned.
    if (!callout)
    {
        return nullptr;
    }
    id timer = class_createInstance(g_timerClass, 0);
    TimerBody& body = Timer::Of(timer);
    // A NaN fire date means now; a NaN interval makes the timer one-shot.
    body.fireDate = std::isnan(fireDate) ? CurrentRunLoopClock().Now() : fireDate;
    body.interval = std::isnan(interval) ? 0.0 : interval;
    body.callout = callout;
    if (context)
    {
        body.context = *context;
        if (body.context.retain && body.context.info)
        {
            // The context's retain result replaces the info, and the destructor releases that
            // value.
            body.context.info = const_cast<void*>(body.context.retain(body.context.info));
        }
    }
    return timer;
}

void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode)
{
    if (!IsLoop(rl) || !IsTimer(timer) || !mode)
    {
        return;
    }
    LoopBody& loop = Loop::Of(rl);
    TimerBody& body = Timer::Of(timer);
    std::lock_guard guard(loop.lock);
    // A timer belongs to at most one loop: adding it to another loop, or adding an invalidated
    // timer or one to a finished loop, does nothing.
    if (!body.valid || loop.finished || (body.loop && body.loop != rl))
    {
        return;
    }
    // Only the first add retains the timer and lists it; later adds on the same loop just add
    // modes.
    if (!body.loop)
    {
        body.loop = rl;
        loop.timers.push_back(Retain(timer));
    }
    body.modes.insert(ModeName(mode));
    // A sleeping run recomputes its wait, since the new timer may fall due before it would wake.
    loop.wakeUp.notify_all();
}

void CFRunLoopRemoveTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode)
{
    if (!IsLoop(rl) || !IsTimer(timer) || !mode)
    {
        return;
    }
    LoopBody& loop = Loop::Of(rl);
    TimerBody& body = Timer::Of(timer);
    std::unique_lock guard(loop.lock);
    if (body.loop != rl)
    {
        return;
    }
    body.modes.erase(ModeName(mode));
    // The timer stays on the loop while any mode remains; removing its last mode detaches it.
    if (body.modes.empty())
    {
        // The loop's reference may be the last one: dealloc runs after the lock is released.
        Retain(timer);
        RemoveFromLoop(loop, timer);
        guard.unlock();
        Release(timer);
    }
}

Boolean CFRunLoopContainsTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFRunLoopMode mode)
{
    if (!IsLoop(rl) || !IsTimer(timer) || !mode)
    {
        return 0;
    }
    LoopBody& loop = Loop::Of(rl);
    std::lock_guard guard(loop.lock);
    const TimerBody& body = Timer::Of(timer);
    // Membership through kCFRunLoopCommonModes counts, so a timer added there is found for each of
    // the three common modes.
    return body.loop == rl && body.InMode(ModeName(mode)) ? 1 : 0;
}

void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer)
{
    if (!IsTimer(timer))
    {
        return;
    }
    TimerBody& body = Timer::Of(timer);
    // The loop a timer belongs to changes only under that loop's lock; without a loop only its owner touches
    // it.
    Retain(timer);
    for (;;)
    {
        // The loop is read without its lock, so it is checked again once locked; if it changed
        // meanwhile the loop is read again.
        id rl = body.loop;
        if (!rl)
        {
            body.valid = false;
            break;
        }
        LoopBody& loop = Loop::Of(rl);
        std::lock_guard guard(loop.lock);
        if (body.loop != rl)
        {
            continue;
        }
        body.valid = false;
        RemoveFromLoop(loop, timer);
        break;
    }
    Release(timer);
}

Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer)
{
    return IsTimer(timer) && Timer::Of(timer).valid ? 1 : 0;
}

CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer)
{
    // A non-timer answers 0.
    return IsTimer(timer) ? Timer::Of(timer).fireDate : 0.0;
}

void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate)
{
    if (!IsTimer(timer) || std::isnan(fireDate))
    {
        return;
    }
    TimerBody& body = Timer::Of(timer);
    id rl = body.loop;
    if (!rl)
    {
        // A timer on no loop is changed without a lock, as only its owner touches it then.
        body.fireDate = fireDate;
        return;
    }
    LoopBody& loop = Loop::Of(rl);
    std::lock_guard guard(loop.lock);
    body.fireDate = fireDate;
    // Wakes a sleeping run so it recomputes its wait for the new date.
    loop.wakeUp.notify_all();
}

CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer)
{
    // A non-timer answers 0, the same as a one-shot timer.
    return IsTimer(timer) ? Timer::Of(timer).interval : 0.0;
}

Class NSRunLoopClass()
{
    // Installs the built-in classes on first use, so the class is registered before it is
    // returned.
    Private::InstallBuiltinClasses();
    return g_nsRunLoopClass;
}

} // namespace Cocoa
