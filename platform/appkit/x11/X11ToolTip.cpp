/*
 * Shows a tooltip for the window under the pointer after it rests there. Moved records the window,
 * the point in window coordinates and the root coordinates, then restarts one run-loop timer. When
 * the timer fires, Show asks the window for its tooltip text and draws it into a 32-bit buffer.
 * That buffer is put through the pixel format last passed to Moved into an override-redirect X
 * window. Hide parks the timer and destroys the tip, and Forget does the same only for the window
 * being tracked.
 */
#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Internals.h"
#include "platform/graphics/CoreGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Cocoa::Private
{

namespace
{

// How long the pointer rests before the tooltip shows, and how far it may then move before it goes.
constexpr double kHoverDelay = 0.75;
constexpr int kMoveTolerance = 4;
// A fire date this far ahead parks the timer without invalidating it, so one timer is made once
// and only rescheduled after that.
constexpr double kNever = 1e12;

constexpr Rgb kTipColour{1.0, 1.0, 0.88};

} // namespace

// The timer's info is this tracker, so it is invalidated and released here: the run loop must not
// call Fire after the tracker is gone.
CToolTipTracker::~CToolTipTracker()
{
    Hide();
    if (m_timer)
    {
        CFRunLoopTimerInvalidate(m_timer);
        CFRelease(m_timer);
    }
}

void CToolTipTracker::Fire(CFRunLoopTimerRef, void* info)
{
    auto* tracker = static_cast<CToolTipTracker*>(info);
    // The timer is parked before the tip shows, so each rest shows at most one tip.
    tracker->Arm(kNever);
    tracker->Show();
}

void CToolTipTracker::Arm(double seconds)
{
    if (!m_timer)
    {
        CFRunLoopTimerContext context{0, this, nullptr, nullptr, nullptr};
        // It is made with both the fire date and the interval at kNever, and added for the common
        // modes so that it also fires while the run loop runs in any of those modes.
        m_timer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + kNever, kNever, 0, 0,
                                       &CToolTipTracker::Fire, &context);
        CFRunLoopAddTimer(CFRunLoopGetMain(), m_timer, kCFRunLoopCommonModes);
    }
    CFRunLoopTimerSetNextFireDate(m_timer, CFAbsoluteTimeGetCurrent() + seconds);
}

void CToolTipTracker::Moved(id window, NSPoint basePoint, int rootX, int rootY, CPixelFormat& format)
{
    m_format = &format;
    // The check is against where the tip was shown, not against the last move. With a tip shown at
    // (100, 200), a move to (103, 197) keeps it, while a move to (105, 200) hides it and restarts
    // the wait. With no tip showing, every move restarts the wait.
    if (m_tip && window == m_window && std::abs(rootX - m_tipRootX) <= kMoveTolerance &&
        std::abs(rootY - m_tipRootY) <= kMoveTolerance)
    {
        return;
    }
    Hide();
    m_window = window;
    m_point = basePoint;
    m_rootX = rootX;
    m_rootY = rootY;
    Arm(kHoverDelay);
}

void CToolTipTracker::Hide()
{
    if (m_timer)
    {
        Arm(kNever);
    }
    if (m_tip)
    {
        XDestroyWindow(m_display, m_tip);
        XFlush(m_display);
        m_tip = 0;
    }
}

void CToolTipTracker::Forget(id window)
{
    if (window == m_window)
    {
        Hide();
        m_window = nullptr;
    }
}

void CToolTipTracker::Show()
{
    // Moved must have run first: it supplies the window, the point and the format.
    if (!m_window || m_tip || !m_format)
    {
        return;
    }
    const std::string text = TextOf(NSWindowToolTipAt(m_window, m_point));
    if (text.empty())
    {
        return;
    }
    const CTFont* font = ControlFont(nullptr);
    const int width = static_cast<int>(std::ceil(TextWidth(text, font))) + 10;
    const int height = 20;
    // Below and right of the pointer, kept on the screen.
    Screen* screen = DefaultScreenOfDisplay(m_display);
    // On a 1920 by 1080 screen with a tip 110 wide, a rootX of 1850 gives 1862, which is clamped
    // to 1810. A rootY of 1070 gives 1090, and 1090 + 20 > 1080, so the tip goes above the pointer
    // at 1046.
    const int x = std::clamp(m_rootX + 12, 0, std::max(0, WidthOfScreen(screen) - width));
    int y = m_rootY + 20;
    if (y + height > HeightOfScreen(screen))
    {
        y = m_rootY - 4 - height;
    }
    // The buffer starts zeroed, so if no context can be made, blank pixels are put.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    if (CGContextRef port =
            CGWindowContextCreate(pixels.data(), static_cast<size_t>(width), static_cast<size_t>(height),
                                  static_cast<size_t>(width) * 4))
    {
        NSRect all = NSMakeRect(0, 0, width, height);
        FillBox(port, all, kTipColour);
        DrawTextInBox(port, text, all, 5, false, kTextColour, font);
        FrameBox(port, all, kEdgeColour);
        CGContextRelease(port);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    m_tip = m_format->CreateWindow(m_display, DefaultRootWindow(m_display), x, y, width, height,
                                   CWOverrideRedirect | CWEventMask, attributes);
    XStoreName(m_display, m_tip, text.c_str());
    NameWindowForManager(m_display, m_tip);
    XMapRaised(m_display, m_tip);
    GC gc = XCreateGC(m_display, m_tip, 0, nullptr);
    // Drawn once now; the window is small and short-lived, so an expose simply waits for the next show.
    XSync(m_display, False);
    m_format->Put(m_display, m_tip, gc, pixels.data(), width, height);
    XFreeGC(m_display, gc);
    // This position is the reference point for kMoveTolerance in Moved.
    m_tipRootX = m_rootX;
    m_tipRootY = m_rootY;
}

} // namespace Cocoa::Private
