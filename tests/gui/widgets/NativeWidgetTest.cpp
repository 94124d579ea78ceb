/*
 * Exercises the widget layer that wraps an AppKit view: a recording widget logs each callback it
 * receives, and counters attached to its events count how often each one fires. Most tests create
 * widgets in the content view of the fixture's test window. They then drive the widgets through
 * setters, raw Objective-C messages or a window driver that synthesizes input, and compare the
 * recorded log with an expected order. The checks cover state kept before creation, coordinate
 * flipping and rounding, teardown from either side, posted redraws across threads, responder
 * answers, clicks, modifier keys and pointer tracking.
 */
#include "gui/osx/OSXGUIUtils.h"
#include "gui/widgets/WidgetAdapter.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Entries = std::vector<std::string>;

// Selectors sent straight to a widget's view, so the tests reach its Objective-C overrides without
// going through the widget API.
constinit const TMessage<BOOL()> kBecomeFirstResponder("becomeFirstResponder");
constinit const TMessage<BOOL()> kAcceptsFirstResponder("acceptsFirstResponder");
constinit const TMessage<void(id)> kFlagsChanged("flagsChanged:");
constinit const TMessage<void(BOOL)> kSetEnabledMessage("setEnabled:");

Core::C2DPoint Point(int x, int y)
{
    return Core::C2DPoint(x, y);
}

// Widgets made in the content view of a test window.
class NativeWidgetTest : public CWindowTest
{
protected:
    // A created widget at (x, y), w x h in the content view.
    void Create(CWidget& widget, int x, int y, int w, int h)
    {
        // Position and size are stored first so the view is made with that frame; ASSERT_TRUE
        // inside a void helper only returns from the helper, so callers see a failed creation as a
        // later failure rather than an immediate stop.
        widget.SetPosition(Point(x, y));
        widget.SetSize(Core::C2DSize(w, h));
        ASSERT_TRUE(widget.CreateInNativeView(m_content));
    }
};

TEST(WidgetRootTest, ValuesSetBeforeCreationAreKeptAndApplied)
{
    CRecordingWidget widget;
    // Before creation the position lives only in the widget: Move adds (5, -5) to (10, 20), giving
    // (15, 15), and the screen and in-window positions report that same value.
    widget.SetPosition(Point(10, 20));
    widget.Move(Point(5, -5));
    EXPECT_EQ(widget.GetPosition().x, 15);
    EXPECT_EQ(widget.GetPosition().y, 15);
    EXPECT_EQ(widget.GetScreenPosition().y, 15);
    EXPECT_EQ(widget.GetPositionInWindow().x, 15);
    widget.SetSize(Core::C2DSize(100, 50));
    EXPECT_EQ(widget.GetClientRect().width, 100);
    EXPECT_EQ(widget.GetClientSize().height, 50);
    EXPECT_TRUE(widget.IsShown());
    EXPECT_FALSE(widget.IsCreated());

    CCounter opacityChanged, enableChanged, shown;
    widget.GetOpacityChangedEvent()->AddListener(&opacityChanged);
    widget.GetEnableChangedEvent()->AddListener(&enableChanged);
    widget.GetVisibilityChangedEvent()->AddListener(&shown);
    widget.SetOpacity(3.0f); // clamped to what it already is
    widget.SetOpacity(0.5f);
    widget.SetOpacity(0.5f);
    widget.Enable(false);
    widget.Enable(false);
    widget.Show(false);
    // The repeated 0.5 and the second Enable(false) are no change, so each event counts exactly
    // one.
    EXPECT_EQ(opacityChanged.count, 1);
    EXPECT_EQ(enableChanged.count, 1);
    EXPECT_EQ(shown.count, 1);

    id window = NewWindow(200, 100);
    // Creation applies the stored frame, opacity and hidden state to the new view.
    ASSERT_TRUE(widget.CreateInNativeView(OSX::kContentView(window)));
    id view = widget.GetNativeView();
    EXPECT_EQ(OSX::kFrame(view).origin.x, 15);
    // AppKit frames count y from the bottom of the superview: in the 100-high content view a
    // widget with top 15 and height 50 gets origin y 100 - 15 - 50 = 35.
    EXPECT_EQ(OSX::kFrame(view).origin.y, 100 - 15 - 50);
    EXPECT_FLOAT_EQ(static_cast<float>(OSX::kAlphaValue(view)), 0.5f);
    EXPECT_TRUE(OSX::kIsHiddenOrHasHiddenAncestor(view));
    EXPECT_FALSE(widget.IsShown());
    // After creation the widget keeps reporting top-down coordinates.
    EXPECT_EQ(widget.GetPositionInWindow().y, 15);
    EXPECT_EQ(enableChanged.count, 1) << "applying the stored state is no change";
    // NewWindow hands the test a window it owns, so it is closed and then released.
    OSX::kClose(window);
    OSX::kRelease(window);
}

