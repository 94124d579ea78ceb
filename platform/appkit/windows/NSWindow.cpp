/*
 * Implements NSWindow and NSPanel on the Objective-C runtime. Each window keeps its frame, style,
 * content view tree and a pixel backing in a WindowBody, and g_windows lists every live window,
 * with each one shown moved to the front. Events come in through sendEvent: and go to the view
 * under the mouse, to the view that took the press, or to the first responder. Frame changes
 * resize the backing and refit the content view. Drawing happens only through
 * display/displayIfNeeded when a redraw is pending, and the presenter is told of draws, shows,
 * hides, moves and deallocs. InstallWindowClasses must run before any window is made, and it also
 * installs the application classes.
 */
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/Presenter.h"

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Cocoa
{

namespace
{

using Private::View;

// Per-window state. contentView, title, defaultButtonCell and the standard buttons are retained
// and released in dealloc. parent, children, firstResponder and mouseDownView are kept without a
// retain in this file; ForgetViewInWindow and dealloc clear them when their objects leave.
struct WindowBody
{
    NSRect frame{};
    NSUInteger style = 0;
    id contentView = nullptr;    // retained
    id firstResponder = nullptr; // null: the window itself
    id mouseDownView = nullptr;  // the view that gets the drags and the up of the current click
    unsigned heldButtons = 0;    // the buttons (ButtonBit) pressed in the window and not let go yet
    bool visible = false;
    // When true, close releases the window once more, dropping the owner's reference along with
    // its own balancing one.
    bool releasedWhenClosed = true;
    // Set once by close: later closes do nothing, and sendEvent: skips tracking updates when a
    // handler closed the window during dispatch.
    bool closed = false;
    id parent = nullptr;
    std::vector<id> children;
    NSInteger level = NSNormalWindowLevel;
    CGFloat alpha = 1;
    id title = nullptr;             // retained
    id defaultButtonCell = nullptr; // retained
    // Indexed by the standardWindowButton: argument (0 to 2) and created on first request.
    id standardButtons[3] = {nullptr, nullptr, nullptr};
    bool autorecalculatesKeyViewLoop = false;
    // backingWidth × backingHeight pixels, rows of backingWidth × 4 bytes; context draws into this
    // memory.
    std::vector<uint32_t> backing;
    int backingWidth = 0;
    int backingHeight = 0;
    CGContextRef context = nullptr;
    // Forces the next Display to redraw the whole tree: set for a new backing or a new content
    // view, and cleared once drawn.
    bool redrawAll = true;
    // Atomic because WindowNeedsDisplay may set it from any thread, while Display clears it on the
    // main thread.
    std::atomic<bool> needsDisplay{false};

    // The destructor body runs before the members are destroyed, so the context is released while
    // the backing it draws into still exists.
    ~WindowBody()
    {
        if (context)
        {
            CGContextRelease(context);
        }
    }
};
using Window = Private::TObjectBody<WindowBody>;

// Both are set by InstallWindowClasses; until then IsWindow is false for every object.
Class g_window = nullptr;
Class g_panel = nullptr;
// Not retained: dealloc and WindowResignKey clear it.
id g_keyWindow = nullptr;
// New windows are appended at the back; orderFront: moves a window to index 0, and orderOut:
// leaves its place unchanged.
std::vector<id> g_windows; // every live window, front to back among the visible ones

constinit const TMessage<void(id)> kRemoveChildWindow("removeChildWindow:");
constinit const TMessage<void(id)> kOrderOut("orderOut:");
constinit const TMessage<void(NSRect, BOOL)> kSetFrameDisplay("setFrame:display:");
constinit const TMessage<void(id)> kWindowPerformClick("performClick:");

// IsKindOf, so NSPanel instances and other subclasses count as windows.
bool IsWindow(id obj)
{
    return obj && IsKindOf(obj, g_window);
}

// Untitled (borderless) windows have no title bar; utility windows use the utility height.
CGFloat TitleBarHeight(NSUInteger style)
{
    if (!(style & NSWindowStyleMaskTitled))
    {
        return 0;
    }
    return (style & NSWindowStyleMaskUtilityWindow) ? kUtilityTitleBarHeight : kTitleBarHeight;
}

// Only the height changes; origin and width are kept. A frame shorter than the title bar yields a
// content height of 0, never a negative one.
NSRect ContentForFrame(NSRect frame, NSUInteger style)
{
    frame.size.height = std::max<CGFloat>(0, frame.size.height - TitleBarHeight(style));
    return frame;
}

// The origin stays, so with y growing upward the title bar is added above the content. This
// inverts ContentForFrame except where that one clamped to 0.
NSRect FrameForContent(NSRect content, NSUInteger style)
{
    content.size.height += TitleBarHeight(style);
    return content;
}

void PostNotification(id name, id object)
{
    Private::kPostNameObject(Private::kDefaultCenter(static_cast<id>(NSNotificationCenterClass())), name,
                             object);
}

// The largest window side the window server keeps pixels for, as on the Mac: a larger window is shown (and
// drawn) cut to it, so that no size asked of a window exhausts the memory.
constexpr CGFloat kMaxBackingSide = 10000.0;

// Rounds up and caps: 99.2 gives 100, 25000 gives 10000, and -5 gives 0.
int BackingSide(CGFloat side)
{
    return side > 0 ? static_cast<int>(std::ceil(std::min(side, kMaxBackingSide))) : 0; // NaN too: none
}

// The backing memory follows the content size; a new size redraws everything.
void SizeBacking(WindowBody& body)
{
    // The backing matches the content area only; the title bar gets no pixels.
    NSRect content = ContentForFrame(body.frame, body.style);
    int width = BackingSide(content.size.width);
    int height = BackingSide(content.size.height);
    // A zero-sized backing has no context, so it fails this check on each call and is reassigned
    // empty again.
    if (body.context && width == body.backingWidth && height == body.backingHeight)
    {
        return;
    }
    if (body.context)
    {
        CGContextRelease(body.context);
        body.context = nullptr;
    }
    body.backingWidth = width;
    body.backingHeight = height;
    // Cleared to 0 on every reallocation. The product is taken in size_t; with both sides capped
    // it is at most 10000 × 10000 pixels.
    body.backing.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (width > 0 && height > 0)
    {
        // Four bytes per uint32_t pixel per row.
        body.context = CGWindowContextCreate(body.backing.data(), static_cast<size_t>(width),
                                             static_cast<size_t>(height), static_cast<size_t>(width) * 4);
    }
    // The new buffer is blank, so everything is drawn again on the next pass.
    body.redrawAll = true;
    body.needsDisplay.store(true);
}

// The content view fills the content area, placed at 0,0 of the window's base coordinates.
void FitContentView(WindowBody& body)
{
    if (body.contentView)
    {
        NSRect content = ContentForFrame(body.frame, body.style);
        Private::kSetFrame(body.contentView, NSMakeRect(0, 0, content.size.width, content.size.height));
    }
}

// ---- NSWindow

id WindowInitWithContentRect(id self, SEL, NSRect content, NSUInteger style, NSUInteger, BOOL)
{
    // The frame is the content rectangle plus the title bar. The content view made here comes from
    // alloc/init and is owned by the body until dealloc or setContentView:.
    auto& body = Window::Of(self);
    body.style = style;
    body.frame = FrameForContent(content, style);
    id view = Private::kInitWithFrame(Private::kAllocMsg(static_cast<id>(NSViewClass())),
                                      NSMakeRect(0, 0, content.size.width, content.size.height));
    body.contentView = view;
    Private::SetWindowOfTree(view, self);
    SizeBacking(body);
    // The window is listed from creation on, though not visible until ordered front.
    g_windows.push_back(self);
    return self;
}

id WindowInit(id self, SEL)
{
    return WindowInitWithContentRect(self, nullptr, NSZeroRect, NSWindowStyleMaskBorderless, 2, YES);
}

void WindowDealloc(id self, SEL)
{
    auto& body = Window::Of(self);
    // The presenter hears of the window first, then every list and global pointing at it is
    // cleared. Children outlive it with a null parent, and the content tree is unlinked from the
    // window before its release, so no view keeps a pointer to the freed window.
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Gone(self);
    }
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), self), g_windows.end());
    Private::ForgetClosingWindow(self);
    if (g_keyWindow == self)
    {
        g_keyWindow = nullptr;
    }
    if (body.parent)
    {
        auto& siblings = Window::Of(body.parent).children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    }
    for (id child : body.children)
    {
        Window::Of(child).parent = nullptr;
    }
    if (body.contentView)
    {
        Private::SetWindowOfTree(body.contentView, nullptr);
        Release(body.contentView);
    }
    for (id button : body.standardButtons)
    {
        Release(button);
    }
    Release(body.title);
    Release(body.defaultButtonCell);
    Private::kDeallocMsg.Super(self, NSResponderClass());
}

