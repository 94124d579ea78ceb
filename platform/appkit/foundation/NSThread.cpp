#include "platform/appkit/foundation/NSThread.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/ObjectBody.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/foundation/ThreadState.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Cocoa
{

namespace
{

struct ThreadBody
{
    bool isMain = false;
    std::atomic<bool> finished{false};
    id runLoop = nullptr;
    std::once_flag nsRunLoopOnce;
    id nsRunLoop = nullptr;

    ~ThreadBody()
    {
        Release(nsRunLoop);
        Release(runLoop);
    }
};

using Thread = Private::TObjectBody<ThreadBody>;

Class g_threadClass = nullptr;

id NewThread(bool isMain)
{
    id thread = class_createInstance(g_threadClass, 0);
    Thread::Of(thread).isMain = isMain;
    Thread::Of(thread).runLoop = Private::NewRunLoop(thread);
    return thread;
}

// Counts the forks this process is the child of; each child's own count is one more than its parent's had.
std::atomic<unsigned long> g_forkGeneration{0};
// The thread that runs the main loop now: 0 for the process's first thread, else one made main.
std::atomic<long> g_mainLoopThread{0};
// Whether, at the fork this process came from, the main loop ran nowhere or slept waiting for work: nothing
// it owns was then halfway changed.
std::atomic<bool> g_mainLoopIdleAtFork{true};

bool OwnMainThreadRuns();

// A child after fork has the forking thread alone, and none of the threads the parent's state names: only
// atomics are touched here (async-signal-safe); what the library holds is made afresh on its next use.
void ForkedChild()
{
    g_mainLoopIdleAtFork.store(!OwnMainThreadRuns() || Private::MainLoopWaits(), std::memory_order_release);
    g_forkGeneration.fetch_add(1, std::memory_order_acq_rel);
    g_mainLoopThread.store(0, std::memory_order_release);
}

[[maybe_unused]] const int g_forkWatch = pthread_atfork(nullptr, nullptr, ForkedChild);

long ThisThreadId()
{
    // The forking thread goes on in the child under another id.
    thread_local long tid = 0;
    thread_local unsigned long generation = 0;
    const unsigned long now = g_forkGeneration.load(std::memory_order_acquire);
    if (tid == 0 || generation != now)
    {
        tid = syscall(SYS_gettid);
        generation = now;
    }
    return tid;
}

bool IsFirstThread()
{
    return ThisThreadId() == static_cast<long>(getpid());
}

// Whether this thread was ever made main: it then shares the main thread's NSThread (and loop) for good.
thread_local bool t_madeMain = false;

id CurrentThread(id, SEL)
{
    return Private::CurrentThreadObject();
}

id MainThread(id, SEL)
{
    return Private::MainThreadObject();
}

// A thread sharing the main thread without running its loop now is not the main thread: work for the main
// thread does not run there.
BOOL ClassIsMainThread(id, SEL)
{
    const bool sharesMain = Private::CurrentThreadObject() == Private::MainThreadObject();
    return sharesMain && Private::RunsMainLoop() ? YES : NO;
}

BOOL IsMainThread(id self, SEL)
{
    return Thread::Of(self).isMain ? YES : NO;
}

BOOL IsFinished(id self, SEL)
{
    return Thread::Of(self).finished.load(std::memory_order_acquire) ? YES : NO;
}

// Waiting on the target thread itself runs the message at once; otherwise it is queued on the thread's run
// loop (common modes) and, when waiting, the caller blocks until it ran or the thread ended. A target that is
// not an NSThread, or one that has ended, gets nothing.
void PerformOnThread(id self, SEL, SEL sel, id thread, id arg, BOOL wait)
{
    if (!sel || !IsKindOf(thread, g_threadClass))
    {
        return;
    }
    const bool own = thread == Private::CurrentThreadObject();
    const bool main = thread == Private::MainThreadObject();
    // The thread that runs the main loop runs the main thread's work, even once its own state has gone
    // (static destructors on the first thread at exit).
    if (wait && (main ? Private::RunsMainLoop() : own))
    {
        Private::SendPerform(self, sel, arg);
        return;
    }
    auto waiter = wait ? std::make_shared<Private::PerformWait>() : nullptr;
    Private::PostPerform(Thread::Of(thread).runLoop, self, sel, arg, waiter);
    if (!waiter)
    {
        return;
    }
    if (own && main)
    {
        // A thread that shares the main thread but does not run its loop now: the loop's thread runs the
        // work, unless the loop comes back to this thread meanwhile, which then runs it itself.
        while (!waiter->WaitFor(std::chrono::milliseconds(10)))
        {
            if (Private::RunsMainLoop())
            {
                CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, true);
            }
        }
        return;
    }
    waiter->Wait();
}

void PerformOnMainThread(id self, SEL cmd, SEL sel, id arg, BOOL wait)
{
    PerformOnThread(self, cmd, sel, Private::MainThreadObject(), arg, wait);
}

} // namespace