TEST_F(NativeWidgetTest, SizesAreRoundedAndFramesKeepTheirChildrenAtTheTop)
{
    // A view not made by a widget, 99.6 x 20.4; the adapter created for it reports integer sizes
    // rounded to 100 x 20.
    id view = AddTo(m_content, NewView(NSMakeRect(0, 0, 99.6, 20.4)));
    IWidget* adapter = GetOrCreateWidget(view);
    EXPECT_EQ(adapter->GetSize().width, 100);
    EXPECT_EQ(adapter->GetSize().height, 20);

    CRecordingWidget widget;
    Create(widget, 10, 10, 100, 100);
    CRecordingWidget child;
    child.SetPosition(Point(5, 7));
    child.SetSize(Core::C2DSize(10, 10));
    ASSERT_TRUE(child.Create(widget));
    CCounter sizeChanged;
    widget.GetSizeChangedEvent()->AddListener(&sizeChanged);
    // Cleared so only the calls below are compared.
    widget.log.Clear();

    // A pure move: OnSize and OnPosition, but no size-changed event, and the child stays.
    widget.SetPosition(Point(12, 10));
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnSize 100x100", "OnPosition 12,10"}));
    EXPECT_EQ(sizeChanged.count, 0);
    EXPECT_EQ(child.GetPosition().y, 7);

    // Growing from 100 to 120 high keeps the child 7 pixels below the top edge.
    widget.log.Clear();
    widget.SetSize(Core::C2DSize(100, 120));
    EXPECT_EQ(sizeChanged.count, 1);
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnSize 100x120", "OnPosition 12,10"}));
    // GetPosition counts from the parent's top, so the unchanged 7 after growing to 120 is the
    // child staying at the top edge.
    EXPECT_EQ(child.GetPosition().y, 7);
    EXPECT_EQ(child.GetPosition().x, 5);
    // Changing only the width still fires the size event, raising the count to 2.
    widget.SetSize(Core::C2DSize(60, 120));
    EXPECT_EQ(child.GetPosition().y, 7);
    EXPECT_EQ(sizeChanged.count, 2);

    // Setting the position the view already has changes nothing.
    widget.log.Clear();
    widget.SetPosition(Point(12, 10));
    EXPECT_TRUE(widget.log.Entries().empty());
}

TEST_F(NativeWidgetTest, CreationReportsInOrderAndARefusalLeavesNoView)
{
    CRecordingWidget widget;
    CCounter sizeChanged;
    widget.GetSizeChangedEvent()->AddListener(&sizeChanged);
    Create(widget, 3, 4, 30, 20);
    // Applying the stored enabled state to the new view reports it first.
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnEnable 1", "OnCreate", "OnSize 30x20", "OnPosition 3,4"}));
    // Creation reports the initial size as one size change.
    EXPECT_EQ(sizeChanged.count, 1);
    id view = widget.GetNativeView();
    // The view maps back to its widget, which lets native callbacks find the C++ object.
    EXPECT_EQ(GetWidgetObject(view), &widget);
    // The view's class is a runtime subclass whose name contains CWidget_NSView.
    EXPECT_NE(std::string(Cocoa::object_getClassName(view)).find("CWidget_NSView"), std::string::npos);
    // The view takes the first mouse click, here asked with a nil event.
    EXPECT_EQ(kAcceptsFirstMouse(view, nullptr), YES);

    CRecordingWidget refused;
    // refuseCreate makes OnCreate report failure.
    refused.events.refuseCreate = true;
    refused.SetSize(Core::C2DSize(8, 9));
    EXPECT_FALSE(refused.CreateInNativeView(m_content));
    EXPECT_FALSE(refused.IsCreated());
    // A refused OnCreate is followed by OnDestroy, yet the stored size and position are still
    // reported.
    EXPECT_EQ(refused.log.Entries(),
              (Entries{"OnEnable 1", "OnCreate", "OnDestroy", "OnSize 8x9", "OnPosition 0,0"}));
    // Only the first widget's view remains in the content view; the refused one was not left
    // behind.
    EXPECT_EQ(OSX::kCount(OSX::kSubviews(m_content)), 1u);

    // No parent view: nothing is created and the released view reports nothing to the widget.
    CRecordingWidget orphan;
    EXPECT_FALSE(orphan.CreateInNativeView(nullptr));
    EXPECT_FALSE(orphan.IsCreated());
    EXPECT_TRUE(orphan.log.Entries().empty());
}

