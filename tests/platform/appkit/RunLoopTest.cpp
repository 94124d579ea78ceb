/*
 * Tests the run loop against a fake clock: timers and the modes they fire in, the autorelease pool
 * drained by each loop pass, one loop per thread, handing the main loop to another thread and
 * back, and performs posted to other threads. RunLoopTimerTest makes repeating timers whose
 * context points at a FireLog, so LogFire records each fire as fake seconds since kStart. TearDown
 * invalidates and releases every timer in m_timers, so tests that create a timer themselves push
 * it there unless the timer's own callout releases it. The tests expect each timed run to move the
 * fake clock forward by the run's length, or up to the moment it stopped.
 */
#include "platform/appkit/foundation/RunLoop.h"
#include "tests/platform/appkit/CountedClass.h"

#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/runtime/Message.h"
#include "platform/appkit/testing/FakeClock.h"
#include "platform/appkit/testing/MessageRecorder.h"
#include "platform/appkit/testing/RunLoopInspector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Cocoa;
using Cocoa::Testing::CFakeClock;
using Cocoa::Testing::CMessageRecorder;
using Cocoa::Testing::PendingPosts;
using Cocoa::Testing::TimersOf;

namespace
{

// Fire times of one timer, in fake seconds since the clock's start.
struct FireLog
{
    // Set by AddTimer, and LogFire reads it on every fire, so a FireLog only works with timers
    // made through AddTimer.
    CFakeClock* clock = nullptr;
    std::vector<double> times;
};

// The fixture's fake clock starts here, and fire times are logged relative to it: a fire at
// 1000.05 is logged as 0.05.
constexpr double kStart = 1000.0;

// Timer callout: info is the FireLog passed in the timer's context.
void LogFire(CFRunLoopTimerRef, void* info)
{
    auto* log = static_cast<FireLog*>(info);
    log->times.push_back(log->clock->Now() - kStart);
}

class RunLoopTimerTest : public ::testing::Test
{
protected:
    // A repeating timer as the widgets make them: first fire one interval from now, in the default mode.
    CFRunLoopTimerRef AddTimer(double interval, FireLog& log, CFRunLoopMode mode = kCFRunLoopDefaultMode)
    {
        log.clock = &m_clock;
        // No retain or release callbacks, so the timer holds a bare pointer to the log and the log
        // has to stay alive while the timer can fire.
        CFRunLoopTimerContext context{0, &log, nullptr, nullptr, nullptr};
        // First fire one interval after the fake now, then every interval: at 1000 with an
        // interval of 0.05 the first fire is at 1000.05.
        CFRunLoopTimerRef timer = CFRunLoopTimerCreate(
            kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + interval, interval, 0, 0, LogFire, &context);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, mode);
        // Kept so that TearDown drops the reference this create call returned.
        m_timers.push_back(timer);
        return timer;
    }

    void TearDown() override
    {
        for (CFRunLoopTimerRef timer : m_timers)
        {
            // Invalidating takes the timer out of every mode of the loop before the creator's
            // reference is released.
            CFRunLoopTimerInvalidate(timer);
            CFRelease(timer);
        }
    }

    static void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        // ASSERT, not EXPECT, so the loop below never indexes past the shorter vector.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            // A small tolerance, because times such as 0.15 come from adding up floating-point
            // intervals.
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << "fire " << i;
        }
    }

    CFakeClock m_clock{kStart};
    std::vector<CFRunLoopTimerRef> m_timers;
};

// A 0.2 s run with a 0.05 interval gives four fires, and the fire that falls exactly on the
// timeout counts. The run then reports that it timed out.
TEST_F(RunLoopTimerTest, FiresEveryIntervalOfFakeTimeInTheDefaultMode)
{
    FireLog log;
    AddTimer(0.05, log);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false), kCFRunLoopRunTimedOut);
    ExpectTimes(log.times, {0.05, 0.10, 0.15, 0.20});
    EXPECT_NEAR(m_clock.Now() - kStart, 0.2, 1e-9);
}

// A default-mode timer is not served by runs in the modal-panel or event-tracking mode, yet those
// runs still move the clock 0.2 + 0.1 = 0.3.
TEST_F(RunLoopTimerTest, DoesNotFireWhileTheLoopRunsModalOnly)
{
    FireLog log;
    AddTimer(0.05, log);
    CFRunLoopRunInMode(NSModalPanelRunLoopMode, 0.2, false);
    CFRunLoopRunInMode(NSEventTrackingRunLoopMode, 0.1, false);
    EXPECT_TRUE(log.times.empty());
    EXPECT_NEAR(m_clock.Now() - kStart, 0.3, 1e-9) << "the modal run still let time pass";

    // Late by six intervals: fires once, then keeps its phase.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.06, false);
    // Fires that were due at 0.05 through 0.30 collapse into one fire at 0.30. The next fire stays
    // on the 0.05 grid, at 0.35, which falls inside the run that ends at 0.36.
    ExpectTimes(log.times, {0.30, 0.35});
}