namespace Private
{

id CurrentThreadObject()
{
    ThreadState& state = ThisThreadState();
    if (state.ending)
    {
        return state.thread;
    }
    InstallBuiltinClasses();
    if (t_madeMain && !IsFirstThread())
    {
        // Borrowed, never the thread's own: its end does not finish the main loop.
        return MainThreadObject();
    }
    if (state.thread && Thread::Of(state.thread).isMain && state.thread != MainThreadObject())
    {
        // The main thread of the process this one was forked from: left to that process, never released.
        state.thread = nullptr;
    }
    if (!state.thread)
    {
        state.thread = IsFirstThread() ? MainThreadObject() : NewThread(false);
    }
    return state.thread;
}

void MakeCurrentThreadMain()
{
    t_madeMain = true;
    g_mainLoopThread.store(IsFirstThread() ? 0 : ThisThreadId(), std::memory_order_release);
}

void ReturnMainLoopToFirstThread()
{
    g_mainLoopThread.store(0, std::memory_order_release);
}

bool RunsMainLoop()
{
    const long runner = g_mainLoopThread.load(std::memory_order_acquire);
    return runner != 0 ? ThisThreadId() == runner : IsFirstThread();
}

namespace
{

// Plain pointers, never destroyed themselves: the state stays reachable while it is torn down, and code that
// runs after that (static destructors on the main thread at exit) gets a fresh state that is never torn down.
thread_local ThreadState* t_state = nullptr;
thread_local bool t_tornDown = false;

struct ThreadStateOwner
{
    ~ThreadStateOwner()
    {
        // The process's first thread ends with the process (a host returning from main or calling exit
        // there): the library's own main thread ends first, its runs cancelled, while every static object
        // that it uses is still there (they go only after the first thread's thread-local objects).
        if (IsFirstThread())
        {
            EndOwnMainThread();
        }
        delete t_state;
        t_state = nullptr;
        t_tornDown = true;
    }
};

} // namespace

ThreadState& ThisThreadState()
{
    if (!t_state)
    {
        t_state = new ThreadState;
        if (t_tornDown)
        {
            t_state->ending = true;
        }
        else
        {
            thread_local ThreadStateOwner owner;
            (void)owner;
        }
    }
    return *t_state;
}

ThreadState::~ThreadState()
{
    ending = true;
    // The main thread outlives the process's first thread: the library's own main thread may run its loop,
    // and the runs nested there end only through that loop.
    if (thread && !Thread::Of(thread).isMain)
    {
        Thread::Of(thread).finished.store(true, std::memory_order_release);
        FinishRunLoop(Thread::Of(thread).runLoop);
    }
    ReleaseAutoreleasedSince(0);
    id ended = thread;
    thread = nullptr;
    Release(ended);
    ReleaseAutoreleasedSince(0);
}

void ThreadState::ReleaseAutoreleasedSince(size_t mark)
{
    // A dealloc may autorelease more objects: take them in turn.
    while (autoreleased.size() > mark)
    {
        id obj = autoreleased.back();
        autoreleased.pop_back();
        Release(obj);
    }
}

unsigned long ForkGeneration()
{
    return g_forkGeneration.load(std::memory_order_acquire);
}

id MainThreadObject()
{
    InstallBuiltinClasses();
    // One per process: a forked child's inherited one (its loop's lock and waiters are the parent's threads')
    // is left alone, never destroyed, and a new one made.
    struct MainOfProcess
    {
        id thread;
        unsigned long generation;
        MainOfProcess* inherited; // the parent process's, kept as it was
    };
    static std::atomic<MainOfProcess*> current{nullptr};
    const unsigned long generation = ForkGeneration();
    MainOfProcess* main = current.load(std::memory_order_acquire);
    while (!main || main->generation != generation)
    {
        id thread = NewThread(true);
        thread->retainCount.store(kImmortalCount, std::memory_order_relaxed);
        auto* made = new MainOfProcess{thread, generation, main};
        if (current.compare_exchange_strong(main, made, std::memory_order_acq_rel))
        {
            return thread;
        }
        // Another thread made it first: this one was never seen.
        thread->retainCount.store(1, std::memory_order_relaxed);
        Release(thread);
        delete made;
    }
    return main->thread;
}

CFRunLoopRef RunLoopOfThread(id thread)
{
    return thread ? Thread::Of(thread).runLoop : nullptr;
}

id NSRunLoopOfThread(id thread)
{
    if (!thread)
    {
        return nullptr;
    }
    ThreadBody& body = Thread::Of(thread);
    std::call_once(body.nsRunLoopOnce, [&] { body.nsRunLoop = NewNSRunLoop(body.runLoop); });
    return body.nsRunLoop;
}

void InstallNSThread()
{
    Class cls = Thread::Define(NSObjectClass(), "NSThread");
    AddClassMethod(cls, "currentThread", CurrentThread, "@@:");
    AddClassMethod(cls, "mainThread", MainThread, "@@:");
    AddClassMethod(cls, "isMainThread", ClassIsMainThread, "c@:");
    AddMethod(cls, "isMainThread", IsMainThread, "c@:");
    AddMethod(cls, "isFinished", IsFinished, "c@:");
    objc_registerClassPair(cls);
    AddMethod(NSObjectClass(), "performSelector:onThread:withObject:waitUntilDone:", PerformOnThread,
              "v@::@@c");
    AddMethod(NSObjectClass(), "performSelectorOnMainThread:withObject:waitUntilDone:", PerformOnMainThread,
              "v@::@c");
    g_threadClass = cls;
}

} // namespace Private