NSRect ClassContentRectForFrameRect(id, SEL, NSRect frame, NSUInteger style)
{
    return ContentForFrame(frame, style);
}

NSRect ClassFrameRectForContentRect(id, SEL, NSRect content, NSUInteger style)
{
    return FrameForContent(content, style);
}

NSRect WindowContentRectForFrameRect(id self, SEL, NSRect frame)
{
    return ContentForFrame(frame, Window::Of(self).style);
}

NSRect WindowFrameRectForContentRect(id self, SEL, NSRect content)
{
    return FrameForContent(content, Window::Of(self).style);
}

NSUInteger WindowStyleMask(id self, SEL)
{
    return Window::Of(self).style;
}

id WindowContentView(id self, SEL)
{
    return Window::Of(self).contentView;
}

void WindowSetContentView(id self, SEL, id view)
{
    auto& body = Window::Of(self);
    // Setting the current view again returns at once instead of detaching and reattaching it.
    if (view == body.contentView)
    {
        return;
    }
    // Retained before removeFromSuperview, which can drop the old superview's reference to it.
    Retain(view);
    Private::kRemoveFromSuperview(view);
    if (body.contentView)
    {
        // The first responder or clicked view inside the old tree is let go before that tree loses
        // its window.
        Private::ForgetViewInWindow(self, body.contentView);
        Private::SetWindowOfTree(body.contentView, nullptr);
        Release(body.contentView);
    }
    body.contentView = view;
    if (view)
    {
        FitContentView(body);
        Private::SetWindowOfTree(view, self);
        Private::kSetNeedsDisplay(view, YES);
    }
    // The old view's pixels remain in the backing, so the whole tree is redrawn.
    body.redrawAll = true;
}