// The common modes include the modal-panel mode, so a 0.1 run there gives fires at 0.05 and 0.10.
TEST_F(RunLoopTimerTest, CommonModesTimerFiresInModalRuns)
{
    FireLog log;
    AddTimer(0.05, log, kCFRunLoopCommonModes);
    CFRunLoopRunInMode(NSModalPanelRunLoopMode, 0.1, false);
    ExpectTimes(log.times, {0.05, 0.10});
}

// After one fire at 0.1 the next fire date is 0.2. Once the timer is removed, the 0.3 s run leaves
// it silent and the clock reaches 0.4. A new 0.05 timer then starts its phase from there: fires at
// 0.45 and 0.50.
TEST_F(RunLoopTimerTest, RemovedTimerStopsAndReaddedOneRestartsItsPhase)
{
    FireLog log;
    CFRunLoopTimerRef timer = AddTimer(0.1, log);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    ASSERT_EQ(TimersOf(CFRunLoopGetCurrent()).size(), 1u);
    EXPECT_NEAR(TimersOf(CFRunLoopGetCurrent())[0].nextFireDate - kStart, 0.2, 1e-9);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    EXPECT_FALSE(CFRunLoopContainsTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode));
    EXPECT_TRUE(TimersOf(CFRunLoopGetCurrent()).empty());
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.3, false);
    ExpectTimes(log.times, {0.1});

    // The replacement of a timer, as a second AddTimer of the same command does: first fire one period later.
    FireLog second;
    AddTimer(0.05, second);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    ExpectTimes(second.times, {0.45, 0.50});
}

TEST_F(RunLoopTimerTest, OneShotTimerFiresOnceAndBecomesInvalid)
{
    FireLog log;
    // An interval of 0 makes a one-shot timer; its first fire date is then moved 0.02 ahead, and
    // after that single fire it is no longer valid.
    CFRunLoopTimerRef timer = AddTimer(0.0, log);
    CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent() + 0.02);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    ExpectTimes(log.times, {0.02});
    EXPECT_FALSE(CFRunLoopTimerIsValid(timer));
}

// Callout that stops the loop it fires on.
void StopLoop(CFRunLoopTimerRef, void*)
{
    CFRunLoopStop(CFRunLoopGetCurrent());
}

// The 10 s run ends at 0.3, when the one-shot timer stops it. It returns stopped, and the clock
// stays at 0.3 instead of running on to the timeout.
TEST_F(RunLoopTimerTest, StopEndsTheRunEarly)
{
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.3, 0.0, 0, 0, StopLoop, nullptr);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    // Pushed so that TearDown invalidates and releases it.
    m_timers.push_back(timer);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 10.0, false), kCFRunLoopRunStopped);
    EXPECT_NEAR(m_clock.Now() - kStart, 0.3, 1e-9);
}

// A timer whose callout runs the loop modally (a menu or a dialog): the timer does not fire again inside.
struct NestedRun
{
    int fires = 0;
};

// On its first fire the callout runs the same loop again for 0.5 s. That nested run spans several
// 0.1 intervals, but the test expects no further fire while the callout is still running.
void RunModalInside(CFRunLoopTimerRef, void* info)
{
    auto* nested = static_cast<NestedRun*>(info);
    if (++nested->fires == 1)
    {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.5, false);
    }
}

TEST_F(RunLoopTimerTest, TimerDoesNotReenterItsOwnCallout)
{
    NestedRun nested;
    CFRunLoopTimerContext context{0, &nested, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.1, 0.1, 0, 0, RunModalInside, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    m_timers.push_back(timer);
    // The outer 0.1 run reaches only the first fire, so any fire counted beyond one could only
    // have come from the nested run.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    EXPECT_EQ(nested.fires, 1);
}

// A timer provider that removes and releases the timer from inside its own command.
struct SelfRemoving
{
    CFRunLoopTimerRef timer = nullptr;
    int fires = 0;
};

// Removes the timer from the loop and drops the only reference to it from inside its own callout,
// then clears the pointer so the test can see this happened.
void RemoveAndReleaseSelf(CFRunLoopTimerRef timer, void* info)
{
    auto* self = static_cast<SelfRemoving*>(info);
    ++self->fires;
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CFRelease(self->timer);
    self->timer = nullptr;
}

// Not pushed to m_timers, because the callout releases it. Only one fire in a 0.2 s run shows that
// the removal took effect at once, where four fires would otherwise have come.
TEST_F(RunLoopTimerTest, TimerRemovedAndReleasedInsideItsCalloutIsSafe)
{
    SelfRemoving self;
    CFRunLoopTimerContext context{0, &self, nullptr, nullptr, nullptr};
    self.timer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.05, 0.05, 0, 0,
                                      RemoveAndReleaseSelf, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), self.timer, kCFRunLoopDefaultMode);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false);
    EXPECT_EQ(self.fires, 1);
    EXPECT_EQ(self.timer, nullptr);
}