// The three ways the native side goes away, each clean under the address sanitizer.
TEST_F(NativeWidgetTest, TeardownWorksWidgetFirstViewFirstAndParentFirst)
{
    {
        // Widget first: the view leaves its superview and its dealloc finds no widget.
        auto widget = std::make_unique<CRecordingWidget>();
        Create(*widget, 0, 0, 10, 10);
        id view = widget->GetNativeView();
        // The extra retain keeps the view alive after the widget is gone so it can be inspected;
        // the release at the end balances it.
        OSX::kRetain(view);
        widget.reset();
        EXPECT_EQ(OSX::kSuperview(view), nullptr);
        // The view no longer points back at the destroyed widget.
        EXPECT_EQ(GetWidgetObject(view), nullptr);
        OSX::kRelease(view);
    }
    {
        // View first: Cocoa deallocates it; the widget hears it once and can be created again.
        CRecordingWidget widget;
        Create(widget, 0, 0, 10, 10);
        CCounter nativeDestroyed;
        widget.GetNativeDestroyedEvent()->AddListener(&nativeDestroyed);
        widget.log.Clear();
        // Removing the view drops the last hold on it here, and the widget hears of it at once.
        OSX::kRemoveFromSuperview(widget.GetNativeView());
        EXPECT_FALSE(widget.IsCreated());
        EXPECT_EQ(nativeDestroyed.count, 1);
        EXPECT_EQ(widget.log.Entries(), Entries{"OnDestroy"});
        // After losing its view the widget can make a new one.
        ASSERT_TRUE(widget.CreateInNativeView(m_content));
        widget.DestroyNative();
        EXPECT_EQ(nativeDestroyed.count, 2);
        // A second DestroyNative without a view fires nothing, so the count stays 2.
        widget.DestroyNative();
        EXPECT_EQ(nativeDestroyed.count, 2);
    }
    {
        // Parent first: the parent's view takes the child's view with it.
        auto parent = std::make_unique<CRecordingWidget>();
        CRecordingWidget child;
        Create(*parent, 0, 0, 50, 50);
        ASSERT_TRUE(child.Create(*parent));
        EXPECT_EQ(child.GetParent(), parent.get());
        parent.reset();
        EXPECT_FALSE(child.IsCreated());
        EXPECT_EQ(child.log.Entries().back(), "OnDestroy");
    }
    {
        // Moving into a parent without a view releases the last hold.
        CRecordingWidget widget;
        CRecordingWidget uncreated;
        Create(widget, 0, 0, 10, 10);
        // The new parent has no view, so the widget's view has nowhere to live and is released.
        widget.SetParent(uncreated);
        EXPECT_FALSE(widget.IsCreated());
    }
}

TEST_F(NativeWidgetTest, AsynchronousInvalidationPostsOneRedrawAtATime)
{
    CRecordingWidget widget;
    Create(widget, 0, 0, 10, 10);
    widget.Invalidate();
    EXPECT_FALSE(widget.IsRedrawPending()) << "off: nothing is posted";

    widget.SetAsyncInvalidate(true);
    widget.Invalidate();
    EXPECT_TRUE(widget.IsRedrawPending());
    // Another invalidation while one redraw is pending posts nothing more.
    widget.InvalidateRect(Core::C2DRectangle(Point(1, 1), Core::C2DSize(2, 2)));
    // A zero-second pass of the default run loop mode runs the posted redraw and clears the
    // pending flag.
    Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false);
    EXPECT_FALSE(widget.IsRedrawPending());
    EXPECT_EQ(kNeedsDisplay(widget.GetNativeView()), NO) << "the redraw displayed the view";
    widget.Invalidate();
    EXPECT_TRUE(widget.IsRedrawPending());

    // Destroying the native side drops the posted redraw; without a thread nothing can be posted.
    widget.DestroyNative();
    EXPECT_FALSE(widget.IsRedrawPending());
    widget.Invalidate();
    EXPECT_FALSE(widget.IsRedrawPending());
    // One last pass runs whatever the run loop still holds before the widget leaves scope.
    Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false);
}

