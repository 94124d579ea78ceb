/*
 * Checks how windows and views route input, size their frames and backing, close, and end modal
 * runs. A CWindowDriver feeds synthetic mouse, key, scroll and pointer-motion events into windows
 * built with the fixtures. The fixtures record every input a recording view or window receives,
 * and the tests compare the order, receivers and local positions of those records with what they
 * expect. The modal tests use CFRunLoop timers that fire inside a running modal session, so they
 * can act from within a run that blocks the test. Each test makes its own windows and closes and
 * releases them. The shared input record is cleared before every test.
 */
#include "ViewFixtures.h"

#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/MessageRecorder.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace AppKitFixtures;
using Cocoa::Testing::CMessageRecorder;
using Cocoa::Testing::CWindowDriver;

namespace
{

// Each TMessage is a typed selector that is called like a function. The receiver comes first, then
// the message's arguments, and the call returns the result type in the signature.
// kRetainCount(child), for example, sends retainCount to child and yields a uintptr_t.
constexpr TMessage<uintptr_t()> kRetainCount("retainCount");
constexpr TMessage<NSRect(NSRect)> kContentRectForFrameRect("contentRectForFrameRect:");
constexpr TMessage<void(NSSize)> kSetContentSize("setContentSize:");
constexpr TMessage<void(NSRect, BOOL)> kSetFrameDisplay("setFrame:display:");
constexpr TMessage<BOOL()> kIsVisible("isVisible");
constexpr TMessage<void()> kMakeKeyWindow("makeKeyWindow");
constexpr TMessage<id()> kParentWindow("parentWindow");
constexpr TMessage<id()> kChildWindows("childWindows");
constexpr TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
constexpr TMessage<void()> kStopModal("stopModal");
constexpr TMessage<NSPoint(NSPoint)> kConvertBaseToScreen("convertBaseToScreen:");
constexpr TMessage<id(NSRect, NSUInteger, id, id)> kInitTrackingArea("initWithRect:options:owner:userInfo:");
constexpr TMessage<void(id)> kAddTrackingArea("addTrackingArea:");
constexpr TMessage<id()> kScreens("screens");

class WindowTest : public ::testing::Test
{
protected:
    // Each test starts with the application loaded and the input record empty, so Inputs() holds
    // only what that test drove.
    void SetUp() override
    {
        NSApplicationLoad();
        Reset();
    }
};

// Gives the recorded selector names in arrival order, so that a test can compare a whole event
// sequence in one assertion.
std::vector<std::string> Selectors()
{
    std::vector<std::string> out;
    for (const InputRecord& r : Inputs())
    {
        out.push_back(r.selector);
    }
    return out;
}

TEST_F(WindowTest, TheViewUnderAMouseDownKeepsTheDragsAndTheUpAtWholePositions)
{
    id window = NewWindow(120, 100);
    // The driver counts x from the left and rows from the top of the 100-row content. This view
    // covers columns 10..59, and `other` covers columns 70..109 on the same rows 40..79.
    id view = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(10, 20, 50, 40)));
    id other = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(70, 20, 40, 40)));
    (void)other;
    CWindowDriver driver(window);

    // The view spans rows 40..79 from the top; its own y is (79 - row).
    driver.MouseDown(15, 70);
    driver.MouseDrag(30, 45);
    driver.MouseDrag(90, 50); // over the other view and still the first view's drag
    driver.MouseUp(200, 5);   // outside the window
    driver.MouseDown(80, 50);
    driver.MouseUp(80, 50);

    ASSERT_EQ(Inputs().size(), 6u);
    std::vector<std::string> expected = {
        "mouseDown:", "mouseDragged:", "mouseDragged:", "mouseUp:", "mouseDown:", "mouseUp:"};
    EXPECT_EQ(Selectors(), expected);
    struct Expect
    {
        CGFloat x;
        CGFloat y;
    };
    // Worked from the driver's points. The down at (15, 70) gives x 15 - 10 = 5 and y 79 - 70 = 9.
    // The drag to (90, 50) lies over `other` but still gives the first view x 80 and y 29. The up
    // at (200, 5) gives 190 and 74. The later press at (80, 50) gives `other` x 80 - 70 = 10 and y
    // 29.
    const Expect positions[] = {{5, 9}, {20, 34}, {80, 29}, {190, 74}, {10, 29}, {10, 29}};
    for (size_t i = 0; i < 6; ++i)
    {
        // The first four records go to the view that took the mouse-down, even when the pointer
        // leaves it. Only the second press, made after the first up, chooses `other`.
        EXPECT_EQ(Inputs()[i].receiver, i < 4 ? view : other) << i;
        EXPECT_EQ(Inputs()[i].local.x, positions[i].x) << i;
        EXPECT_EQ(Inputs()[i].local.y, positions[i].y) << i;
    }
    // A flipped view (content rows 90..99) reads the clicked row counted from its top, its last row
    // included.
    id flipped = AddTo(kContentView(window), NewView(FlippedInputView(), NSMakeRect(0, 0, 10, 10)));
    // The flipped view at the content's bottom-left covers rows 90..99. Its local y is row - 90,
    // so row 99, the last one, reads 9 and not 10.
    for (int row : {90, 96, 99})
    {
        Reset();
        // A click is a down and an up, which is why each row expects two records.
        driver.Click(3, row);
        ASSERT_EQ(Inputs().size(), 2u) << row;
        EXPECT_EQ(Inputs()[0].receiver, flipped) << row;
        EXPECT_EQ(Inputs()[0].local.y, row - 90) << row;
    }
    // The window came from NewWindow, so the test closes it and then drops its own reference.
    kClose(window);
    Release(window);
}