struct ContextCounts
{
    int retains = 0;
    int releases = 0;
};

// The info's retain callback has run once by the time the timer is in the loop. Releasing the
// creator's reference does not release the info, because the loop still holds the timer;
// invalidating does. A timer without a callout is refused and comes back as nullptr.
TEST(RunLoopTimerContextTest, TimerHoldsItsInfoThroughTheContextCallbacks)
{
    ContextCounts counts;
    CFRunLoopTimerContext context{
        0, &counts,
        [](const void* info) -> const void*
        {
            ++static_cast<ContextCounts*>(const_cast<void*>(info))->retains;
            return info;
        },
        [](const void* info) { ++static_cast<ContextCounts*>(const_cast<void*>(info))->releases; }, nullptr};
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(nullptr, 0.0, 1.0, 0, 0, LogFire, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    EXPECT_EQ(counts.retains, 1);
    CFRelease(timer);
    EXPECT_EQ(counts.releases, 0) << "the loop still holds it";
    CFRunLoopTimerInvalidate(timer);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(CFRunLoopTimerCreate(nullptr, 0.0, 1.0, 0, 0, nullptr, nullptr), nullptr);
}

// NSAutoreleasePool does nothing here: an object autoreleased outside any loop pass survives the
// pool's release and a later pass, and is freed only when its thread ends. An object autoreleased
// inside a pass is freed when that pass ends.
TEST(AutoreleaseTest, PoolsDoNothingAndEachLoopPassReleasesWhatItAutoreleased)
{
    CCountedClass counted("AutoreleaseTest_Counted");
    Class cls = counted.Get();

    // Autoreleased outside any pass: the pool's release keeps it, a later pass leaves it to the outer scope,
    // and the thread's end releases it.
    std::thread(
        [&]
        {
            id pool = AllocInit(objc_getClass("NSAutoreleasePool"));
            Autorelease(AllocInit(cls));
            Release(pool);
            EXPECT_EQ(counted.Deallocs(), 0);
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
            EXPECT_EQ(counted.Deallocs(), 0);
        })
        .join();
    EXPECT_EQ(counted.Deallocs(), 1);

    CFakeClock clock;
    struct Autoreleasing
    {
        static void Run(CFRunLoopTimerRef, void* info) { Autorelease(AllocInit(static_cast<Class>(info))); }
    };
    // The info is the class to instantiate; Autoreleasing::Run casts it back.
    CFRunLoopTimerContext context{0, cls, nullptr, nullptr, nullptr};
    // A one-shot timer due now, so the zero-length run that follows fires it in its single pass.
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 0.0, 0, 0, Autoreleasing::Run, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, kCFRunLoopDefaultMode);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_EQ(counted.Deallocs(), 2) << "autoreleased inside the pass: released at its end";
    CFRelease(timer);
}

// The first thread is main and shares its loop with CFRunLoopGetMain. A spawned thread has a
// different NSThread and a different loop.
TEST(RunLoopTest, ThreadsHaveTheirOwnLoopsAndTheMainThreadIsKnown)
{
    constexpr TMessage<id()> kCurrentThread("currentThread");
    constexpr TMessage<id()> kMainThread("mainThread");
    constexpr TMessage<BOOL()> kIsMainThread("isMainThread");
    constexpr TMessage<id()> kCurrentRunLoop("currentRunLoop");
    constexpr TMessage<id()> kGetCFRunLoop("getCFRunLoop");
    id threadClass = static_cast<id>(NSThreadClass());
    id main = kCurrentThread(threadClass);
    EXPECT_EQ(kMainThread(threadClass), main);
    EXPECT_EQ(kIsMainThread(main), YES);
    EXPECT_EQ(kGetCFRunLoop(kCurrentRunLoop(static_cast<id>(NSRunLoopClass()))), CFRunLoopGetCurrent());
    EXPECT_EQ(CFRunLoopGetMain(), CFRunLoopGetCurrent());

    id other = nullptr;
    CFRunLoopRef otherLoop = nullptr;
    std::thread(
        [&]
        {
            // Retained so the thread object outlives its thread, which lets the test check that it
            // reports finished after the join.
            other = Retain(kCurrentThread(threadClass));
            otherLoop = CFRunLoopGetCurrent();
            EXPECT_EQ(kIsMainThread(threadClass), NO);
            EXPECT_EQ(kCurrentThread(threadClass), other);
        })
        .join();
    EXPECT_NE(other, main);
    EXPECT_NE(otherLoop, CFRunLoopGetMain());
    constexpr TMessage<BOOL()> kIsFinished("isFinished");
    EXPECT_EQ(kIsFinished(other), YES);
    Release(other);
}