NSRect WindowFrame(id self, SEL)
{
    return Window::Of(self).frame;
}

void WindowSetFrameDisplay(id self, SEL, NSRect frame, BOOL display)
{
    auto& body = Window::Of(self);
    // Negative sizes clamp to 0 before the comparison, so -5 and 0 count as the same size.
    frame.size.width = std::max<CGFloat>(0, frame.size.width);
    frame.size.height = std::max<CGFloat>(0, frame.size.height);
    bool resized = frame.size.width != body.frame.size.width || frame.size.height != body.frame.size.height;
    bool moved = frame.origin.x != body.frame.origin.x || frame.origin.y != body.frame.origin.y;
    body.frame = frame;
    if (resized)
    {
        // The backing is resized before the content view is refit, so both match the new size
        // before the resize notification is posted.
        SizeBacking(body);
        FitContentView(body);
        PostNotification(NSWindowDidResizeNotification(), self);
    }
    if (resized || moved)
    {
        // The presenter hears once for a move, a resize or both.
        if (auto* presenter = Private::WindowPresenter())
        {
            presenter->Moved(self);
        }
    }
    if (display)
    {
        // Only draws if a redraw is pending, as displayIfNeeded does.
        Private::kDisplayIfNeeded(self);
    }
}

void WindowSetFrame(id self, SEL, NSRect frame)
{
    WindowSetFrameDisplay(self, nullptr, frame, NO);
}

void WindowSetFrameOrigin(id self, SEL, NSPoint origin)
{
    NSRect frame = Window::Of(self).frame;
    frame.origin = origin;
    // Sent as a message, so a subclass's setFrame:display: sees every frame change.
    kSetFrameDisplay(self, frame, NO);
}

// The top edge stays where it is.
void WindowSetContentSize(id self, SEL, NSSize size)
{
    const auto& body = Window::Of(self);
    NSRect frame = body.frame;
    NSRect wanted = FrameForContent(NSMakeRect(0, 0, size.width, size.height), body.style);
    // Example: frame y 100, height 300 (top at 400); a new content height of 200 with title bar t
    // gives height 200 + t and origin y 400 − (200 + t).
    frame.origin.y = NSMaxY(frame) - wanted.size.height;
    frame.size = wanted.size;
    kSetFrameDisplay(self, frame, NO);
}

bool IsInside(id ancestor, id view)
{
    // Walks up the superviews from view; a view counts as inside itself.
    for (id v = view; v; v = View::Of(v).superview)
    {
        if (v == ancestor)
        {
            return true;
        }
    }
    return false;
}

BOOL WindowMakeFirstResponder(id self, SEL, id responder)
{
    auto& body = Window::Of(self);
    // Asking for the window itself is stored as null, which firstResponder reports as the window.
    if (responder == self)
    {
        responder = nullptr;
    }
    if (responder == body.firstResponder)
    {
        return YES;
    }
    // The current responder may refuse to resign; it then stays, and the call answers NO.
    if (body.firstResponder && !Private::kResignFirstResponder(body.firstResponder))
    {
        return NO;
    }
    body.firstResponder = nullptr;
    // After a successful resign, a refused or failed new responder leaves the window itself as
    // first responder and still answers NO.
    if (responder &&
        (!Private::kAcceptsFirstResponder(responder) || !Private::kBecomeFirstResponder(responder)))
    {
        return NO;
    }
    // A responder that handed the focus on while becoming first responder (a text field to its field editor)
    // keeps that choice.
    if (!body.firstResponder)
    {
        body.firstResponder = responder;
    }
    return YES;
}

id WindowFirstResponder(id self, SEL)
{
    id responder = Window::Of(self).firstResponder;
    return responder ? responder : self;
}

// g_keyWindow changes before the previous window resigns and both notifications are posted, so
// handlers already see the new key window. A window that cannot become key leaves the key window
// as it is.
void WindowMakeKeyWindow(id self, SEL)
{
    if (g_keyWindow == self || !Private::kCanBecomeKeyWindow(self))
    {
        return;
    }
    id previous = g_keyWindow;
    g_keyWindow = self;
    if (previous)
    {
        Private::kResignKeyWindow(previous);
        PostNotification(NSWindowDidResignKeyNotification(), previous);
    }
    Private::kBecomeKeyWindow(self);
    PostNotification(NSWindowDidBecomeKeyNotification(), self);
}

BOOL WindowIsKeyWindow(id self, SEL)
{
    return g_keyWindow == self ? YES : NO;
}

BOOL WindowCanBecomeKey(id self, SEL)
{
    // Only titled windows can become key by default; since this is sent as a message, subclasses
    // may override it.
    return (Window::Of(self).style & NSWindowStyleMaskTitled) ? YES : NO;
}