// A press while another button is held goes to the view that took the first press, which keeps every button's
// releases wherever the pointer is, until the last button is let go: then the view under a press takes it.
TEST_F(WindowTest, TheViewUnderTheFirstPressKeepsEveryButtonUntilTheLastIsLetGo)
{
    using EButton = CWindowDriver::EButton;
    id window = NewWindow(120, 100);
    id view = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(10, 20, 50, 40)));
    id other = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(70, 20, 40, 40)));
    CWindowDriver driver(window);
    struct Case
    {
        const char* name;
        std::function<void()> act; // begins with a left press on the view, ends with every button up
        std::vector<std::string> heard;
    };
    // Both cases press the left button at (15, 70), inside `view`. Every later press and release,
    // over `other` or outside the window, must still be recorded at `view`.
    const Case cases[] = {
        {"the right button pressed and let go after the left, over the other view and outside",
         [&]
         {
             driver.MouseDown(15, 70);
             driver.MouseDown(80, 50, EButton::kRight);
             driver.MouseUp(80, 50);
             driver.MouseUp(200, 5, EButton::kRight);
         },
         {"mouseDown:", "rightMouseDown:", "mouseUp:", "rightMouseUp:"}},
        {"a middle click over the other view, the left let go outside",
         [&]
         {
             driver.MouseDown(15, 70);
             driver.MouseDown(80, 50, EButton::kOther);
             driver.MouseUp(80, 50, EButton::kOther);
             driver.MouseUp(200, 5);
         },
         {"mouseDown:", "otherMouseDown:", "otherMouseUp:", "mouseUp:"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reset();
        c.act();
        EXPECT_EQ(Selectors(), c.heard);
        // Each record of the sequence is checked, so a single event routed to `other` fails the
        // case.
        for (const InputRecord& record : Inputs())
            EXPECT_EQ(record.receiver, view) << record.selector;
        // All let go: the next click is the other view's.
        Reset();
        // The point (80, 50) lies inside `other`. Once no button is held, a click there must reach
        // `other` for both its down and its up.
        driver.Click(80, 50);
        ASSERT_EQ(Inputs().size(), 2u);
        EXPECT_EQ(Inputs()[0].receiver, other);
        EXPECT_EQ(Inputs()[1].receiver, other);
    }
    kClose(window);
    Release(window);
}

TEST_F(WindowTest, KeysTravelFromTheFirstResponderUpToTheWindow)
{
    // The window is made with the KeyWindow() fixture class, which is what lets it record key
    // events, and it is ordered front as the key window.
    id window = NewWindow(100, 100, KeyWindow());
    kMakeKeyAndOrderFront(window, nullptr);
    id focus = AddTo(kContentView(window), NewView(FocusView(), NSMakeRect(0, 0, 50, 50)));
    CWindowDriver driver(window);
    // Row 90 falls in the focus view's rows 50..99. The click makes that view the first responder
    // and the window key.
    driver.Click(10, 90);
    EXPECT_EQ(kFirstResponder(window), focus);
    EXPECT_EQ(kIsKeyWindow(window), YES);

    // The focus view does not record the key, so the escape character travels up to the window.
    // The window records its keyDown: alone, and the keyUp: leaves no record.
    driver.KeyDown("\x1b");
    driver.KeyUp("\x1b");
    ASSERT_EQ(Inputs().size(), 1u);
    EXPECT_EQ(Inputs()[0].receiver, window);
    EXPECT_EQ(Inputs()[0].selector, "keyDown:");
    EXPECT_EQ(Inputs()[0].characters, "\x1b");

    // A responder that handles keys stops them.
    id input = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(60, 0, 30, 30)));
    // The refused makeFirstResponder: returns NO, and the window, not the earlier focus view,
    // becomes the first responder.
    EXPECT_EQ(kMakeFirstResponder(window, input), NO); // it does not accept the focus
    EXPECT_EQ(kFirstResponder(window), window);
    Reset();
    // With the window as first responder, a plain key is recorded once, at the window.
    driver.KeyDown("a");
    ASSERT_EQ(Inputs().size(), 1u);
    EXPECT_EQ(Inputs()[0].receiver, window);
    kClose(window);
    Release(window);
}