TEST_F(NativeWidgetTest, InvalidationFromAnotherThreadPostsOnce)
{
    CRecordingWidget widget;
    Create(widget, 0, 0, 10, 10);
    widget.SetAsyncInvalidate(true);
    // Fifty invalidations from another thread leave a single pending redraw, which one run loop
    // pass clears.
    std::thread burst(
        [&widget]
        {
            for (int i = 0; i < 50; ++i)
            {
                widget.Invalidate();
            }
        });
    burst.join();
    EXPECT_TRUE(widget.IsRedrawPending());
    Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false);
    EXPECT_FALSE(widget.IsRedrawPending());

    // Invalidating while the widget's thread redraws: every redraw clears the flag it ran for.
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                widget.InvalidateRect(Core::C2DRectangle(Point(i % 10, 0), Core::C2DSize(1, 1)));
                std::this_thread::yield();
            }
            done = true;
        });
    // The main thread keeps running the loop in 1 ms slices while the worker invalidates, so
    // redraws run at the same time as new invalidations.
    while (!done)
    {
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.001, false);
    }
    worker.join();
    // After the join, one zero-timeout pass runs any redraw posted last; the flag must end
    // cleared.
    Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false);
    EXPECT_FALSE(widget.IsRedrawPending());
}

TEST_F(NativeWidgetTest, ResponderAnswersFollowTheTargets)
{
    CRecordingWidget widget;
    Create(widget, 0, 0, 10, 10);
    id view = widget.GetNativeView();
    CCounter focusChanged;
    widget.GetFocusChangedEvent()->AddListener(&focusChanged);

    // Native targets: NSView's own answers, and becoming first responder is refused by nobody.
    widget.ownTargets = false;
    EXPECT_EQ(kAcceptsFirstResponder(view), NO);
    widget.ownTargets = true;
    EXPECT_EQ(kAcceptsFirstResponder(view), YES);

    // SetFocus(true) makes the view first responder, which fires the focus event and logs
    // OnSetFocus.
    widget.SetFocus(true);
    EXPECT_TRUE(widget.HasFocus());
    EXPECT_EQ(focusChanged.count, 1);
    EXPECT_EQ(widget.log.Entries().back(), "OnSetFocus");
    widget.SetFocus(false);
    EXPECT_FALSE(widget.HasFocus());
    EXPECT_EQ(focusChanged.count, 2);
    EXPECT_EQ(widget.log.Entries().back(), "OnKillFocus");
    widget.SetFocus(false);
    EXPECT_EQ(focusChanged.count, 2) << "not the first responder: nothing changes";

    // Widgets start not focusable.
    EXPECT_FALSE(widget.IsFocusable());
    widget.SetFocusable(true);
    EXPECT_TRUE(widget.IsFocusable());
    EXPECT_EQ(Cocoa::objc_msgSend<BOOL>(view, Cocoa::sel_registerName("dvrExtShouldNotMoveWhileResize")), NO);
    Cocoa::objc_msgSend<void, BOOL>(view, Cocoa::sel_registerName("dvrExtSetShouldNotMoveWhileResize:"), NO);
    EXPECT_EQ(Cocoa::objc_msgSend<BOOL>(view, Cocoa::sel_registerName("dvrExtShouldNotMoveWhileResize")),
              YES);

    // setEnabled: from outside updates the member once.
    CCounter enableChanged;
    widget.GetEnableChangedEvent()->AddListener(&enableChanged);
    // setEnabled: YES on an already enabled widget is no change, so no event fires; NO then fires
    // it once and logs OnEnable 0.
    kSetEnabledMessage(view, YES);
    EXPECT_EQ(enableChanged.count, 0);
    kSetEnabledMessage(view, NO);
    EXPECT_EQ(enableChanged.count, 1);
    EXPECT_FALSE(widget.IsEnabled());
    EXPECT_EQ(widget.log.Entries().back(), "OnEnable 0");
}