void WindowNothing(id, SEL) {}

// Shows without making the window key, puts it first in g_windows and draws it if needed.
void WindowOrderFront(id self, SEL, id)
{
    Window::Of(self).visible = true;
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), self), g_windows.end());
    g_windows.insert(g_windows.begin(), self);
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Shown(self);
    }
    Private::kDisplayIfNeeded(self);
}

void WindowMakeKeyAndOrderFront(id self, SEL, id sender)
{
    WindowOrderFront(self, nullptr, sender);
    Private::kMakeKeyWindow(self);
}

void WindowOrderOut(id self, SEL, id)
{
    // Hiding also takes away key status if the window had it.
    Window::Of(self).visible = false;
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Hidden(self);
    }
    Private::WindowResignKey(self);
}

BOOL WindowIsVisible(id self, SEL)
{
    return Window::Of(self).visible ? YES : NO;
}

void WindowClose(id self, SEL)
{
    auto& body = Window::Of(self);
    // A repeated or reentrant close does nothing.
    if (body.closed)
    {
        return;
    }
    body.closed = true;
    // The window is kept alive through the notification, orderOut: and the modal cleanup, any of
    // which may drop other references; the matching Release follows.
    Retain(self);
    PostNotification(NSWindowWillCloseNotification(), self);
    kOrderOut(self, nullptr);
    if (body.parent)
    {
        kRemoveChildWindow(body.parent, self);
    }
    Private::EndModalSessionsOf(self);
    // Read before releasing, since the extra release below may free the body.
    bool release = body.releasedWhenClosed;
    Release(self);
    if (release)
    {
        Release(self);
    }
}

BOOL WindowIsReleasedWhenClosed(id self, SEL)
{
    return Window::Of(self).releasedWhenClosed ? YES : NO;
}

void WindowSetReleasedWhenClosed(id self, SEL, BOOL flag)
{
    Window::Of(self).releasedWhenClosed = flag != NO;
}

id WindowParent(id self, SEL)
{
    return Window::Of(self).parent;
}

void WindowRemoveChild(id self, SEL, id child)
{
    // A window that is not a child is ignored; otherwise both sides of the link are cleared.
    auto& children = Window::Of(self).children;
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end())
    {
        children.erase(it);
        Window::Of(child).parent = nullptr;
    }
}

void WindowAddChild(id self, SEL, id child, NSWindowOrderingMode)
{
    // Non-windows and the window itself are refused; the ordering mode is not used.
    if (!IsWindow(child) || child == self)
    {
        return;
    }
    // Re-adding an existing child removes it first, so it ends up once, at the end of the list.
    if (id old = Window::Of(child).parent)
    {
        WindowRemoveChild(old, nullptr, child);
    }
    Window::Of(self).children.push_back(child);
    Window::Of(child).parent = self;
}

void WindowSetParent(id self, SEL, id parent)
{
    if (parent == Window::Of(self).parent)
    {
        return;
    }
    if (id old = Window::Of(self).parent)
    {
        WindowRemoveChild(old, nullptr, self);
    }
    // A nil or non-window parent only detaches the window.
    if (IsWindow(parent))
    {
        WindowAddChild(parent, nullptr, self, NSWindowAbove);
    }
}

id WindowChildren(id self, SEL)
{
    return Private::ArrayOf(Window::Of(self).children);
}

NSInteger WindowLevel(id self, SEL)
{
    return Window::Of(self).level;
}

void WindowSetLevel(id self, SEL, NSInteger level)
{
    Window::Of(self).level = level;
}

CGFloat WindowAlpha(id self, SEL)
{
    return Window::Of(self).alpha;
}

void WindowSetAlpha(id self, SEL, CGFloat alpha)
{
    // NaN becomes 1; others clamp to 0..1, so 1.5 gives 1 and -0.2 gives 0.
    Window::Of(self).alpha = std::isnan(alpha) ? 1 : std::clamp<CGFloat>(alpha, 0, 1);
}

id WindowTitle(id self, SEL)
{
    auto& body = Window::Of(self);
    if (!body.title)
    {
        // An empty title is made on first request and kept.
        body.title = Private::NewString("");
    }
    return body.title;
}

void WindowSetTitle(id self, SEL, id title)
{
    auto& body = Window::Of(self);
    // The copy is made before the old title is released, so setting the current title again is
    // harmless; nil becomes an empty string.
    id copy = title ? Private::kCopy(title) : Private::NewString("");
    Release(body.title);
    body.title = copy;
}

void WindowCenter(id self, SEL)
{
    NSRect frame = Window::Of(self).frame;
    const NSRect screen = Private::ScreenRect();
    // Example: screen 0,0,800,600 and frame 1000×300 give x = -100, raised to 0 below, and y =
    // 150, within the bound 600 − 300 = 300.
    frame.origin.x = screen.origin.x + std::floor((screen.size.width - frame.size.width) / 2);
    frame.origin.y = screen.origin.y + std::floor((screen.size.height - frame.size.height) / 2);
    // A window taller or wider than the screen keeps its title bar (top-left) on it.
    frame.origin.x = std::max(frame.origin.x, screen.origin.x);
    frame.origin.y = std::min(frame.origin.y, screen.origin.y + screen.size.height - frame.size.height);
    kSetFrameDisplay(self, frame, NO);
}