Class NSThreadClass()
{
    Private::InstallBuiltinClasses();
    return g_threadClass;
}

} // namespace Cocoa

namespace Cocoa
{

namespace
{

// The library's own main thread. Its state lives for the whole process (a host may still call in while static
// objects go); an exit handler and the unloader below end the thread itself. Host threads may start and stop
// it at the same time: a start or a stop under way is finished before anyone goes on, so there is never more
// than one such thread. A forked child gets a state of its own: the one it inherited names a thread that does
// not run there, and its lock and condition may be held or waited on by the parent's threads, so it is left
// untouched, never destroyed.
enum class OwnState
{
    Stopped,
    Starting, // made, not yet taking work
    Running,
    Stopping, // takes no more work, its end not yet joined
};

struct OwnMainThread
{
    std::mutex lock;
    std::condition_variable changed;
    int users = 0;
    std::atomic<OwnState> state{OwnState::Stopped}; // written under the lock; read without it at a fork
    bool quit = false;
    // Work handed over while the thread is stopped runs on the caller's thread: one such run at a time, and
    // no start meanwhile, so that it never runs beside the thread or another such run.
    bool inlineRun = false;
    // Once the process exits the thread never starts again, and handed-over work no longer runs: the static
    // objects it would use are going.
    bool exiting = false;
    std::thread thread;
    unsigned long generation = 0;
    OwnMainThread* inherited = nullptr; // the parent process's, kept as it was
};

// The state of this process's thread; a plain pointer, so that a fork handler may read it.
std::atomic<OwnMainThread*> g_own{nullptr};

OwnMainThread& Own()
{
    const unsigned long generation = Private::ForkGeneration();
    OwnMainThread* own = g_own.load(std::memory_order_acquire);
    while (!own || own->generation != generation)
    {
        auto* made = new OwnMainThread;
        made->generation = generation;
        made->inherited = own;
        if (g_own.compare_exchange_strong(own, made, std::memory_order_acq_rel))
        {
            return *made;
        }
        delete made;
    }
    return *own;
}

// Whether the library's thread of this process runs (or is starting or stopping): read at a fork, without
// the lock, of which the forking thread holds nothing.
bool OwnMainThreadRuns()
{
    const OwnMainThread* own = g_own.load(std::memory_order_acquire);
    return own != nullptr && own->generation == Private::ForkGeneration() && own->state != OwnState::Stopped;
}

void StopForExit();

// exit() runs its handlers and the static destructors newest first, on whichever thread called it. The
// handler that ends the thread is registered once in the process, when the thread first starts (a forked
// child inherits it with the rest of the exit list, and it then ends the child's thread). The static objects
// the library makes later are destroyed before it runs: a plug-in library therefore has every destructor it
// registers end the thread first (NSMainThreadEndForExit), so that none goes while the thread may use it.
// Caller holds the lock.
void RegisterExitStop()
{
    static const bool registered = std::atexit(StopForExit) == 0;
    (void)registered;
}

thread_local bool t_ownMain = false;
// Whether the calling thread runs handed-over work in the thread's stead now.
thread_local bool t_inlineRun = false;
std::atomic<void (*)(Private::OwnMainThreadStep)> g_stepHook{nullptr};

void ReportStep(Private::OwnMainThreadStep step)
{
    if (void (*hook)(Private::OwnMainThreadStep) = g_stepHook.load(std::memory_order_acquire))
    {
        hook(step);
    }
}

void OwnMainLoop()
{
    OwnMainThread& own = Own();
    t_ownMain = true;
    Private::MakeCurrentThreadMain();
    ReportStep(Private::OwnMainThreadStep::Starting);
    {
        std::lock_guard guard(own.lock);
        own.state = OwnState::Running;
    }
    own.changed.notify_all();
    CFRunLoopRef loop = CFRunLoopGetMain();
    for (;;)
    {
        {
            std::lock_guard guard(own.lock);
            // No work is accepted once quitting: what was queued before runs below.
            if (own.quit && Private::PendingPerformCount(loop) == 0)
            {
                break;
            }
        }
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.25, true);
    }
    Private::ReturnMainLoopToFirstThread();
}

// Caller holds the lock; the thread is stopped.
void StartOwnMainThread(OwnMainThread& own)
{
    own.state = OwnState::Starting;
    own.quit = false;
    RegisterExitStop();
    own.thread = std::thread(OwnMainLoop);
}

// Caller holds the lock (released meanwhile); the thread runs.
void StopOwnMainThread(std::unique_lock<std::mutex>& guard)
{
    OwnMainThread& own = Own();
    own.state = OwnState::Stopping;
    own.quit = true;
    std::thread thread = std::move(own.thread);
    guard.unlock();
    ReportStep(Private::OwnMainThreadStep::Stopping);
    // Whatever runs nested there (or starts meanwhile) ends as cancelled, so that the loop can return: asked
    // of every pass of the loop, never queued as work that a finished loop would drop.
    Private::EndMainRuns(true);
    thread.join();
    Private::EndMainRuns(false);
    guard.lock();
    own.quit = false;
    own.state = OwnState::Stopped;
    own.changed.notify_all();
}

// Caller holds the lock: waits until no start or stop is under way.
void WaitWhileChanging(OwnMainThread& own, std::unique_lock<std::mutex>& guard)
{
    own.changed.wait(guard, [&] { return own.state == OwnState::Running || own.state == OwnState::Stopped; });
}

// A library unloaded (or a process ending) while editors are still open ends the thread first: its code is
// about to go.
struct OwnMainThreadUnloader
{
    ~OwnMainThreadUnloader() { Private::EndOwnMainThread(); }
} g_unloader;

// The process exits, from whichever thread: the thread ends now, while what it uses is still there; a run
// of handed-over work on a host thread is finished first; from here on host calls answer without running.
void StopForExit()
{
    if (t_ownMain)
    {
        return;
    }
    OwnMainThread& own = Own();
    std::unique_lock guard(own.lock);
    own.exiting = true;
    // A host that exits from inside work run on its own thread (a callback it got from there) waits for no
    // run but its own.
    own.changed.wait(guard,
                     [&]
                     {
                         return (!own.inlineRun || t_inlineRun) &&
                                (own.state == OwnState::Running || own.state == OwnState::Stopped);
                     });
    if (own.state == OwnState::Running)
    {
        own.users = 0;
        StopOwnMainThread(guard);
    }
}

} // namespace