TEST_F(NativeWidgetTest, ANativeKeyboardTargetLeavesBecomingFirstResponderToTheView)
{
    CRecordingWidget widget;
    widget.ownTargets = false;
    Create(widget, 0, 0, 10, 10);
    CCounter focusChanged;
    widget.GetFocusChangedEvent()->AddListener(&focusChanged);
    // NSView answers YES; a view without a widget answers YES too.
    EXPECT_EQ(kBecomeFirstResponder(widget.GetNativeView()), YES);
    // Becoming first responder still reaches the widget and fires the focus event once.
    EXPECT_EQ(focusChanged.count, 1);
}

BOOL RefuseFirstResponder(id, SEL)
{
    return NO;
}

// An NSView subclass that never becomes first responder.
Cocoa::Class RefusingViewClass()
{
    // The lambda runs once per process, because objc_allocateClassPair returns Nil for a class
    // name already registered; the encoding c@: is a char return with self and _cmd.
    static Cocoa::Class cls = []
    {
        Cocoa::Class made = Cocoa::objc_allocateClassPair(NSViewClass(), "NativeWidgetTestRefusingView", 0);
        Cocoa::class_addMethod(made, kBecomeFirstResponder.Selector(),
                               Cocoa::imp_implementationWithFunction(&RefuseFirstResponder), "c@:");
        Cocoa::objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

TEST_F(NativeWidgetTest, ARefusedFirstResponderLeavesTheFocusUntouched)
{
    CRecordingWidget widget;
    widget.ownTargets = false;
    // CreateNativeView makes the widget's view from the given class instead of the default one.
    ASSERT_TRUE(widget.CreateNativeView(m_content, RefusingViewClass(), "Refusing"));
    CCounter focusChanged;
    widget.GetFocusChangedEvent()->AddListener(&focusChanged);
    // The view refuses, so the widget's focus stays false and no focus event fires.
    EXPECT_EQ(kBecomeFirstResponder(widget.GetNativeView()), NO);
    EXPECT_FALSE(widget.HasFocus());
    EXPECT_EQ(focusChanged.count, 0);
}

// A double click ends a series: the next quick press starts a new one, so every click of a series of any
// length reaches the target, as a click or as a double click.
TEST_F(NativeWidgetTest, EveryClickOfAQuickSeriesReachesTheMouseTarget)
{
    CRecordingWidget widget;
    Create(widget, 10, 10, 50, 50);
    CWindowDriver driver(m_window);
    widget.log.Clear();
    // Press and release with click counts 1 to 5: counts 2 and 4 arrive as double clicks without a
    // button-down, and counts 1, 3 and 5 as a down, an up and a plain click.
    for (int clicks = 1; clicks <= 5; ++clicks)
    {
        // Driver positions are window coordinates: (20, 20) less the widget's origin (10, 10)
        // gives the local (10, 10) checked below.
        driver.MouseDown(20, 20, CWindowDriver::EButton::kLeft, 0, clicks);
        if (clicks == 1)
        {
            EXPECT_EQ(widget.mouse.lastButtons, "L");
            EXPECT_EQ(widget.mouse.lastPosition.x, 10);
            EXPECT_EQ(widget.mouse.lastPosition.y, 10);
        }
        driver.MouseUp(20, 20, CWindowDriver::EButton::kLeft, 0, clicks);
    }
    // The first press also makes the widget first responder.
    EXPECT_EQ(
        widget.log.Entries(),
        (Entries{"OnSetFocus", "OnLeftButtonDown", "OnLeftButtonUp", "OnLeftClick", "OnLeftButtonUp",
                 "OnLeftDoubleClick", "OnLeftButtonDown", "OnLeftButtonUp", "OnLeftClick", "OnLeftButtonUp",
                 "OnLeftDoubleClick", "OnLeftButtonDown", "OnLeftButtonUp", "OnLeftClick"}));

    // Right: the press reports the right button as not yet down.
    widget.log.Clear();
    driver.MouseDown(20, 20, CWindowDriver::EButton::kRight);
    EXPECT_EQ(widget.mouse.lastButtons, "");
    driver.MouseDrag(21, 20, CWindowDriver::EButton::kRight);
    EXPECT_EQ(widget.mouse.lastButtons, "R");
    driver.MouseUp(21, 20, CWindowDriver::EButton::kRight);
    // The wheel delta of 2.5 is logged as 2.
    driver.Scroll(20, 20, 2.5);
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnRightButtonDown", "OnMouseDrag", "OnRightButtonUp",
                                             "OnRightClick", "OnMouseWheel 2"}));

    // A release without a press on the widget is no click.
    widget.log.Clear();
    // A bare release, with no press first, logs only the button-up.
    driver.MouseUp(20, 20);
    EXPECT_EQ(widget.log.Entries(), Entries{"OnLeftButtonUp"});
}