TEST_F(WindowTest, FrameAddsATitleBarAndResizingKeepsTheTopEdge)
{
    struct Case
    {
        NSUInteger style;
        CGFloat titleBar;
    };
    // The three cases are a titled closable window, a utility panel with its shorter title bar,
    // and a borderless one with no title bar.
    for (Case c : {Case{NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, kTitleBarHeight},
                   Case{NSWindowStyleMaskTitled | NSWindowStyleMaskUtilityWindow, kUtilityTitleBarHeight},
                   Case{NSWindowStyleMaskBorderless, 0}})
    {
        id window = kInitWindow(kAlloc(static_cast<id>(NSPanelClass())), NSMakeRect(100, 200, 300, 150),
                                c.style, 2, YES);
        NSRect frame = kFrame(window);
        // The frame grows by the title bar height above the content, while the origin stays at y
        // 200. A 150-high content under a title bar of height T therefore has a frame 150 + T
        // high, with its top at 350 + T.
        EXPECT_EQ(frame.size.height, 150 + c.titleBar);
        EXPECT_EQ(frame.origin.y, 200);
        NSRect content = kContentRectForFrameRect(window, frame);
        EXPECT_TRUE(NSEqualRects(content, NSMakeRect(100, 200, 300, 150)));
        // Shrinking the content to 100 rows keeps NSMaxY. The frame's origin moves up by 50, and
        // the content view is again placed at (0, 0) in its window.
        kSetContentSize(window, NSSize{200, 100});
        EXPECT_EQ(NSMaxY(kFrame(window)), NSMaxY(frame));
        EXPECT_TRUE(NSEqualRects(kFrame(kContentView(window)), NSMakeRect(0, 0, 200, 100)));
        kClose(window);
    }
    // The first screen's frame is checked as 1920 by 1080 at the origin.
    id screen = kObjectAtIndex(kScreens(static_cast<id>(NSScreenClass())), 0);
    EXPECT_TRUE(NSEqualRects(kFrame(screen), NSMakeRect(0, 0, 1920, 1080)));
}