id WindowStandardButton(id self, SEL, NSUInteger which)
{
    auto& body = Window::Of(self);
    // Out-of-range indices and untitled windows get nil.
    if (which > 2 || !(body.style & NSWindowStyleMaskTitled))
    {
        return nullptr;
    }
    if (!body.standardButtons[which])
    {
        // Created lazily as 14×14 buttons owned by the window.
        body.standardButtons[which] = Private::kInitWithFrame(
            Private::kAllocMsg(static_cast<id>(NSButtonClass())), NSMakeRect(0, 0, 14, 14));
    }
    return body.standardButtons[which];
}

void WindowSetAutorecalculates(id self, SEL, BOOL flag)
{
    Window::Of(self).autorecalculatesKeyViewLoop = flag != NO;
}

NSPoint WindowBaseToScreen(id self, SEL, NSPoint p)
{
    const auto& frame = Window::Of(self).frame;
    // A plain offset by the frame origin; no flipping or scaling.
    return NSPoint{p.x + frame.origin.x, p.y + frame.origin.y};
}

NSPoint WindowScreenToBase(id self, SEL, NSPoint p)
{
    const auto& frame = Window::Of(self).frame;
    return NSPoint{p.x - frame.origin.x, p.y - frame.origin.y};
}

void WindowSetDefaultButtonCell(id self, SEL, id cell)
{
    auto& body = Window::Of(self);
    // Retain before release, so setting the same cell again cannot free it.
    Retain(cell);
    Release(body.defaultButtonCell);
    body.defaultButtonCell = cell;
}

id WindowDefaultButtonCell(id self, SEL)
{
    return Window::Of(self).defaultButtonCell;
}

// The end of the responder chain: Return clicks the default button; other keys are dropped.
void WindowKeyDown(id self, SEL, id event)
{
    id cell = Window::Of(self).defaultButtonCell;
    // Only an exact "\r" counts; performClick: goes to the cell with the window as sender.
    if (cell && Private::TextOf(Private::kCharacters(event)) == "\r")
    {
        kWindowPerformClick(cell, self);
    }
}

BOOL WindowAcceptsFirstResponder(id, SEL)
{
    return YES;
}

id WindowNextResponder(id, SEL)
{
    // nil ends the responder chain at the window.
    return nullptr;
}

void SendMouse(id target, NSEventType type, id event)
{
    // Event types other than the mouse buttons' downs, ups and drags are ignored.
    switch (type)
    {
    case NSEventTypeLeftMouseDown:
        Private::kMouseDown(target, event);
        break;
    case NSEventTypeLeftMouseUp:
        Private::kMouseUp(target, event);
        break;
    case NSEventTypeLeftMouseDragged:
        Private::kMouseDragged(target, event);
        break;
    case NSEventTypeRightMouseDown:
        Private::kRightMouseDown(target, event);
        break;
    case NSEventTypeRightMouseUp:
        Private::kRightMouseUp(target, event);
        break;
    case NSEventTypeRightMouseDragged:
        Private::kRightMouseDragged(target, event);
        break;
    case NSEventTypeOtherMouseDown:
        Private::kOtherMouseDown(target, event);
        break;
    case NSEventTypeOtherMouseUp:
        Private::kOtherMouseUp(target, event);
        break;
    case NSEventTypeOtherMouseDragged:
        Private::kOtherMouseDragged(target, event);
        break;
    default:
        break;
    }
}

// Mouse downs go to the view under the mouse, which keeps the drags and the up; keys go to the first
// responder; the wheel goes to the view under the mouse; moves and drags drive the tracking areas.
// One bit per button kind: the left, the right and the others (the middle).
unsigned ButtonBit(NSEventType type)
{
    switch (type)
    {
    case NSEventTypeLeftMouseDown:
    case NSEventTypeLeftMouseUp:
        // Downs and ups of a button share its bit; every other type falls to 4.
        return 1u;
    case NSEventTypeRightMouseDown:
    case NSEventTypeRightMouseUp:
        return 2u;
    default:
        return 4u;
    }
}