TEST_F(NativeWidgetTest, OptionIsReportedBeforeShiftAndEveryInputReachesTheListeners)
{
    CRecordingWidget widget;
    Create(widget, 0, 0, 10, 10);
    id view = widget.GetNativeView();
    // Counts every native event the widget forwards to its native-event listeners.
    struct CNativeListener : Core::TIArgCommand<const IEvent&>
    {
        void Execute(const IEvent&) override { ++seen; }
        int seen = 0;
    } listener;
    const int& seen = listener.seen;
    widget.GetNativeEventProvider()->AddListener(&listener);

    // Builds a flags-changed key event with the given modifier mask, sends it as the view's
    // flagsChanged: and releases it.
    auto flags = [&](NSUInteger modifierFlags)
    {
        id event = NSEventCreateKey(NSEventTypeFlagsChanged, nullptr, nullptr, modifierFlags, 0, m_window);
        kFlagsChanged(view, event);
        OSX::kRelease(event);
    };
    widget.log.Clear();
    // The first mask sets two bits at once, the second clears 0x80000 and the third clears
    // 0x20000; each bit becomes its own key, with bit 0x80000 logged as key 6 ahead of 0x20000 as
    // key 5.
    flags(0x80000 | 0x20000);
    flags(0x20000);
    flags(0);
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnKeyDown 6", "OnKeyDown 5", "OnKeyUp 6", "OnKeyUp 5"}));
    // Three native events reached the listener, though four key callbacks were logged.
    EXPECT_EQ(seen, 3);

    // Not an NSEvent: the input is dropped.
    kFlagsChanged(view, view);
    EXPECT_EQ(seen, 3);
    widget.GetNativeEventProvider()->RemoveListener(&listener);
}

TEST_F(NativeWidgetTest, ThePointerEntersMovesAndLeaves)
{
    CRecordingWidget widget;
    Create(widget, 20, 20, 30, 30);
    CCounter mouseOver;
    widget.GetMouseOverChangedEvent()->AddListener(&mouseOver);
    CWindowDriver driver(m_window);
    widget.log.Clear();
    // (5, 5) is outside the widget's 20 to 50 square, so nothing is logged; (25, 30) enters and
    // moves, at local (5, 10).
    driver.MouseMove(5, 5);
    driver.MouseMove(25, 30);
    EXPECT_TRUE(widget.IsMouseOver());
    EXPECT_EQ(widget.mouse.lastPosition.x, 5);
    EXPECT_EQ(widget.mouse.lastPosition.y, 10);
    driver.MouseMove(26, 30);
    // (80, 80) leaves the widget.
    driver.MouseMove(80, 80);
    EXPECT_FALSE(widget.IsMouseOver());
    // Re-entering at (30, 30) and then leaving the window logs another enter, move and leave.
    driver.MouseMove(30, 30);
    driver.MouseExit();
    EXPECT_FALSE(widget.IsMouseOver());
    EXPECT_EQ(widget.log.Entries(), (Entries{"OnMouseEnter", "OnMouseMove", "OnMouseMove", "OnMouseLeave",
                                             "OnMouseEnter", "OnMouseMove", "OnMouseLeave"}));
    // Four mouse-over changes: two enters and two leaves.
    EXPECT_EQ(mouseOver.count, 4);
}

} // namespace
} // namespace Orvik::GUI
