#pragma once

#include "platform/appkit/foundation/RunLoop.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Provides: what NSThread and the run loop share: a thread's loop, posting work to it, and ending it.

namespace Cocoa::Private
{

// Lets a poster wait until its work has run or has been discarded.
struct PerformWait
{
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;

    void Signal()
    {
        std::lock_guard guard(lock);
        done = true;
        doneSignal.notify_all();
    }
    void Wait()
    {
        std::unique_lock guard(lock);
        doneSignal.wait(guard, [this] { return done; });
    }
    // True when signalled within the time.
    template <class Duration> bool WaitFor(Duration time)
    {
        std::unique_lock guard(lock);
        return doneSignal.wait_for(guard, time, [this] { return done; });
    }
};

// [target sel:arg], or [target sel] for a selector without an argument (the object is then not passed).
void SendPerform(id target, SEL sel, id arg);
// A new loop (retained) owned by the thread object (not retained by the loop).
CFRunLoopRef NewRunLoop(id thread);
// Queues [target sel:arg] on the loop, holding target and arg until it ran; wait (may be null) is signalled
// after it ran or when it is discarded. False, with wait signalled, when the loop's thread has ended.
bool PostPerform(CFRunLoopRef rl, id target, SEL sel, id arg, std::shared_ptr<PerformWait> wait);
// Queues plain work on the loop (common modes), as PostPerform does.
bool PostWork(CFRunLoopRef rl, std::function<void()> work, std::shared_ptr<PerformWait> wait);
// The loop's thread ends: queued work is discarded (its waiters released) and no more is accepted.
void FinishRunLoop(CFRunLoopRef rl);

// What a loop holds, for tests: its timers (with their interval, next fire date and modes, earliest first)
// and the number of posts not yet run.
struct TimerSnapshot
{
    CFRunLoopTimerRef timer;
    CFTimeInterval interval;
    CFAbsoluteTime nextFireDate;
    std::vector<std::string> modes;
};
std::vector<TimerSnapshot> SnapshotTimers(CFRunLoopRef rl);
size_t PendingPerformCount(CFRunLoopRef rl);

// How many forks lie between this process and the one that loaded the library: what the library made in
// a parent process is its parent's, never touched by a forked child, which makes its own afresh.
unsigned long ForkGeneration();
// Whether the thread that runs the main loop is asleep in it now, waiting for something to do.
bool MainLoopWaits();
// The calling thread's NSThread (made on first use) and the main thread's; both not retained for the caller.
id CurrentThreadObject();
id MainThreadObject();
// A thread made main shares the main NSThread with the process's first thread (objects either makes bind to
// the main loop) and runs the main loop (events, drawing, work posted to the main thread) until the loop
// returns to the first thread. A sharing thread that does not run the loop posts its waiting work there
// instead of running it inline. The library's own main thread (NSThread.h) is made main this way.
void MakeCurrentThreadMain();
void ReturnMainLoopToFirstThread();
// Whether the calling thread runs the main loop now.
bool RunsMainLoop();
// Work that ends every nested run of the main thread as cancelled (set once, by the window classes). While
// the library's own main thread ends, that thread does it at every pass of every run of the main loop, in any
// mode, so that a run open there, or one started meanwhile, returns; unlike posted work, the request is never
// dropped and waits behind nothing. EndMainRuns(true) asks for it (and wakes the loop), false withdraws it.
void SetMainThreadEndHook(void (*hook)());
void EndMainRuns(bool end);
// Ends the library's own main thread now, whoever holds it (the library is being unloaded), after a start or
// stop under way has finished; nothing when it does not run or on that thread itself.
void EndOwnMainThread();
// Steps of the library's own main thread, reported to a hook so that tests can order other threads around
// them: Starting on the new thread before it takes work; Stopping on the stopping thread before it waits for
// the thread's end; AcquireWaits when an acquirer finds a start or a stop under way and waits for it
// (reported under the thread's lock: the hook must not wait there).
enum class OwnMainThreadStep
{
    Starting,
    Stopping,
    AcquireWaits,
};
void SetOwnMainThreadStepHook(void (*hook)(OwnMainThreadStep));
CFRunLoopRef RunLoopOfThread(id thread);
id NSRunLoopOfThread(id thread);
// A new NSRunLoop (retained) for the loop.
id NewNSRunLoop(CFRunLoopRef rl);

// Work the main thread's loop does at the end of each pass, after posted work and timers, in every mode (the
// window system's display pass); told whether the run is the outermost, with none nested in work. Set once.
void SetMainLoopPassHook(void (*hook)(bool outermost));

} // namespace Cocoa::Private