// Whatever size is asked of a window, its pixels stay within what the window server keeps (10000 a side), so
// a skin asking for a huge window cannot exhaust the memory.
TEST_F(WindowTest, HugeOrNonsenseSizesKeepABoundedBacking)
{
    struct Case
    {
        NSSize size;
        int width;
        int height;
    };
    const CGFloat nan = std::nan("");
    // Each side is clamped on its own. Sides of 1<<20 and 3e9 become 10000, a side that is NaN or
    // negative becomes 0, and the other side keeps its size.
    for (Case c : {Case{NSSize{1 << 20, 1 << 20}, 10000, 10000}, Case{NSSize{3e9, 40}, 10000, 40},
                   Case{NSSize{nan, 30}, 0, 30}, Case{NSSize{-5, 20}, 0, 20}})
    {
        id window = kInitWindow(kAlloc(static_cast<id>(NSWindowClass())), NSMakeRect(0, 0, 10, 10),
                                NSWindowStyleMaskBorderless, 2, YES);
        kSetContentSize(window, c.size);
        // Width and height start at -1, so a call that writes nothing fails the check rather than
        // passing by chance.
        const uint32_t* pixels = nullptr;
        int width = -1;
        int height = -1;
        NSWindowGetPixels(window, &pixels, &width, &height);
        EXPECT_EQ(width, c.width) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(height, c.height) << c.size.width << " x " << c.size.height;
        kClose(window);
    }
}

TEST_F(WindowTest, ClosingPostsWillCloseDetachesFromTheParentAndReleases)
{
    // The recorder's object answers only willClose: and resized:. Every call made to it is kept in
    // order.
    CMessageRecorder recorder({"willClose:", "resized:"});
    id observer = recorder.NewObject();
    id center = kDefaultCenter(static_cast<id>(NSNotificationCenterClass()));
    id parent = NewWindow(200, 200);
    id child = NewWindow(50, 50);
    // With released-when-closed on, the close itself drops a reference. The test later measures
    // that drop through the retain count.
    kSetReleasedWhenClosed(child, YES);
    kSetParentWindow(child, parent);
    EXPECT_EQ(kCount(kChildWindows(parent)), 1u);
    kAddObserver(center, observer, sel_registerName("willClose:"), NSWindowWillCloseNotification(), child);
    kAddObserver(center, observer, sel_registerName("resized:"), NSWindowDidResizeNotification(), child);
    // The first setFrame grows the child from 50 to 60 a side and posts one resize. The second
    // keeps the size and only moves the window, so it posts nothing.
    kSetFrameDisplay(child, NSMakeRect(0, 0, 60, 60), YES);
    kSetFrameDisplay(child, NSMakeRect(10, 10, 60, 60), YES); // moved only

    // The extra retain keeps the child alive after the close's release, so its state can still be
    // read. The matching Release comes at the end of the test.
    Retain(child); // to look at it after the close's release
    kMakeKeyAndOrderFront(child, nullptr);
    // The count is read just before the close, so `before - 1` isolates the single release the
    // close makes.
    const uintptr_t before = kRetainCount(child);
    kClose(child);
    EXPECT_EQ(kIsVisible(child), NO);
    EXPECT_EQ(kIsKeyWindow(child), NO);
    EXPECT_EQ(kParentWindow(child), nullptr);
    EXPECT_EQ(kCount(kChildWindows(parent)), 0u);
    EXPECT_EQ(kRetainCount(child), before - 1); // released when closed
    auto calls = recorder.Calls();
    // Two calls arrive in order: the resize from the first setFrame, then the close's will-close
    // notification.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].selector, "resized:");
    EXPECT_EQ(calls[1].selector, "willClose:");
    // A second close on a window that is already closed posts nothing and adds no call.
    kClose(child); // a second close does nothing
    EXPECT_EQ(recorder.Calls().size(), 2u);
    kRemoveObserver(center, observer);
    Release(child);
    Release(observer);
    kClose(parent);
    Release(parent);
}