void WindowSendEvent(id self, SEL, id event)
{
    if (!event)
    {
        return;
    }
    // Held for the whole dispatch, since a handler may close the window or drop the event's last
    // other reference.
    Retain(self);
    Retain(event);
    auto& body = Window::Of(self);
    NSEventType type = Private::kType(event);
    NSPoint p = Private::kLocationInWindow(event);
    id content = body.contentView;
    switch (type)
    {
    case NSEventTypeLeftMouseDown:
    case NSEventTypeRightMouseDown:
    case NSEventTypeOtherMouseDown:
    {
        // The global mouse location is set in screen coordinates before any handler runs.
        NSEventSetMouseLocation(WindowBaseToScreen(self, nullptr, p));
        const unsigned bit = ButtonBit(type);
        // A press while other buttons are held is part of the click they began: the view that took the first
        // press gets it, and keeps every button's drags and releases until the last is let go. A second
        // press of a button held is the start of a new click whose release never came here.
        if (body.mouseDownView && body.heldButtons != 0 && (body.heldButtons & bit) == 0)
        {
            body.heldButtons |= bit;
            id owner = body.mouseDownView;
            Retain(owner);
            SendMouse(owner, type, event);
            Release(owner);
            break;
        }
        // A fresh click forgets any earlier one. If no view is hit, the click goes nowhere and its
        // drags and up fall back to hit testing.
        body.heldButtons = 0;
        body.mouseDownView = nullptr;
        id hit = content ? Private::kHitTest(content, p) : nullptr;
        if (!hit)
        {
            break;
        }
        Retain(hit);
        // A press on a view makes the window key (if it can be) and focuses the view if it accepts
        // first responder.
        Private::kMakeKeyWindow(self);
        if (Private::kAcceptsFirstResponder(hit))
        {
            WindowMakeFirstResponder(self, nullptr, hit);
        }
        // Kept without a retain; ForgetViewInWindow clears it if the view leaves the window.
        body.mouseDownView = hit;
        body.heldButtons = bit;
        SendMouse(hit, type, event);
        Release(hit);
        break;
    }
    case NSEventTypeLeftMouseDragged:
    case NSEventTypeRightMouseDragged:
    case NSEventTypeOtherMouseDragged:
    case NSEventTypeLeftMouseUp:
    case NSEventTypeRightMouseUp:
    case NSEventTypeOtherMouseUp:
    {
        NSEventSetMouseLocation(WindowBaseToScreen(self, nullptr, p));
        // Drags and ups go to the view that took the press, otherwise to the view under the mouse.
        id target = body.mouseDownView;
        if (!target && content)
        {
            target = Private::kHitTest(content, p);
        }
        bool up = type == NSEventTypeLeftMouseUp || type == NSEventTypeRightMouseUp ||
                  type == NSEventTypeOtherMouseUp;
        // The bit is cleared before dispatch: left down (1), right down (3), left up (2) keeps the
        // owner; right up (0) drops it.
        if (up)
        {
            body.heldButtons &= ~ButtonBit(type);
            if (body.heldButtons == 0)
            {
                body.mouseDownView = nullptr;
            }
        }
        if (target)
        {
            Retain(target);
            SendMouse(target, type, event);
            Release(target);
        }
        // The body is read again, and tracking is skipped if a handler closed the window during
        // dispatch.
        if (content && !Window::Of(self).closed)
        {
            Private::UpdateTracking(content, &p, event);
        }
        break;
    }
    case NSEventTypeMouseMoved:
        NSEventSetMouseLocation(WindowBaseToScreen(self, nullptr, p));
        if (content)
        {
            Private::UpdateTracking(content, &p, event);
        }
        break;
    case NSEventTypeMouseExited:
        if (content)
        {
            // A null point tells tracking the mouse is no longer in the window.
            Private::UpdateTracking(content, nullptr, event);
        }
        break;
    case NSEventTypeKeyDown:
    case NSEventTypeKeyUp:
    case NSEventTypeFlagsChanged:
    {
        // Keys and modifier changes go to the first responder, or to the window itself when there
        // is none.
        id target = WindowFirstResponder(self, nullptr);
        Retain(target);
        if (type == NSEventTypeKeyDown)
        {
            Private::kKeyDown(target, event);
        }
        else if (type == NSEventTypeKeyUp)
        {
            Private::kKeyUp(target, event);
        }
        else
        {
            Private::kFlagsChanged(target, event);
        }
        Release(target);
        break;
    }
    case NSEventTypeScrollWheel:
        NSEventSetMouseLocation(WindowBaseToScreen(self, nullptr, p));
        // Wheel events go to the view under the mouse, not to the clicked one.
        if (id hit = content ? Private::kHitTest(content, p) : nullptr)
        {
            Private::kScrollWheel(hit, event);
        }
        break;
    default:
        break;
    }
    Release(event);
    Release(self);
}

void Display(id self, bool all)
{
    auto& body = Window::Of(self);
    // The flag is cleared before the checks, so a window without context or content view drops the
    // pending request.
    bool wanted = body.needsDisplay.exchange(false) || all || body.redrawAll;
    if (!wanted || !body.context || !body.contentView)
    {
        return;
    }
    bool redrawAll = all || body.redrawAll;
    body.redrawAll = false;
    // Consumes redrawAll; a partial redraw is left to DisplayTree, and the presenter hears after
    // each draw.
    Private::DisplayTree(body.contentView, body.context, body.backingHeight, redrawAll);
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Drawn(self);
    }
}

void WindowDisplayIfNeeded(id self, SEL)
{
    Display(self, false);
}

void WindowDisplay(id self, SEL)
{
    Display(self, true);
}

BOOL WindowViewsNeedDisplay(id self, SEL)
{
    return Window::Of(self).needsDisplay.load() ? YES : NO;
}

} // namespace