void NSMainThreadAcquire()
{
    if (t_ownMain)
    {
        return;
    }
    OwnMainThread& own = Own();
    std::unique_lock guard(own.lock);
    ++own.users;
    bool starter = false;
    while (own.state != OwnState::Running && !own.exiting)
    {
        if (own.state == OwnState::Stopped && (!own.inlineRun || t_inlineRun))
        {
            StartOwnMainThread(own);
            starter = true;
            continue;
        }
        if (!starter)
        {
            ReportStep(Private::OwnMainThreadStep::AcquireWaits);
        }
        own.changed.wait(guard);
    }
}

void NSMainThreadRelease()
{
    if (t_ownMain)
    {
        return;
    }
    OwnMainThread& own = Own();
    std::unique_lock guard(own.lock);
    if (own.users == 0 || --own.users > 0 || own.state != OwnState::Running)
    {
        return;
    }
    StopOwnMainThread(guard);
}

void NSMainThreadRun(const std::function<bool()>& work)
{
    OwnMainThread& own = Own();
    for (;;)
    {
        auto wait = std::make_shared<Private::PerformWait>();
        bool done = false;
        {
            if (t_ownMain || t_inlineRun)
            {
                work();
                return;
            }
            std::unique_lock guard(own.lock);
            own.changed.wait(guard,
                             [&] {
                                 return own.state == OwnState::Running ||
                                        (own.state == OwnState::Stopped && !own.inlineRun);
                             });
            if (own.state == OwnState::Stopped && own.exiting)
            {
                return;
            }
            if (own.state == OwnState::Stopped)
            {
                own.inlineRun = true;
                guard.unlock();
                // Work run inline that cannot finish yet has no later pass to wait for here.
                t_inlineRun = true;
                work();
                t_inlineRun = false;
                guard.lock();
                own.inlineRun = false;
                own.changed.notify_all();
                return;
            }
            Private::PostWork(
                CFRunLoopGetMain(), [&work, &done] { done = work(); }, wait);
        }
        wait->Wait();
        if (done)
        {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool NSMainThreadIsOwn()
{
    return t_ownMain;
}

void NSMainThreadEndForExit()
{
    // A process that never started the thread has none to end.
    const OwnMainThread* own = g_own.load(std::memory_order_acquire);
    if (own != nullptr && own->generation == Private::ForkGeneration())
    {
        StopForExit();
    }
}

bool NSProcessIsForkedChild()
{
    return Private::ForkGeneration() != 0;
}

bool NSMainThreadWasIdleAtFork()
{
    return Private::ForkGeneration() == 0 || g_mainLoopIdleAtFork.load(std::memory_order_acquire);
}

namespace Private
{

void EndOwnMainThread()
{
    if (t_ownMain)
    {
        return;
    }
    OwnMainThread& own = Own();
    std::unique_lock guard(own.lock);
    WaitWhileChanging(own, guard);
    if (own.state == OwnState::Running)
    {
        own.users = 0;
        StopOwnMainThread(guard);
    }
}

void SetOwnMainThreadStepHook(void (*hook)(OwnMainThreadStep))
{
    g_stepHook.store(hook, std::memory_order_release);
}

} // namespace Private

} // namespace Cocoa
