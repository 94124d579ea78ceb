/*
 * Runs a modal dialog that is parented to an editor embedded in a host X11 window, and checks that
 * the dialog ends up stacked above the host after another client acts on the host. For each case,
 * the main thread creates the host, embeds a view, builds the dialog and enters the modal run.
 * Meanwhile a second thread, on its own Xlib connection, waits for the dialog to be mapped,
 * performs the case's action and polls the stacking order. A repeating run-loop timer watches the
 * thread's finished flag and stops the modal run, so the dialog is served while the thread works.
 */
#include "tests/platform/appkit/ViewFixtures.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/XDisplayFixture.h"

// A modal dialog over an editor inside a host's window stays where the user sees it: when the host shows its
// window again, or the user clicks the editor it blocks, the dialog comes back above the host's window.

using namespace AppKitFixtures;

namespace
{

constexpr const char* kDialogTitle = "Blocking Dialog";

// Returns true only when both windows are in the top-level list and upper comes later in it than
// lower; a window missing from the list gives false.
bool StacksAbove(Display* display, Window upper, Window lower)
{
    const std::vector<Window> order = Orvik::Testing::TopLevelWindows(display);
    auto up = std::find(order.begin(), order.end(), upper);
    auto down = std::find(order.begin(), order.end(), lower);
    return up != order.end() && down != order.end() && up > down;
}

// Returns the first viewable top-level window with that title, or 0 when none is; an unmapped
// window with the title is skipped.
Window FindMapped(Display* display, const char* title)
{
    for (Window window : Orvik::Testing::TopLevelWindows(display))
    {
        XWindowAttributes attributes{};
        if (Orvik::Testing::WindowTitle(display, window) == title &&
            Orvik::Testing::Viewable(display, window, attributes))
        {
            return window;
        }
    }
    return 0;
}

// Polls until the condition holds; false after 30 s, a hang.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        // Sleeping 10 ms between checks keeps the poll from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class X11ModalRaiseTest : public Orvik::Testing::CXDisplayTest
{
protected:
    void SetUpOnDisplay() override { Reset(); }
};

TEST_F(X11ModalRaiseTest, TheDialogComesBackAboveTheHostsWindowShownAgainOrClicked)
{
    // What the host does to the window that holds the editor, over its own connection, while the dialog runs.
    struct Case
    {
        const char* name;
        std::function<void(Display*, Window host, Window editor)> act;
    };
    const Case cases[] = {
        {"hidden and shown again",
         [](Display* display, Window host, Window)
         {
             // The sync after the unmap makes the server handle it before the map, so the host
             // really is hidden and then mapped on top.
             XUnmapWindow(display, host);
             XSync(display, False);
             XMapRaised(display, host);
             XSync(display, False);
         }},
        {"raised, then the editor clicked",
         [](Display* display, Window host, Window editor)
         {
             XRaiseWindow(display, host);
             XSync(display, False);
             // Moves the pointer 20, 20 into the editor's own window and clicks there, on the
             // window the dialog blocks.
             Orvik::Testing::MovePointerTo(display, editor, 20, 20);
             Orvik::Testing::PressLeftButton(display, true);
             Orvik::Testing::PressLeftButton(display, false);
         }},
    };
    for (const Case& c : cases)
    {
        // The host is mapped and synced before the view is created in it, so the server already
        // knows the window.
        const Window host =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 300, 300, 200, 150, 0, 0, 0);
        XMapWindow(m_display, host);
        XSync(m_display, False);
        id view = NSViewCreateInX11Window(host);
        ASSERT_NE(view, nullptr);
        id editor = kWindow(view);
        // This is the editor's X window, which the click case targets; 0 means it has none, and
        // the case stops.
        const auto editorWindow = static_cast<Window>(NSWindowX11Window(editor));
        ASSERT_NE(editorWindow, 0u);

        id dialog = NewWindow(120, 60);
        kSetTitle(dialog, Str(kDialogTitle));
        kSetParentWindow(dialog, editor);
        // Both flags are written on the user thread and read on the main thread or in the timer
        // callback, hence atomic.
        std::atomic<bool> raised{false};
        std::atomic<bool> finished{false};
        std::thread user(
            [&]
            {
                // If no connection opens, the thread only sets finished, so raised stays false and
                // the case fails rather than hangs.
                if (Display* display = XOpenDisplay(std::getenv("DISPLAY")))
                {
                    Window shown = 0;
                    // shown is assigned inside the condition so that the window found is kept for
                    // the stacking check.
                    if (WaitFor([&] { return (shown = FindMapped(display, kDialogTitle)) != 0; }))
                    {
                        c.act(display, host, editorWindow);
                        raised = WaitFor([&] { return StacksAbove(display, shown, host); });
                    }
                    XCloseDisplay(display);
                }
                // This is set on every path, last, so the timer always ends the modal run.
                finished = true;
            });
        // The run ends once the host is done, whatever it saw.
        CFRunLoopTimerContext context{0, &finished, nullptr, nullptr, nullptr};
        // The timer first fires 50 ms from now and then every 50 ms; common modes let it fire
        // inside the modal run's mode.
        CFRunLoopTimerRef stop = CFRunLoopTimerCreate(
            nullptr, CFAbsoluteTimeGetCurrent() + 0.05, 0.05, 0, 0,
            [](CFRunLoopTimerRef, void* info)
            {
                if (static_cast<std::atomic<bool>*>(info)->load())
                {
                    objc_msgSend<void>(NSApp(), sel_registerName("stopModal"));
                }
            },
            &context);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), stop, kCFRunLoopCommonModes);
        kRunModalForWindow(NSApp(), dialog);
        // The timer is invalidated before release so it cannot fire into a later case's modal run.
        CFRunLoopTimerInvalidate(stop);
        CFRelease(stop);
        // Join before reading raised and before destroying host, which the thread's action uses.
        user.join();
        EXPECT_TRUE(raised) << c.name;

        kClose(dialog);
        Release(dialog);
        kClose(editor);
        XDestroyWindow(m_display, host);
        XSync(m_display, False);
    }
}

} // namespace