bool NSWindowGetPixels(id window, const uint32_t** pixels, int* width, int* height)
{
    // For a non-window the outputs are left untouched.
    if (!IsWindow(window))
    {
        return false;
    }
    const auto& body = Window::Of(window);
    *pixels = body.backing.empty() ? nullptr : body.backing.data();
    *width = body.backingWidth;
    *height = body.backingHeight;
    return true;
}

id NSWindowToolTipAt(id window, NSPoint basePoint)
{
    id content = IsWindow(window) ? Window::Of(window).contentView : nullptr;
    id hit = content ? Private::kHitTest(content, basePoint) : nullptr;
    // Walks from the view under the point up through its superviews; within a view the last-added
    // tip is checked first.
    for (id view = hit; view; view = View::Of(view).superview)
    {
        NSPoint local = Private::BaseToView(view, basePoint);
        const auto& tips = View::Of(view).tooltips;
        for (auto it = tips.rbegin(); it != tips.rend(); ++it)
        {
            if (!NSPointInRect(local, it->rect))
            {
                continue;
            }
            // A string owner is the tip itself; any other owner is asked for it, and the first
            // matching rectangle's answer is final, even nil.
            if (IsKindOf(it->owner, NSStringClass()))
            {
                return it->owner;
            }
            return objc_msgSend<id, id, NSInteger, NSPoint, void*>(
                it->owner, sel_registerName("view:stringForToolTip:point:userData:"), view, it->tag, local,
                it->userData);
        }
    }
    return nullptr;
}

int32_t CGWindowLevelForKey(int32_t key)
{
    switch (key)
    {
    case 4:
        return NSNormalWindowLevel;
    case 5:
        return NSFloatingWindowLevel;
    case 10:
        return NSModalPanelWindowLevel;
    case 11:
        return NSPopUpMenuWindowLevel;
    case 13:
        return NSScreenSaverWindowLevel;
    // Keys without a case fall back to the normal level.
    default:
        return NSNormalWindowLevel;
    }
}