// The OS thread a perform ran on.
std::thread::id g_performedOn;
void RecordPerformThread(id, SEL)
{
    g_performedOn = std::this_thread::get_id();
}

// After MakeCurrentThreadMain the ui thread owns the main loop. The first thread still gets the
// same NSThread and the same CFRunLoop, but it is no longer the thread that runs them. A waiting
// perform to main therefore runs on the ui thread. Once ReturnMainLoopToFirstThread is called, the
// same perform runs inline again.
TEST(RunLoopTest, AThreadMadeMainRunsTheMainLoopWhileTheFirstThreadSharesTheMainThread)
{
    constexpr TMessage<id()> kCurrentThread("currentThread");
    constexpr TMessage<BOOL()> kIsMainThread("isMainThread");
    constexpr TMessage<void(SEL, id, BOOL)> kPerformOnMain(
        "performSelectorOnMainThread:withObject:waitUntilDone:");
    id threadClass = static_cast<id>(NSThreadClass());
    id main = kCurrentThread(threadClass);
    CFRunLoopRef mainLoop = CFRunLoopGetMain();
    // A class made at run time with one record method, encoded "v@:", that notes the OS thread it
    // runs on; it is disposed at the end of the test.
    Class cls = objc_allocateClassPair(NSObjectClass(), "RunLoopTest_ThreadRecorder", 0);
    class_addMethod(cls, sel_registerName("record"), imp_implementationWithFunction(RecordPerformThread),
                    "v@:");
    objc_registerClassPair(cls);
    id target = class_createInstance(cls, 0);

    std::atomic<bool> taken{false};
    std::atomic<bool> done{false};
    std::thread::id uiId;
    std::thread ui(
        [&]
        {
            uiId = std::this_thread::get_id();
            EXPECT_EQ(kIsMainThread(threadClass), NO);
            Private::MakeCurrentThreadMain();
            EXPECT_EQ(kCurrentThread(threadClass), main);
            EXPECT_EQ(CFRunLoopGetCurrent(), mainLoop);
            EXPECT_TRUE(Private::RunsMainLoop());
            EXPECT_EQ(kIsMainThread(threadClass), YES);
            taken = true;
            // The ui thread runs the loop in 0.01 s slices, so posts waiting on it are served
            // until done is set.
            while (!done)
                CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
        });
    // Until taken is set the first thread still runs the main loop itself, and the perform below
    // would run inline.
    while (!taken)
        std::this_thread::yield();
    // The first thread still shares the main thread, and what it makes binds to the main loop; but the work
    // it waits for runs where the loop runs now.
    EXPECT_EQ(kCurrentThread(threadClass), main);
    EXPECT_EQ(CFRunLoopGetCurrent(), mainLoop);
    EXPECT_FALSE(Private::RunsMainLoop());
    EXPECT_EQ(kIsMainThread(threadClass), NO) << "not the thread that runs the main loop";
    kPerformOnMain(target, sel_registerName("record"), nullptr, YES);
    EXPECT_EQ(g_performedOn, uiId);

    // Once the loop comes back, the first thread runs waiting work at once again.
    done = true;
    ui.join();
    // Called only after the ui thread has joined and stopped running the loop.
    Private::ReturnMainLoopToFirstThread();
    EXPECT_TRUE(Private::RunsMainLoop());
    EXPECT_EQ(kIsMainThread(threadClass), YES);
    kPerformOnMain(target, sel_registerName("record"), nullptr, YES);
    EXPECT_EQ(g_performedOn, std::this_thread::get_id());
    Release(target);
    objc_disposeClassPair(cls);
}