// An editor whose close was cut short (its window went before its closing ended) leaves nothing behind: a
// window made later at the same address would otherwise see every menu and dialog it opens end at once.
TEST_F(WindowTest, AWindowGoneIsClosingNoMore)
{
    id editor = NewWindow(200, 100);
    id dialog = NewWindow(100, 50);
    kSetParentWindow(dialog, editor);
    // No modal run is open, so the count returned is 0. Cancelling the dialog's runs still marks
    // its parent editor as closing.
    EXPECT_EQ(NSWindowCancelModalRuns(dialog), 0u);
    EXPECT_TRUE(Cocoa::Private::IsClosingWindow(editor));
    // A modal run of a dialog whose editor is closing returns NSModalResponseAbort at once,
    // without running.
    EXPECT_EQ(kRunModalForWindow(NSApp(), dialog), NSModalResponseAbort) << "a run over a closing editor ran";

    // The address is kept as a number, because the editor is released below and only the address
    // is checked after that.
    const auto address = reinterpret_cast<uintptr_t>(editor);
    kClose(dialog);
    Release(dialog);
    kClose(editor);
    Release(editor);
    // Once the editor is closed and released, nothing records its address as closing any more.
    EXPECT_FALSE(Cocoa::Private::IsClosingWindow(reinterpret_cast<id>(address)));
}

// Two editors' dialogs, the second one's run nested above the first one's (opened from a timer that fired in
// it). Closing the first editor from inside the second one's run ends the first one's run alone: its window
// leaves the screen at once, the second dialog stays up and runs on. The first run is held on the stack
// until the second ends, and the work kept for that runs from the main loop only after the first run has
// returned.
struct NestedRunsScript
{
    // The timers write their findings into this struct, which the test reads once the outer run
    // has returned.
    id editors[2];
    id dialogs[2];
    // stillOpen and the four flags start at the opposite of what the test expects. A timer that
    // never fires therefore fails those checks instead of passing them.
    size_t stillOpen = 0;
    bool firstShown = true;
    bool secondShown = false;
    bool firstHeld = false;
    bool secondHeld = true;
    NSModalResponse second = 0;
    bool firstReturned = false;
    int keptWorkRuns = 0;
    bool keptWorkAfterFirstReturned = false;
    // The inner timer is kept here so that the test can invalidate and release it after both runs
    // end.
    CFRunLoopTimerRef inner = nullptr;
};

// Fires inside the second dialog's run, which is nested within the first's. It cancels the first
// editor's runs while the stack holds both runs.
void CloseFirstEditorFromTimer(CFRunLoopTimerRef, void* info)
{
    auto* script = static_cast<NestedRunsScript*>(info);
    // One run is still on the stack, the first editor's own one, beneath the second run that is
    // active.
    script->stillOpen = NSWindowCancelModalRuns(script->editors[0]);
    script->firstShown = kIsVisible(script->dialogs[0]) == YES;
    script->secondShown = kIsVisible(script->dialogs[1]) == YES;
    // Only the first editor has a held run. Its kept work is queued, and it records whether the
    // outer run had already returned when it ran.
    script->secondHeld = NSWindowAfterHeldRuns(script->editors[1], [] {});
    script->firstHeld = NSWindowAfterHeldRuns(script->editors[0],
                                              [script]
                                              {
                                                  ++script->keptWorkRuns;
                                                  script->keptWorkAfterFirstReturned = script->firstReturned;
                                              });
    // Stopping the modal session ends the innermost run, the second dialog's, with
    // NSModalResponseStop.
    kStopModal(NSApp());
}

// Fires inside the first dialog's run. It arms the inner timer and then blocks in the second
// dialog's run, so the inner timer fires within that nested run.
void RunSecondDialogFromTimer(CFRunLoopTimerRef, void* info)
{
    auto* script = static_cast<NestedRunsScript*>(info);
    CFRunLoopTimerContext context{0, script, nullptr, nullptr, nullptr};
    script->inner = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0,
                                         CloseFirstEditorFromTimer, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), script->inner, NSModalPanelRunLoopMode);
    script->second = kRunModalForWindow(NSApp(), script->dialogs[1]);
}

