#include "tests/platform/appkit/ViewFixtures.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>

#include "tests/support/XDisplayFixture.h"

// How a display pass takes what the screen sent: input that arrives faster than it is handled (a mouse that
// reports at kilohertz rates) cannot hold the main loop, and input held for a while waits, in order, for the
// pass after. The events are sent to the window as the server would deliver them, so each pass sees exactly
// what was queued before it.

using namespace AppKitFixtures;

namespace
{

// The test's own connection and the window it drives, for the view below that sends more input while it
// handles its own.
Display* g_pumpDisplay = nullptr;
Window g_pumpWindow = 0;
int g_pumpResends = 0;

// Returns once the window's connection holds at least that many events no pass has taken (false after 30
// seconds, against a hang).
bool Arrived(Display* display, int events)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    XSync(display, False);
    while (NSX11QueuedEvents() < events)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SendPointer(Display* display, Window window, int type, int x, int y)
{
    XEvent event{};
    event.type = type;
    event.xany.display = display;
    event.xany.window = window;
    if (type == MotionNotify)
    {
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
    }
    else
    {
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
    }
    XSendEvent(display, window, False, NoEventMask, &event);
}

// Records each drag, and while it may, sends the window one more drag before it returns: a pointer that
// moves again while the last move is being handled.
void RecordAndDragAgain(id self, SEL sel, id event)
{
    RecordInput(self, sel, event);
    if (g_pumpResends > 0)
    {
        --g_pumpResends;
        SendPointer(g_pumpDisplay, g_pumpWindow, MotionNotify, 5, 5);
        XSync(g_pumpDisplay, False);
    }
}

Class DragAgainView()
{
    static Class cls = []
    {
        Class c = objc_allocateClassPair(NSViewClass(), "TestDragAgainView", 0);
        class_addMethod(c, sel_registerName("mouseDragged:"),
                        imp_implementationWithFunction(RecordAndDragAgain), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// The hold a view takes when a click on it ends, as a button whose work is posted does.
std::optional<NSX11InputHold> g_clickHold;

void RecordAndHold(id self, SEL sel, id event)
{
    RecordInput(self, sel, event);
    g_clickHold.emplace();
}

Class HoldOnClickView()
{
    static Class cls = []
    {
        Class c = objc_allocateClassPair(InputView(), "TestHoldOnClickView", 0);
        class_addMethod(c, sel_registerName("mouseUp:"), imp_implementationWithFunction(RecordAndHold),
                        "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class X11PumpTest : public Orvik::Testing::CXDisplayTest
{
protected:
    void SetUpOnDisplay() override { Reset(); }

    void TearDown() override
    {
        if (m_window != nullptr)
        {
            kClose(m_window);
            Release(m_window);
        }
        g_pumpDisplay = nullptr;
        g_pumpWindow = 0;
        g_clickHold.reset();
        Orvik::Testing::CXDisplayTest::TearDown();
    }

    // A window of 100 x 100 whose content is one view of that class, shown and settled: whatever the server
    // sent about it showing has been handled. False when it did not show within 30 seconds.
    bool Show(Class viewClass)
    {
        m_window = NewWindow(100, 100);
        m_view = AddTo(kContentView(m_window), NewView(viewClass, NSMakeRect(0, 0, 100, 100)));
        kMakeKeyAndOrderFront(m_window, nullptr);
        m_xwindow = static_cast<Window>(NSWindowX11Window(m_window));
        if (m_xwindow == 0)
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        XWindowAttributes attributes{};
        while (
            !(XGetWindowAttributes(m_display, m_xwindow, &attributes) && attributes.map_state == IsViewable))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
        }
        Settle();
        Reset();
        return true;
    }

    // Runs passes until none is left to take.
    void Settle()
    {
        XSync(m_display, False);
        for (int pass = 0; pass < 100 && NSX11QueuedEvents() > 0; ++pass)
            Pass();
        Reset();
    }

    // One display pass of the main loop, as the loop runs it.
    static void Pass() { objc_msgSend<void>(NSApp(), sel_registerName("updateWindows")); }

    // The selectors and horizontal places of the input the view got, in order.
    static std::vector<std::string> Received()
    {
        std::vector<std::string> received;
        for (const InputRecord& record : Inputs())
            received.push_back(record.selector + std::to_string(static_cast<int>(record.local.x)));
        return received;
    }

    id m_window = nullptr;
    id m_view = nullptr;
    Window m_xwindow = 0;
};

// A run of moves of one window is taken as its last; a press between two runs keeps them apart and in order.
TEST_F(X11PumpTest, ARunOfPointerMovesIsTakenAsItsLast)
{
    ASSERT_TRUE(Show(InputView()));
    for (int x = 1; x <= 20; ++x)
        SendPointer(m_display, m_xwindow, MotionNotify, x, 10);
    SendPointer(m_display, m_xwindow, ButtonPress, 21, 10);
    SendPointer(m_display, m_xwindow, ButtonRelease, 21, 10);
    for (int x = 22; x <= 40; ++x)
        SendPointer(m_display, m_xwindow, MotionNotify, x, 10);
    ASSERT_TRUE(Arrived(m_display, 41));
    Pass();
    const std::vector<std::string> expected = {"mouseDragged:20", "mouseDown:21", "mouseUp:21",
                                               "mouseDragged:40"};
    EXPECT_EQ(Received(), expected);
}

// What arrives while a pass handles its input waits for the next pass: the loop gets back to its other work
// in between, however fast the input comes.
TEST_F(X11PumpTest, APassHandlesOnlyWhatWasQueuedWhenItBegan)
{
    ASSERT_TRUE(Show(DragAgainView()));
    g_pumpDisplay = m_display;
    g_pumpWindow = m_xwindow;
    g_pumpResends = 3;
    SendPointer(m_display, m_xwindow, MotionNotify, 5, 5);
    for (size_t pass = 1; pass <= 4; ++pass)
    {
        ASSERT_TRUE(Arrived(m_display, 1)) << "before pass " << pass;
        Pass();
        EXPECT_EQ(Inputs().size(), pass) << "after pass " << pass;
    }
    EXPECT_EQ(g_pumpResends, 0);
}

// While input is held, a pass draws but takes no input; the input comes, in order, at the first pass after.
TEST_F(X11PumpTest, HeldInputWaitsInOrderForThePassAfterTheHold)
{
    ASSERT_TRUE(Show(InputView()));
    {
        const NSX11InputHold hold;
        SendPointer(m_display, m_xwindow, ButtonPress, 7, 10);
        SendPointer(m_display, m_xwindow, ButtonRelease, 7, 10);
        ASSERT_TRUE(Arrived(m_display, 2));
        objc_msgSend<void, BOOL>(m_view, sel_registerName("setNeedsDisplay:"), YES);
        {
            // Holds nest: the outer one still holds after the inner one ends.
            const NSX11InputHold inner;
        }
        Pass();
        EXPECT_TRUE(Inputs().empty());
        EXPECT_FALSE(objc_msgSend<BOOL>(m_view, sel_registerName("needsDisplay"))) << "the pass did not draw";
    }
    Pass();
    const std::vector<std::string> expected = {"mouseDown:7", "mouseUp:7"};
    EXPECT_EQ(Received(), expected);
}

// A hold taken while a pass handles an event (the click's release) ends that pass: the press that followed
// in the same batch waits, in order, for the first pass after the hold.
TEST_F(X11PumpTest, AHoldTakenDuringAPassKeepsTheRestForThePassAfterIt)
{
    ASSERT_TRUE(Show(HoldOnClickView()));
    SendPointer(m_display, m_xwindow, ButtonPress, 7, 10);
    SendPointer(m_display, m_xwindow, ButtonRelease, 7, 10);
    SendPointer(m_display, m_xwindow, ButtonPress, 30, 10);
    ASSERT_TRUE(Arrived(m_display, 3));
    Pass();
    const std::vector<std::string> clicked = {"mouseDown:7", "mouseUp:7"};
    EXPECT_EQ(Received(), clicked);
    Pass();
    EXPECT_EQ(Received(), clicked);
    g_clickHold.reset();
    Pass();
    const std::vector<std::string> pressed = {"mouseDown:7", "mouseUp:7", "mouseDown:30"};
    EXPECT_EQ(Received(), pressed);
}

} // namespace