// MainThread asks NSThread for the main thread. PerformOn sends
// performSelector:onThread:withObject:waitUntilDone: to the target. m_recorder records each
// OnCallback call together with the thread it ran on.
class PerformTest : public ::testing::Test
{
protected:
    id MainThread() const
    {
        constexpr TMessage<id()> kMainThread("mainThread");
        return kMainThread(static_cast<id>(NSThreadClass()));
    }
    static void PerformOn(id target, const char* selector, id thread, id arg, BOOL wait)
    {
        constexpr TMessage<void(SEL, id, id, BOOL)> kPerform(
            "performSelector:onThread:withObject:waitUntilDone:");
        kPerform(target, sel_registerName(selector), thread, arg, wait);
    }

    CMessageRecorder m_recorder{{"OnCallback"}};
};

TEST_F(PerformTest, WaitingPostFromASecondThreadRunsOnTheLoopThreadAndReturnsAfterIt)
{
    id target = m_recorder.NewObject();
    std::atomic<bool> returned{false};
    std::atomic<size_t> callsSeenOnReturn{0};
    std::thread poster(
        [&]
        {
            // Blocks until the main loop has run the call, so the size read next is already 1.
            PerformOn(target, "OnCallback", MainThread(), nullptr, YES);
            callsSeenOnReturn = m_recorder.Calls().size();
            returned = true;
        });
    // Nothing runs until the main loop runs.
    while (!returned && m_recorder.Calls().empty())
    {
        // Returns after each handled source, so the loop stops once the post has run, or once the
        // poster has returned without it.
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, true);
    }
    poster.join();
    auto calls = m_recorder.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, MainThread());
    EXPECT_EQ(callsSeenOnReturn.load(), 1u) << "the poster returned only after the call ran";
    Release(target);
}

// A waiting post to the thread that is already running runs at once, without any loop pass.
TEST_F(PerformTest, WaitingPostToTheOwnThreadRunsInline)
{
    id target = m_recorder.NewObject();
    PerformOn(target, "OnCallback", MainThread(), nullptr, YES);
    EXPECT_EQ(m_recorder.Calls().size(), 1u);
    Release(target);
}

// Without waiting, the call is queued as one pending post. The target is released before the run,
// and the call still happens. A modal-panel run serves the post and reports a handled source.
TEST_F(PerformTest, PostWithoutWaitingRunsInALaterPassAlsoInModalRuns)
{
    id target = m_recorder.NewObject();
    PerformOn(target, "OnCallback", MainThread(), nullptr, NO);
    EXPECT_TRUE(m_recorder.Calls().empty());
    EXPECT_EQ(PendingPosts(CFRunLoopGetMain()), 1u);
    Release(target);
    EXPECT_EQ(CFRunLoopRunInMode(NSModalPanelRunLoopMode, 1.0, true), kCFRunLoopRunHandledSource);
    EXPECT_EQ(m_recorder.Calls().size(), 1u) << "the queued post kept its target alive";
    EXPECT_EQ(PendingPosts(CFRunLoopGetMain()), 0u);
}

// The thread has ended, so waiting and non-waiting posts to it are dropped, as is a waiting post
// to a nil thread. The waiting calls return instead of blocking forever.
TEST_F(PerformTest, PostToAnEndedThreadIsDroppedAndReleasesItsWaiter)
{
    constexpr TMessage<id()> kCurrentThread("currentThread");
    id ended = nullptr;
    std::thread([&] { ended = Retain(kCurrentThread(static_cast<id>(NSThreadClass()))); }).join();
    id target = m_recorder.NewObject();
    PerformOn(target, "OnCallback", ended, nullptr, YES);
    PerformOn(target, "OnCallback", ended, nullptr, NO);
    PerformOn(target, "OnCallback", nullptr, nullptr, YES);
    EXPECT_TRUE(m_recorder.Calls().empty());
    Release(target);
    Release(ended);
}

TEST_F(PerformTest, WorkQueuedForAThreadThatEndsIsDropped)
{
    id target = m_recorder.NewObject();
    constexpr TMessage<id()> kCurrentThread("currentThread");
    std::atomic<id> worker{nullptr};
    std::atomic<bool> posted{false};
    std::thread thread(
        [&]
        {
            worker = Retain(kCurrentThread(static_cast<id>(NSThreadClass())));
            while (!posted)
            {
                std::this_thread::yield();
            }
        });
    while (!worker)
    {
        std::this_thread::yield();
    }
    // The worker is alive but never runs its loop, so this waiting post stays queued. It has to be
    // released when the worker's thread ends 20 ms later, and the call never runs.
    std::thread waiter([&] { PerformOn(target, "OnCallback", worker, nullptr, YES); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    posted = true;
    thread.join();
    waiter.join();
    EXPECT_TRUE(m_recorder.Calls().empty());
    Release(target);
    Release(worker);
}

} // namespace