TEST_F(WindowTest, ClosingAnEditorEndsItsOwnRunAloneEvenBeneathAnothersRun)
{
    NestedRunsScript script{};
    for (int i = 0; i < 2; ++i)
    {
        script.editors[i] = NewWindow(200, 100);
        script.dialogs[i] = NewWindow(100, 50);
        kSetParentWindow(script.dialogs[i], script.editors[i]);
    }
    // The outer timer is added for the modal panel mode, so that it fires inside the first
    // dialog's run started below.
    CFRunLoopTimerContext context{0, &script, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef outer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0,
                                                   RunSecondDialogFromTimer, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), outer, NSModalPanelRunLoopMode);
    // This returns only after the nested run has ended. The first run was cancelled beneath it, so
    // it answers NSModalResponseAbort.
    const NSModalResponse first = kRunModalForWindow(NSApp(), script.dialogs[0]);
    script.firstReturned = true;

    EXPECT_EQ(script.stillOpen, 1u) << "the first run is on the stack beneath the second";
    EXPECT_FALSE(script.firstShown) << "the first editor's dialog stayed on the screen";
    EXPECT_TRUE(script.secondShown) << "the second editor's dialog went with the first editor";
    EXPECT_TRUE(script.firstHeld);
    EXPECT_FALSE(script.secondHeld) << "the second editor's run is held by nothing";
    EXPECT_EQ(script.second, NSModalResponseStop) << "the second run did not run on to its own answer";
    EXPECT_EQ(first, NSModalResponseAbort);
    // The kept work runs from the default-mode loop. The test pumps the loop in 0.01 s slices, at
    // most 1000 of them, until the work has run once.
    for (int pass = 0; pass < 1000 && script.keptWorkRuns == 0; ++pass)
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, true);
    EXPECT_EQ(script.keptWorkRuns, 1);
    EXPECT_TRUE(script.keptWorkAfterFirstReturned);
    EXPECT_FALSE(NSWindowAfterHeldRuns(script.editors[0], [] {})) << "no run of the first editor is left";

    // Both timers are one-shot, and each is invalidated and released after it fired.
    for (CFRunLoopTimerRef timer : {outer, script.inner})
    {
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
    }
    // The first editor's closing, begun by the cancel, is ended before the windows are closed and
    // released.
    NSWindowEndClosing(script.editors[0]);
    for (int i = 0; i < 2; ++i)
    {
        kClose(script.dialogs[i]);
        Release(script.dialogs[i]);
        kClose(script.editors[i]);
        Release(script.editors[i]);
    }
}

// This is the context that CloseFromTimer receives.
struct ModalScript
{
    id window;
    bool useStopModal;
};

// Used as the willClose: method of the observer class registered below. It stops the application's
// modal session from within the will-close notification.
void StopFromObserver(id, SEL, id)
{
    kStopModal(NSApp());
}

// Closes the modal window from a timer that fires inside its run.
void CloseFromTimer(CFRunLoopTimerRef, void* info)
{
    kClose(static_cast<ModalScript*>(info)->window);
}

TEST_F(WindowTest, AModalRunEndsWhenItsWindowCloses)
{
    // Without help (ends as aborted) and with the will-close observer that stops the session, as windows do.
    Class observerClass = objc_allocateClassPair(NSObjectClass(), "TestModalStopper", 0);
    class_addMethod(observerClass, sel_registerName("willClose:"),
                    imp_implementationWithFunction(StopFromObserver), "v@:@");
    objc_registerClassPair(observerClass);
    // Without the observer, the close alone ends the run, as an abort. With it, the observer's
    // stopModal makes the run end as stopped.
    for (bool useStopModal : {false, true})
    {
        id window = NewWindow(100, 100);
        // The close made by the timer drops the test's reference, so the loop never releases the
        // window itself.
        kSetReleasedWhenClosed(window, YES);
        id observer = AllocInit(observerClass);
        id center = kDefaultCenter(static_cast<id>(NSNotificationCenterClass()));
        if (useStopModal)
        {
            kAddObserver(center, observer, sel_registerName("willClose:"), NSWindowWillCloseNotification(),
                         window);
        }
        ModalScript script{window, useStopModal};
        CFRunLoopTimerContext context{0, &script, nullptr, nullptr, nullptr};
        CFRunLoopTimerRef timer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0,
                                                       CloseFromTimer, &context);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
        NSModalResponse response = kRunModalForWindow(NSApp(), window);
        EXPECT_EQ(response, useStopModal ? NSModalResponseStop : NSModalResponseAbort);
        // Whichever way the run ended, the application has no modal window left afterwards.
        EXPECT_EQ(objc_msgSend<id>(NSApp(), sel_registerName("modalWindow")), nullptr);
        CFRunLoopTimerInvalidate(timer);
        CFRelease(timer);
        kRemoveObserver(center, observer);
        Release(observer);
    }
}

