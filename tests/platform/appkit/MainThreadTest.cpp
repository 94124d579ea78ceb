#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/windows/NSWindow.h"
#include "tests/platform/appkit/MainThreadRun.h"
#include "tests/platform/appkit/ViewFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// The library's own main thread: the windows live there, the other threads hand it work and wait only for
// that work, its nested runs serve that work, and closing an editor ends the runs over it as cancelled.

namespace
{

using namespace AppKitFixtures;

constexpr TMessage<BOOL()> kIsMainThread("isMainThread");
constexpr TMessage<void()> kRelease("release");

id ThreadClass()
{
    return static_cast<id>(NSThreadClass());
}

TEST(MainThreadTest, OnlyTheLibrarysThreadIsMainWhileItRunsAndItRunsTheWorkHandedToIt)
{
    ASSERT_EQ(kIsMainThread(ThreadClass()), YES) << "the first thread is main before";
    NSMainThreadAcquire();
    NSMainThreadAcquire(); // a second user shares it
    EXPECT_EQ(kIsMainThread(ThreadClass()), NO);
    EXPECT_FALSE(NSMainThreadIsOwn());
    std::thread::id ranOn;
    BOOL mainThere = NO;
    RunThere(
        [&]
        {
            ranOn = std::this_thread::get_id();
            mainThere = kIsMainThread(ThreadClass());
        });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(mainThere, YES);
    // Another thread of the process is not main either.
    std::thread([] { EXPECT_EQ(kIsMainThread(ThreadClass()), NO); }).join();

    // Work that cannot finish yet runs again until it can.
    int passes = 0;
    NSMainThreadRun([&] { return ++passes == 3; });
    EXPECT_EQ(passes, 3);

    NSMainThreadRelease();
    RunThere([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "still held by the other user";
    NSMainThreadRelease();
    EXPECT_EQ(kIsMainThread(ThreadClass()), YES) << "the first thread is main again after";
    RunThere([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "without the thread the work runs at once";
}

// Work queued behind work that runs a nested loop is served by that loop: it does not wait for the nested run
// to end.
TEST(MainThreadTest, WorkQueuedBehindANestedRunIsServedByIt)
{
    std::atomic<bool> secondRan{false};
    bool servedInside = false;
    CFRunLoopRef main = CFRunLoopGetMain();
    // Both queued before the loop runs: the first runs a nested loop until the second has run.
    Private::PostWork(
        main,
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!secondRan && std::chrono::steady_clock::now() < deadline)
                CFRunLoopRunInMode(NSModalPanelRunLoopMode, 0.01, true);
            servedInside = secondRan;
        },
        nullptr);
    Private::PostWork(
        main, [&] { secondRan = true; }, nullptr);
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0, false);
    EXPECT_TRUE(servedInside);
}

// A modal window over an editor's window runs on the library's thread while other threads' work is served
// there; it holds back input to its own editor's window only; closing the editor ends it as an abort, and a
// run opened over the editor while it closes ends at once.
TEST(MainThreadTest, AModalRunServesOtherWorkAndEndsWhenItsEditorCloses)
{
    NSMainThreadAcquire();
    id editor = nullptr;
    id other = nullptr;
    id dialog = nullptr;
    RunThere(
        [&]
        {
            Reset();
            editor = NewWindow(200, 100);
            other = NewWindow(200, 100);
            dialog = NewWindow(100, 50);
            kSetParentWindow(dialog, editor);
            for (id window : {editor, other, dialog})
                AddTo(kContentView(window), NewView(InputView(), NSMakeRect(0, 0, 200, 100)));
        });

    std::atomic<NSModalResponse> response{0};
    std::atomic<bool> ended{false};
    std::thread modal(
        [&]
        {
            RunThere([&] { response = kRunModalForWindow(NSApp(), dialog); });
            ended = true;
        });
    // Wait for the run to be up, by asking the main thread itself.
    id running = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running != dialog && std::chrono::steady_clock::now() < deadline)
        RunThere([&] { running = objc_msgSend<id>(NSApp(), sel_registerName("modalWindow")); });
    ASSERT_EQ(running, dialog);

    // Input: the editor's own window is held back, the dialog and another editor's window are not.
    std::vector<id> clicked;
    RunThere(
        [&]
        {
            Inputs().clear();
            for (id window : {editor, other, dialog})
            {
                id down = NSEventCreateMouse(NSEventTypeLeftMouseDown, NSMakePoint(10, 10), 0, 1, window);
                objc_msgSend<void, id>(NSApp(), sel_registerName("sendEvent:"), down);
                Release(down);
                id up = NSEventCreateMouse(NSEventTypeLeftMouseUp, NSMakePoint(10, 10), 0, 1, window);
                objc_msgSend<void, id>(NSApp(), sel_registerName("sendEvent:"), up);
                Release(up);
            }
            for (const InputRecord& record : Inputs())
                if (record.selector == "mouseDown:")
                    clicked.push_back(objc_msgSend<id>(record.receiver, sel_registerName("window")));
        });
    EXPECT_EQ(clicked, (std::vector<id>{other, dialog}));
    EXPECT_FALSE(ended);

    // The editor closes: its run ends as an abort once the main loop gets back to it.
    int asks = 0;
    NSMainThreadRun(
        [&]
        {
            ++asks;
            return NSWindowCancelModalRuns(editor) == 0;
        });
    EXPECT_GE(asks, 2) << "the run was still on the stack when first asked";
    modal.join();
    EXPECT_EQ(response, NSModalResponseAbort);

    // Until the editor has closed, a run over it ends at once.
    NSModalResponse again = 0;
    RunThere(
        [&]
        {
            again = kRunModalForWindow(NSApp(), dialog);
            NSWindowEndClosing(editor);
            for (id window : {dialog, other, editor})
            {
                kClose(window);
                kRelease(window);
            }
        });
    EXPECT_EQ(again, NSModalResponseAbort);
    NSMainThreadRelease();
}

// The library going while a modal run is still up on its thread (a host that never closed the editor): the
// run ends and the thread with it.
TEST(MainThreadTest, ReleasingTheThreadEndsARunStillOpenThere)
{
    NSMainThreadAcquire();
    id dialog = nullptr;
    RunThere([&] { dialog = NewWindow(100, 50); });
    std::atomic<NSModalResponse> response{0};
    std::thread modal([&] { RunThere([&] { response = kRunModalForWindow(NSApp(), dialog); }); });
    id running = nullptr;
    while (running != dialog)
        RunThere([&] { running = objc_msgSend<id>(NSApp(), sel_registerName("modalWindow")); });
    NSMainThreadRelease();
    modal.join();
    EXPECT_EQ(response, NSModalResponseAbort);
    kClose(dialog);
    kRelease(dialog);
}

} // namespace