namespace Private
{

bool WindowPresentState(id window, int* width, int* height, bool* visible)
{
    if (!IsWindow(window))
    {
        return false;
    }
    const auto& body = Window::Of(window);
    *width = body.backingWidth;
    *height = body.backingHeight;
    *visible = body.visible;
    return true;
}

void WindowResignKey(id window)
{
    // Only the current key window resigns; g_keyWindow is cleared before the resign message and
    // notification.
    if (window && g_keyWindow == window)
    {
        g_keyWindow = nullptr;
        kResignKeyWindow(window);
        PostNotification(NSWindowDidResignKeyNotification(), window);
    }
}

uint32_t* WindowBacking(id window, int* width, int* height)
{
    if (!IsWindow(window))
    {
        return nullptr;
    }
    auto& body = Window::Of(window);
    *width = body.backingWidth;
    *height = body.backingHeight;
    return body.backing.empty() ? nullptr : body.backing.data();
}

CGContextRef WindowContext(id window)
{
    return IsWindow(window) ? Window::Of(window).context : nullptr;
}

// The main thread's loop draws at the end of its next pass; another thread wakes it for that.
void WindowNeedsDisplay(id window)
{
    // Only the call that sets the flag from clear can wake the loop, and only off the main thread;
    // the main thread's own pass draws it anyway.
    if (window && !Window::Of(window).needsDisplay.exchange(true, std::memory_order_acq_rel) &&
        CurrentThreadObject() != MainThreadObject())
    {
        CFRunLoopWakeUp(CFRunLoopGetMain());
    }
}

void ForgetViewInWindow(id window, id view)
{
    if (!IsWindow(window))
    {
        return;
    }
    auto& body = Window::Of(window);
    // A first responder leaving the window resigns (a field editor ends its session) and the window takes
    // over.
    if (body.firstResponder && IsInside(view, body.firstResponder))
    {
        id responder = body.firstResponder;
        body.firstResponder = nullptr;
        Private::kResignFirstResponder(responder);
    }
    // A click in progress inside the leaving tree is abandoned; later drags fall back to hit
    // testing.
    if (body.mouseDownView && IsInside(view, body.mouseDownView))
    {
        body.mouseDownView = nullptr;
        body.heldButtons = 0;
    }
}

id KeyWindow()
{
    return g_keyWindow;
}

const std::vector<id>& AllWindows()
{
    return g_windows;
}

void InstallWindowClasses()
{
    // The body type is attached to NSWindow; NSPanel below adds no methods of its own and inherits
    // all of these.
    Class window = TObjectBody<WindowBody>::Define(NSResponderClass(), "NSWindow");
    AddMethod(window, "initWithContentRect:styleMask:backing:defer:", WindowInitWithContentRect,
              "@@:{CGRect=}QQc");
    AddMethod(window, "init", WindowInit, "@@:");
    AddMethod(window, "dealloc", WindowDealloc, "v@:");
    AddClassMethod(window, "contentRectForFrameRect:styleMask:", ClassContentRectForFrameRect,
                   "{CGRect=}@:{CGRect=}Q");
    AddClassMethod(window, "frameRectForContentRect:styleMask:", ClassFrameRectForContentRect,
                   "{CGRect=}@:{CGRect=}Q");
    AddMethod(window, "contentRectForFrameRect:", WindowContentRectForFrameRect, "{CGRect=}@:{CGRect=}");
    AddMethod(window, "frameRectForContentRect:", WindowFrameRectForContentRect, "{CGRect=}@:{CGRect=}");
    AddMethod(window, "styleMask", WindowStyleMask, "Q@:");
    AddMethod(window, "contentView", WindowContentView, "@@:");
    AddMethod(window, "setContentView:", WindowSetContentView, "v@:@");
    AddMethod(window, "setContentSize:", WindowSetContentSize, "v@:{CGSize=dd}");
    AddMethod(window, "frame", WindowFrame, "{CGRect=}@:");
    AddMethod(window, "setFrame:display:", WindowSetFrameDisplay, "v@:{CGRect=}c");
    AddMethod(window, "setFrame:", WindowSetFrame, "v@:{CGRect=}");
    AddMethod(window, "setFrameOrigin:", WindowSetFrameOrigin, "v@:{CGPoint=dd}");
    AddMethod(window, "makeFirstResponder:", WindowMakeFirstResponder, "c@:@");
    AddMethod(window, "firstResponder", WindowFirstResponder, "@@:");
    AddMethod(window, "makeKeyWindow", WindowMakeKeyWindow, "v@:");
    AddMethod(window, "isKeyWindow", WindowIsKeyWindow, "c@:");
    AddMethod(window, "canBecomeKeyWindow", WindowCanBecomeKey, "c@:");
    AddMethod(window, "becomeKeyWindow", WindowNothing, "v@:");
    AddMethod(window, "resignKeyWindow", WindowNothing, "v@:");
    AddMethod(window, "makeKeyAndOrderFront:", WindowMakeKeyAndOrderFront, "v@:@");
    AddMethod(window, "orderFront:", WindowOrderFront, "v@:@");
    AddMethod(window, "orderOut:", WindowOrderOut, "v@:@");
    AddMethod(window, "isVisible", WindowIsVisible, "c@:");
    AddMethod(window, "close", WindowClose, "v@:");
    AddMethod(window, "isReleasedWhenClosed", WindowIsReleasedWhenClosed, "c@:");
    AddMethod(window, "setReleasedWhenClosed:", WindowSetReleasedWhenClosed, "v@:c");
    AddMethod(window, "parentWindow", WindowParent, "@@:");
    AddMethod(window, "setParentWindow:", WindowSetParent, "v@:@");
    AddMethod(window, "addChildWindow:ordered:", WindowAddChild, "v@:@q");
    AddMethod(window, "removeChildWindow:", WindowRemoveChild, "v@:@");
    AddMethod(window, "childWindows", WindowChildren, "@@:");
    AddMethod(window, "level", WindowLevel, "q@:");
    AddMethod(window, "setLevel:", WindowSetLevel, "v@:q");
    AddMethod(window, "alphaValue", WindowAlpha, "d@:");
    AddMethod(window, "setAlphaValue:", WindowSetAlpha, "v@:d");
    AddMethod(window, "title", WindowTitle, "@@:");
    AddMethod(window, "setTitle:", WindowSetTitle, "v@:@");
    AddMethod(window, "center", WindowCenter, "v@:");
    AddMethod(window, "standardWindowButton:", WindowStandardButton, "@@:Q");
    AddMethod(window, "setAutorecalculatesKeyViewLoop:", WindowSetAutorecalculates, "v@:c");
    AddMethod(window, "recalculateKeyViewLoop", WindowNothing, "v@:");
    AddMethod(window, "convertBaseToScreen:", WindowBaseToScreen, "{CGPoint=dd}@:{CGPoint=dd}");
    AddMethod(window, "convertScreenToBase:", WindowScreenToBase, "{CGPoint=dd}@:{CGPoint=dd}");
    AddMethod(window, "setDefaultButtonCell:", WindowSetDefaultButtonCell, "v@:@");
    AddMethod(window, "defaultButtonCell", WindowDefaultButtonCell, "@@:");
    AddMethod(window, "keyDown:", WindowKeyDown, "v@:@");
    AddMethod(window, "acceptsFirstResponder", WindowAcceptsFirstResponder, "c@:");
    AddMethod(window, "nextResponder", WindowNextResponder, "@@:");
    AddMethod(window, "sendEvent:", WindowSendEvent, "v@:@");
    AddMethod(window, "display", WindowDisplay, "v@:");
    AddMethod(window, "displayIfNeeded", WindowDisplayIfNeeded, "v@:");
    AddMethod(window, "viewsNeedDisplay", WindowViewsNeedDisplay, "c@:");
    objc_registerClassPair(window);
    g_window = window;

    Class panel = objc_allocateClassPair(window, "NSPanel", 0);
    objc_registerClassPair(panel);
    g_panel = panel;

    // The application classes are installed last, together with the window classes.
    InstallApplicationClasses();
}

} // namespace Private

Class NSWindowClass()
{
    return Private::AppKitClass("NSWindow");
}

Class NSPanelClass()
{
    return Private::AppKitClass("NSPanel");
}

} // namespace Cocoa