TEST_F(WindowTest, TrackingAreasReportEnteringMovingAndLeaving)
{
    id window = NewWindow(100, 100);
    id view = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(20, 20, 30, 30)));
    // NSZeroRect is given because NSTrackingInVisibleRect makes the area follow the view's visible
    // rectangle. ActiveAlways reports motion whether or not the window is key.
    id area = kInitTrackingArea(kAlloc(static_cast<id>(NSTrackingAreaClass())), NSZeroRect,
                                NSTrackingMouseEnteredAndExited | NSTrackingMouseMoved |
                                    NSTrackingInVisibleRect | NSTrackingActiveAlways,
                                view, nullptr);
    kAddTrackingArea(view, area);
    Release(area);
    CWindowDriver driver(window);
    driver.MouseMove(5, 5);   // outside
    // The view covers columns 20..49 and rows 50..79 from the top. Entering it records
    // mouseEntered: and then mouseMoved:.
    driver.MouseMove(25, 60); // inside: enter and move
    driver.MouseMove(26, 60);
    // Column 60 is past the view, so this move records mouseExited:. The move to (30, 70) enters
    // the view again, and MouseExit leaves the window, which exits it once more.
    driver.MouseMove(60, 60); // outside again
    driver.MouseMove(30, 70);
    driver.MouseExit();
    std::vector<std::string> expected = {"mouseEntered:", "mouseMoved:", "mouseMoved:", "mouseExited:",
                                         "mouseEntered:", "mouseMoved:", "mouseExited:"};
    EXPECT_EQ(Selectors(), expected);
    // The record at index 1 is the first mouseMoved:, at (25, 60). Its local position is x 25 - 20
    // = 5 and y 79 - 60 = 19.
    EXPECT_EQ(Inputs()[1].local.x, 5);
    EXPECT_EQ(Inputs()[1].local.y, 19);

    // The wheel goes to the view under the mouse, and the mouse location follows the events in screen terms.
    Reset();
    // A wheel step over the view records scrollWheel: at that view alone.
    driver.Scroll(25, 60, 1);
    ASSERT_EQ(Inputs().size(), 1u);
    EXPECT_EQ(Inputs()[0].selector, "scrollWheel:");
    // The class's mouseLocation must equal the event point converted from window base to screen
    // coordinates.
    NSPoint mouse = objc_msgSend<NSPoint>(static_cast<id>(NSEventClass()), sel_registerName("mouseLocation"));
    NSPoint expectedMouse = kConvertBaseToScreen(window, driver.BasePoint(25, 60));
    EXPECT_EQ(mouse.x, expectedMouse.x);
    EXPECT_EQ(mouse.y, expectedMouse.y);
    kClose(window);
    Release(window);
}

TEST_F(WindowTest, ARemovedViewStopsReceivingTheRestOfItsClick)
{
    id window = NewWindow(100, 100);
    id view = AddTo(kContentView(window), NewView(InputView(), NSMakeRect(0, 0, 50, 50)));
    CWindowDriver driver(window);
    // Row 90 falls in the view's rows 50..99, so the press records mouseDown: at the view.
    driver.MouseDown(10, 90);
    objc_msgSend(view, sel_registerName("removeFromSuperview")); // releases it
    driver.MouseDrag(12, 90);
    driver.MouseUp(12, 90);
    // The drag and the up after the removal add no records, leaving only the mouse-down.
    ASSERT_EQ(Inputs().size(), 1u);
    kClose(window);
    Release(window);
}

} // namespace
