// NSResponder: -nextResponder, the input messages (mouseDown: ... flagsChanged:, cursorUpdate:,
// scrollWheel:), each passing the event on to the next responder, -acceptsFirstResponder,
// -becomeFirstResponder, -resignFirstResponder. NSView: -initWithFrame:, -init, -dealloc, -frame, -bounds,
// -setFrame:, -setFrameOrigin:, -setFrameSize:, -setBoundsOrigin:, -superview, -subviews, -window,
// -addSubview:, -addSubview:positioned:relativeTo:, -removeFromSuperview, -isFlipped, -isOpaque, -setHidden:,
// -isHidden, -isHiddenOrHasHiddenAncestor, -hitTest:, -convertPoint:fromView:, -convertPoint:toView:,
// -convertRect:fromView:, -convertRect:toView:, -setNeedsDisplay:, -setNeedsDisplayInRect:, -needsDisplay,
// -display, -displayIfNeeded, -getRectsBeingDrawn:count:, -drawRect:, -lockFocus, -unlockFocus,
// -setAlphaValue:, -alphaValue, -setPostsFrameChangedNotifications:, -postsFrameChangedNotifications,
// -addTrackingArea:, -removeTrackingArea:, -trackingAreas, -canBecomeKeyView, -acceptsFirstMouse:,
// -viewDidMoveToWindow, -nextResponder, -addToolTipRect:owner:userData:, -removeToolTip:, -removeAllToolTips.
// NSTrackingArea: -initWithRect:options:owner:userInfo:, -rect, -options, -owner, -userInfo.
// NSGraphicsContext: +currentContext, +setCurrentContext:, +saveGraphicsState, +restoreGraphicsState,
// -saveGraphicsState, -restoreGraphicsState, -graphicsPort.

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/views/Internals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace Cocoa
{

namespace
{

using Private::TrackingArea;
using Private::View;

// Set once by InstallViewClasses. g_responder is the class whose dealloc NSView continues with,
// g_view backs IsView, g_trackingArea gates addTrackingArea:, and g_graphicsContext is
// instantiated by NewGraphicsContext.
Class g_responder = nullptr;
Class g_view = nullptr;
Class g_trackingArea = nullptr;
Class g_graphicsContext = nullptr;

// setNeedsDisplay: YES records this instead of reading the bounds, so that any thread may send it.
constexpr NSRect kWholeView{{-1, -1}, {-1, -1}};

// Recognised by its negative size, which a real dirty rectangle would never keep. CollectDirty
// swaps it for the view's whole visible rect at pass time, so the bounds are read on the drawing
// thread.
bool IsWholeView(const NSRect& r)
{
    return r.size.width == kWholeView.size.width && r.size.height == kWholeView.size.height &&
           r.origin.x == kWholeView.origin.x;
}

// ---- NSResponder

id ResponderNext(id, SEL)
{
    // The base responder ends the chain; NSView overrides this to reach its superview or window.
    return nullptr;
}

// The default of every input message: the next responder gets it; the end of the chain drops it.
void PassOn(id self, SEL sel, id event)
{
    // The same selector is sent on, so an unhandled mouseDown: climbs the superviews and then the
    // window of a content view.
    id next = Private::kNextResponder(self);
    if (next)
    {
        objc_msgSend<void, id>(next, sel, event);
    }
}

// The shared NO getter for acceptsFirstResponder, isFlipped, isOpaque and canBecomeKeyView.
BOOL AnswerNo(id, SEL)
{
    return NO;
}

BOOL AnswerYes(id, SEL)
{
    return YES;
}

BOOL AnswerNoFor(id, SEL, id)
{
    return NO;
}

// ---- geometry

NSRect BoundsOf(id view)
{
    // The bounds size always equals the frame size; only the origin can differ, shifting what the
    // view shows.
    const auto& body = View::Of(view);
    return NSRect{body.boundsOrigin, body.frame.size};
}

// A point conversion either treats coordinates as a continuous plane (rectangle corners, the drawing
// transform) or names the pixel it lies in (mouse points, hit tests): a flip then maps pixel row y of a view
// h high to row h - 1 - y, so a click on a view's last row stays inside it. The toolkit's own row rule is
// the pixel one, and both rules agree on unflipped views.
enum class EFlip
{
    kPlane,
    kPixel
};

// With a height of 30, the pixel rule flips over 29 and the plane rule over 30. A height of 0
// gives 0 rather than -1.
CGFloat FlipSpan(CGFloat h, EFlip flip)
{
    return flip == EFlip::kPixel ? std::max<CGFloat>(h - 1, 0) : h;
}

// Moves a point one level up. First it is made relative to the bounds origin, then its height
// above the view's bottom edge is found, then it is placed in the parent from the bottom or the
// top edge depending on the parent's flip. For example, a flipped view with frame origin (10, 20)
// and height 30 under an unflipped parent sends pixel (5, 29) to (15, 20), its last row still
// being inside.
NSPoint ToSuper(id view, NSPoint p, EFlip flip)
{
    const auto& body = View::Of(view);
    CGFloat h = FlipSpan(body.frame.size.height, flip);
    CGFloat dx = p.x - body.boundsOrigin.x;
    CGFloat dy = p.y - body.boundsOrigin.y;
    CGFloat up = Private::kIsFlipped(view) ? h - dy : dy;
    bool superFlipped = body.superview && Private::kIsFlipped(body.superview);
    return NSPoint{body.frame.origin.x + dx,
                   superFlipped ? body.frame.origin.y + h - up : body.frame.origin.y + up};
}

// The exact inverse of ToSuper for the same flip rule: the parent's height measure is undone
// first, then the view's own flip, then the bounds origin is added back.
NSPoint FromSuper(id view, NSPoint q, EFlip flip)
{
    const auto& body = View::Of(view);
    CGFloat h = FlipSpan(body.frame.size.height, flip);
    bool superFlipped = body.superview && Private::kIsFlipped(body.superview);
    CGFloat up = superFlipped ? body.frame.origin.y + h - q.y : q.y - body.frame.origin.y;
    CGFloat dy = Private::kIsFlipped(view) ? h - up : up;
    return NSPoint{q.x - body.frame.origin.x + body.boundsOrigin.x, dy + body.boundsOrigin.y};
}

NSPoint PlaneToBase(id view, NSPoint p, EFlip flip)
{
    // The topmost view has no superview, so its ToSuper leaves the point in window base
    // coordinates.
    for (id v = view; v; v = View::Of(v).superview)
    {
        p = ToSuper(v, p, flip);
    }
    return p;
}

NSPoint PlaneFromBase(id view, NSPoint p, EFlip flip)
{
    // FromSuper needs a point in its parent's space, so the chain is collected bottom-up and
    // applied from the topmost view down.
    std::vector<id> chain;
    for (id v = view; v; v = View::Of(v).superview)
    {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        p = FromSuper(*it, p, flip);
    }
    return p;
}

NSRect RectFromCorners(NSPoint a, NSPoint b)
{
    // A flip swaps which corner is lower, so the rect is rebuilt from the minimum corner and
    // absolute sizes.
    return NSMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool IsView(id obj)
{
    // nil is not a view; conversions use this to treat a nil view as window base.
    return obj && IsKindOf(obj, g_view);
}

void PostFrameChanged(id view)
{
    // Posts only for views that opted in with setPostsFrameChangedNotifications:.
    if (View::Of(view).postsFrameChanged)
    {
        Private::kPostNameObject(Private::kDefaultCenter(static_cast<id>(NSNotificationCenterClass())),
                                 NSViewFrameDidChangeNotification(), view);
    }
}

// ---- NSView

id ViewInitWithFrame(id self, SEL, NSRect frame)
{
    // Only the frame is stored; the bounds origin stays at zero.
    View::Of(self).frame = frame;
    return self;
}

id ViewInit(id self, SEL)
{
    // Sent as a message so a subclass override of initWithFrame: also runs for plain init.
    return Private::kInitWithFrame(self, NSZeroRect);
}

void ViewDealloc(id self, SEL)
{
    auto& body = View::Of(self);
    std::vector<id> subviews;
    // The list is emptied and each child's superview cleared before the child is released. A child
    // being deallocated then finds no superview to remove itself from.
    subviews.swap(body.subviews);
    for (id sub : subviews)
    {
        View::Of(sub).superview = nullptr;
        // Children leave the window, so each of their views gets viewDidMoveToWindow.
        Private::SetWindowOfTree(sub, nullptr);
        Release(sub);
    }
    for (id area : body.trackingAreas)
    {
        Release(area);
    }
    body.trackingAreas.clear();
    // Dealloc continues with the implementation found from NSResponder upward.
    Private::kDeallocMsg.Super(self, g_responder);
}

NSRect ViewFrame(id self, SEL)
{
    return View::Of(self).frame;
}

NSRect ViewBounds(id self, SEL)
{
    return BoundsOf(self);
}

void ViewSetFrame(id self, SEL, NSRect frame)
{
    auto& body = View::Of(self);
    // An unchanged frame marks nothing and posts no notification.
    if (NSEqualRects(body.frame, frame))
    {
        return;
    }
    if (body.superview)
    {
        // The old area is marked in the superview so pixels the view uncovers get repainted; the
        // new area is marked after the frame changes.
        Private::kSetNeedsDisplayInRect(body.superview, body.frame);
    }
    body.frame = frame;
    if (body.superview)
    {
        Private::kSetNeedsDisplayInRect(body.superview, body.frame);
    }
    Private::kSetNeedsDisplay(self, YES);
    // Posted last so observers read the new frame.
    PostFrameChanged(self);
}

void ViewSetFrameOrigin(id self, SEL, NSPoint origin)
{
    NSRect frame = View::Of(self).frame;
    frame.origin = origin;
    // Goes through setFrame: so overrides, the redraw marks and the notification all apply.
    Private::kSetFrame(self, frame);
}

void ViewSetFrameSize(id self, SEL, NSSize size)
{
    NSRect frame = View::Of(self).frame;
    frame.size = size;
    Private::kSetFrame(self, frame);
}

void ViewSetBoundsOrigin(id self, SEL, NSPoint origin)
{
    View::Of(self).boundsOrigin = origin;
    // No frame notification is posted here; only a whole-view redraw is requested.
    Private::kSetNeedsDisplay(self, YES);
}

id ViewSuperview(id self, SEL)
{
    return View::Of(self).superview;
}

id ViewSubviews(id self, SEL)
{
    // A new autoreleased array of the current list, back to front; later changes to the subviews
    // do not show in it.
    return Private::ArrayOf(View::Of(self).subviews);
}

id ViewWindow(id self, SEL)
{
    // The acquire load pairs with the release store in SetWindowOfTree, so a thread marking the
    // view dirty sees the window that was set.
    return View::Of(self).window.load(std::memory_order_acquire);
}

bool IsAncestorOf(id ancestor, id view)
{
    // The walk starts at the view itself, so a view counts as its own ancestor.
    for (id v = view; v; v = View::Of(v).superview)
    {
        if (v == ancestor)
        {
            return true;
        }
    }
    return false;
}

void ViewRemoveFromSuperview(id self, SEL)
{
    auto& body = View::Of(self);
    id super = body.superview;
    if (!super)
    {
        return;
    }
    // The old frame is marked while it is still known, so the parent repaints the area the view
    // leaves.
    Private::kSetNeedsDisplayInRect(super, body.frame);
    if (id window = body.window.load())
    {
        // The window must forget the view as first responder or mouse-down view before the view
        // loses its window.
        Private::ForgetViewInWindow(window, self);
    }
    // Sent before the erase so the superview, if it is a clip view, drops it as its document while
    // it is still a child.
    Private::WillRemoveSubview(super, self);
    auto& siblings = View::Of(super).subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    body.superview = nullptr;
    Private::SetWindowOfTree(self, nullptr);
    // This drops the superview's reference and may deallocate the view, so nothing touches the
    // view after it.
    Release(self);
}

void ViewAddSubviewPositioned(id self, SEL, id view, NSWindowOrderingMode place, id other)
{
    // A nil or non-view argument is ignored, and so is a view that is this view or one of its
    // ancestors, which would form a cycle.
    if (!IsView(view) || IsAncestorOf(view, self))
    {
        return;
    }
    // Removal releases the old superview's reference, which could be the last one. This retain
    // keeps the view alive and becomes the new superview's reference.
    Retain(view);
    Private::kRemoveFromSuperview(view);
    auto& subviews = View::Of(self).subviews;
    // Looked up after the removal, so a view positioned relative to itself is not found. With
    // subviews [A, B], NSWindowBelow relative to B gives [A, view, B] and NSWindowAbove gives [A,
    // B, view]. If the other view is not a subview, NSWindowBelow puts the view at the back, first
    // in the vector, and anything else puts it at the front.
    auto at = std::find(subviews.begin(), subviews.end(), other);
    if (at == subviews.end())
    {
        at = place == NSWindowBelow ? subviews.begin() : subviews.end();
    }
    else if (place != NSWindowBelow)
    {
        ++at;
    }
    subviews.insert(at, view);
    View::Of(view).superview = self;
    // SetWindowOfTree returns early when the window is unchanged, for example when a view moves
    // within one window. The redraw request that follows covers that case too.
    Private::SetWindowOfTree(view, View::Of(self).window.load());
    Private::kSetNeedsDisplay(view, YES);
}

void ViewAddSubview(id self, SEL, id view)
{
    ViewAddSubviewPositioned(self, nullptr, view, NSWindowAbove, nullptr);
}

void ViewSetHidden(id self, SEL, BOOL hidden)
{
    auto& body = View::Of(self);
    // Setting the same state again does nothing.
    if (body.hidden == (hidden != NO))
    {
        return;
    }
    body.hidden = hidden != NO;
    if (body.superview)
    {
        // The parent repaints the frame area, since a hidden view draws nothing and its own dirty
        // rects are dropped at collection.
        Private::kSetNeedsDisplayInRect(body.superview, body.frame);
    }
    else
    {
        Private::kSetNeedsDisplay(self, YES);
    }
}

BOOL ViewIsHidden(id self, SEL)
{
    return View::Of(self).hidden ? YES : NO;
}

BOOL ViewIsHiddenOrHasHiddenAncestor(id self, SEL)
{
    // The walk reaches the topmost view; a hidden ancestor hides the whole subtree.
    for (id v = self; v; v = View::Of(v).superview)
    {
        if (View::Of(v).hidden)
        {
            return YES;
        }
    }
    return NO;
}

// The point is in the superview's coordinates; the front-most subview containing it wins.
id ViewHitTest(id self, SEL, NSPoint point)
{
    const auto& body = View::Of(self);
    if (body.hidden)
    {
        return nullptr;
    }
    // The pixel flip rule keeps the last row of a flipped view hittable. The rect test is
    // half-open, so a pixel at the bounds' right or top edge misses.
    NSPoint local = FromSuper(self, point, EFlip::kPixel);
    if (!NSPointInRect(local, BoundsOf(self)))
    {
        return nullptr;
    }
    // Copied so a hitTest: override that changes the subviews cannot invalidate the loop. The walk
    // is reversed because the last subview is the front-most.
    std::vector<id> subviews = body.subviews;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        if (id hit = Private::kHitTest(*it, local))
        {
            return hit;
        }
    }
    // No subview claimed the point, so the view itself is hit.
    return self;
}

// Views of different windows meet in nothing: the conversion goes through this view's window base.
NSPoint ViewConvertPointFromView(id self, SEL, NSPoint point, id view)
{
    // A nil view means the point is already in window base coordinates.
    NSPoint base = IsView(view) ? Private::ViewToBase(view, point) : point;
    return Private::BaseToView(self, base);
}

NSPoint ViewConvertPointToView(id self, SEL, NSPoint point, id view)
{
    NSPoint base = Private::ViewToBase(self, point);
    return IsView(view) ? Private::BaseToView(view, base) : base;
}

NSRect ViewConvertRectFromView(id self, SEL, NSRect rect, id view)
{
    NSRect base = IsView(view) ? Private::ViewRectToBase(view, rect) : rect;
    return Private::BaseRectToView(self, base);
}

NSRect ViewConvertRectToView(id self, SEL, NSRect rect, id view)
{
    NSRect base = Private::ViewRectToBase(self, rect);
    return IsView(view) ? Private::BaseRectToView(view, base) : base;
}

void ViewSetNeedsDisplayInRect(id self, SEL, NSRect rect)
{
    auto& body = View::Of(self);
    {
        // The lock is the only guard on the dirty list, so any thread may add to it. Rects pile
        // up, duplicates included, until CollectDirty takes them.
        std::lock_guard guard(body.dirtyLock);
        body.dirty.push_back(rect);
    }
    Private::WindowNeedsDisplay(body.window.load(std::memory_order_acquire));
}

void ViewSetNeedsDisplay(id self, SEL, BOOL flag)
{
    if (flag)
    {
        // The sentinel stands for the whole view, so no bounds are read on the calling thread.
        ViewSetNeedsDisplayInRect(self, nullptr, kWholeView);
        return;
    }
    auto& body = View::Of(self);
    std::lock_guard guard(body.dirtyLock);
    // Pending rects are dropped. The view can still be drawn if a rect from another view crosses
    // its visible part.
    body.dirty.clear();
}

BOOL ViewNeedsDisplay(id self, SEL)
{
    auto& body = View::Of(self);
    std::lock_guard guard(body.dirtyLock);
    return body.dirty.empty() ? NO : YES;
}

void ViewDisplayIfNeeded(id self, SEL)
{
    // The window draws every pending rect of every view, not only this view's; a view without a
    // window draws nothing.
    if (id window = View::Of(self).window.load())
    {
        Private::kDisplayIfNeeded(window);
    }
}

void ViewDisplay(id self, SEL)
{
    Private::kSetNeedsDisplay(self, YES);
    ViewDisplayIfNeeded(self, nullptr);
}

// Draws nothing, so the window background filled by DisplayTree shows through.
void ViewDrawRect(id, SEL, NSRect) {}

// Sent as messages so a subclass's lockFocus and unlockFocus run during a display pass.
constinit const TMessage<void()> kLockFocusMsg("lockFocus");
constinit const TMessage<void()> kUnlockFocusMsg("unlockFocus");

// What drawRect: of the view being drawn may ask for.
struct DrawingState
{
    id view = nullptr;
    // The parts being drawn in the view's own coordinates, each already clipped to its visible
    // area.
    std::vector<NSRect> rects;
};
// A per-thread stack of states owned by DrawView frames. An entry is valid only while its
// drawRect: runs.
thread_local std::vector<DrawingState*> t_drawing;

void ViewGetRectsBeingDrawn(id self, SEL, const NSRect** rects, NSInteger* count)
{
    const DrawingState* state = nullptr;
    // The innermost entry for this view wins. A view not being drawn gets a null pointer and a
    // count of 0, as does an empty list.
    for (auto it = t_drawing.rbegin(); it != t_drawing.rend(); ++it)
    {
        if ((*it)->view == self)
        {
            state = *it;
            break;
        }
    }
    if (rects)
    {
        *rects = state && !state->rects.empty() ? state->rects.data() : nullptr;
    }
    if (count)
    {
        *count = state ? static_cast<NSInteger>(state->rects.size()) : 0;
    }
}

// ---- NSGraphicsContext

struct GraphicsContextBody
{
    // The CG context drawing through this object goes to.
    CGContextRef port = nullptr;
};
using GraphicsContext = Private::TObjectBody<GraphicsContextBody>;

// The current context per thread; each drawing thread has its own.
thread_local id t_currentContext = nullptr;
thread_local std::vector<id> t_savedContexts;

id ContextCurrent(id, SEL)
{
    return t_currentContext;
}

void ContextSetCurrent(id, SEL, id context)
{
    t_currentContext = context;
}

void ContextClassSave(id, SEL)
{
    // The current context is pushed even when null, so every restore pops exactly one entry and
    // reinstates it.
    t_savedContexts.push_back(t_currentContext);
    if (t_currentContext)
    {
        CGContextSaveGState(GraphicsContext::Of(t_currentContext).port);
    }
}

void ContextClassRestore(id, SEL)
{
    // A restore without a matching save is ignored.
    if (t_savedContexts.empty())
    {
        return;
    }
    t_currentContext = t_savedContexts.back();
    t_savedContexts.pop_back();
    if (t_currentContext)
    {
        CGContextRestoreGState(GraphicsContext::Of(t_currentContext).port);
    }
}

void ContextSave(id self, SEL)
{
    // The instance methods affect only the CG state; the current context stays as it is.
    CGContextSaveGState(GraphicsContext::Of(self).port);
}

void ContextRestore(id self, SEL)
{
    CGContextRestoreGState(GraphicsContext::Of(self).port);
}

void* ContextPort(id self, SEL)
{
    return GraphicsContext::Of(self).port;
}

id NewGraphicsContext(CGContextRef port)
{
    // Created without init; the port is set directly. The caller owns the one reference.
    id context = class_createInstance(g_graphicsContext, 0);
    GraphicsContext::Of(context).port = port;
    return context;
}

// Makes the context current around one view's drawing, with the view's transform, clip and alpha. The clip
// is the rectangles themselves, not their bounding box: a view may fill all of the rectangle drawRect: is
// given, and the views above it repaint only the rectangles being drawn.
class CFocus
{
public:
    CFocus(id view, CGContextRef context, const std::vector<NSRect>& clipInBase, CGFloat alpha)
        : m_context(context), m_graphics(NewGraphicsContext(context)), m_previous(t_currentContext)
    {
        CGContextSaveGState(context);
        // The clip is applied before the transform because the rects are in window base
        // coordinates.
        CGContextClipToRects(context, clipInBase.data(), clipInBase.size());
        CGFloat tx, ty, sy;
        Private::ViewTransform(view, tx, ty, sy);
        // Maps view coordinates to base coordinates. For example, an unflipped view whose origin
        // sits at base (10, 20) gets tx 10, ty 20 and sy 1.
        CGContextTranslateCTM(context, tx, ty);
        CGContextScaleCTM(context, 1, sy);
        CGContextSetAlpha(context, alpha);
        // Set so that NSGraphicsContext currentContext, sent during drawRect:, finds this context.
        t_currentContext = m_graphics;
    }
    ~CFocus()
    {
        // The destructor undoes the constructor in reverse order: previous context, CG state, then
        // the object.
        t_currentContext = m_previous;
        CGContextRestoreGState(m_context);
        Release(m_graphics);
    }
    CFocus(const CFocus&) = delete;
    CFocus& operator=(const CFocus&) = delete;

private:
    CGContextRef m_context;
    id m_graphics;
    id m_previous;
};

// lockFocus outside a display pass: the window's context, with the view's transform.
thread_local std::vector<std::pair<id, std::unique_ptr<CFocus>>> t_focusStack;

// Every lockFocus pushes one entry, even when it sets up nothing, so unlockFocus can always pop
// its own.
void ViewLockFocus(id self, SEL)
{
    // Inside a display pass the view being drawn already has the focus the pass gave it.
    if (!t_drawing.empty() && t_drawing.back()->view == self)
    {
        t_focusStack.emplace_back(self, nullptr);
        return;
    }
    id window = View::Of(self).window.load();
    CGContextRef context = window ? Private::WindowContext(window) : nullptr;
    if (!context)
    {
        t_focusStack.emplace_back(self, nullptr);
        return;
    }
    // Outside a pass the clip is the whole visible part and alpha is 1; the CFocus stays active
    // until the matching unlockFocus.
    t_focusStack.emplace_back(
        self,
        std::make_unique<CFocus>(self, context, std::vector<NSRect>{Private::VisibleRectInBase(self)}, 1.0));
}

void ViewUnlockFocus(id self, SEL)
{
    // Only an unlock by the view on top pops, which runs the CFocus destructor; a mismatched
    // unlock is ignored.
    if (!t_focusStack.empty() && t_focusStack.back().first == self)
    {
        t_focusStack.pop_back();
    }
}

void ViewSetAlphaValue(id self, SEL, CGFloat alpha)
{
    // Out-of-range values are clamped: 1.5 becomes 1 and -0.2 becomes 0.
    View::Of(self).alpha = std::clamp(alpha, CGFloat(0), CGFloat(1));
    Private::kSetNeedsDisplay(self, YES);
}

CGFloat ViewAlphaValue(id self, SEL)
{
    return View::Of(self).alpha;
}

void ViewSetPostsFrameChanged(id self, SEL, BOOL flag)
{
    View::Of(self).postsFrameChanged = flag != NO;
}

BOOL ViewPostsFrameChanged(id self, SEL)
{
    return View::Of(self).postsFrameChanged ? YES : NO;
}

void ViewAddTrackingArea(id self, SEL, id area)
{
    // Anything that is not a tracking area, nil included, is ignored.
    if (!area || !IsKindOf(area, g_trackingArea))
    {
        return;
    }
    auto& areas = View::Of(self).trackingAreas;
    // Adding an area twice keeps one entry and one retain.
    if (std::find(areas.begin(), areas.end(), area) == areas.end())
    {
        areas.push_back(Retain(area));
    }
}

void ViewRemoveTrackingArea(id self, SEL, id area)
{
    auto& areas = View::Of(self).trackingAreas;
    auto it = std::find(areas.begin(), areas.end(), area);
    // Only an area that is in the list is released, so removing an unknown area does nothing.
    if (it != areas.end())
    {
        areas.erase(it);
        Release(area);
    }
}

id ViewTrackingAreas(id self, SEL)
{
    return Private::ArrayOf(View::Of(self).trackingAreas);
}

void ViewDidMoveToWindow(id, SEL) {}

id ViewNextResponder(id self, SEL)
{
    const auto& body = View::Of(self);
    if (body.superview)
    {
        // The chain runs through the superviews. A view with none reaches its window only when it
        // is that window's content view; any other detached view ends the chain.
        return body.superview;
    }
    id window = body.window.load();
    return window && Private::kContentView(window) == self ? window : nullptr;
}

NSInteger ViewAddToolTipRect(id self, SEL, NSRect rect, id owner, void* userData)
{
    auto& body = View::Of(self);
    // Tags start at 1 and rise per view without reuse, so a removed tag never names a later
    // tooltip.
    NSInteger tag = body.nextTooltipTag++;
    body.tooltips.push_back(Private::Tooltip{tag, rect, owner, userData});
    return tag;
}

void ViewRemoveToolTip(id self, SEL, NSInteger tag)
{
    auto& tips = View::Of(self).tooltips;
    // An unknown tag removes nothing.
    tips.erase(
        std::remove_if(tips.begin(), tips.end(), [tag](const Private::Tooltip& t) { return t.tag == tag; }),
        tips.end());
}

void ViewRemoveAllToolTips(id self, SEL)
{
    View::Of(self).tooltips.clear();
}

// ---- NSTrackingArea

id AreaInit(id self, SEL, NSRect rect, NSUInteger options, id owner, id userInfo)
{
    // Owner and userInfo are stored without a retain here.
    auto& body = TrackingArea::Of(self);
    body.rect = rect;
    body.options = options;
    body.owner = owner;
    body.userInfo = userInfo;
    return self;
}

NSRect AreaRect(id self, SEL)
{
    return TrackingArea::Of(self).rect;
}

NSUInteger AreaOptions(id self, SEL)
{
    return TrackingArea::Of(self).options;
}

id AreaOwner(id self, SEL)
{
    return TrackingArea::Of(self).owner;
}

id AreaUserInfo(id self, SEL)
{
    return TrackingArea::Of(self).userInfo;
}

// ---- display pass

void CollectDirty(id view, std::vector<NSRect>& out)
{
    auto& body = View::Of(view);
    std::vector<NSRect> dirty;
    {
        // The list is swapped out under the lock, so other threads can keep adding during the
        // pass. Their rects wait for the next pass.
        std::lock_guard guard(body.dirtyLock);
        dirty.swap(body.dirty);
    }
    // A hidden view's rects have already been taken, so they are dropped rather than kept.
    if (!dirty.empty() && !body.hidden)
    {
        NSRect visible = Private::VisibleRectInBase(view);
        for (const NSRect& r : dirty)
        {
            // Each rect is converted to base and clipped to what is visible; rects that end up
            // empty are skipped.
            NSRect inBase =
                IsWholeView(r) ? visible : NSIntersectionRect(Private::ViewRectToBase(view, r), visible);
            if (!NSIsEmptyRect(inBase))
            {
                out.push_back(inBase);
            }
        }
    }
    // Copied so changes to the subviews made during collection do not break the loop.
    for (id sub : std::vector<id>(body.subviews))
    {
        CollectDirty(sub, out);
    }
}

void DrawView(id view, CGContextRef context, const std::vector<NSRect>& dirty, CGFloat alpha)
{
    const auto& body = View::Of(view);
    if (body.hidden)
    {
        return;
    }
    // Alpha multiplies down the tree: a child at 0.5 under a parent at 0.5 draws at 0.25.
    alpha *= body.alpha;
    NSRect visible = Private::VisibleRectInBase(view);
    DrawingState state;
    state.view = view;
    std::vector<NSRect> clip;
    // The dirty list covers the whole window, so every view under any dirty rect redraws,
    // including views stacked above a repainted one.
    for (const NSRect& r : dirty)
    {
        NSRect part = NSIntersectionRect(r, visible);
        if (!NSIsEmptyRect(part))
        {
            state.rects.push_back(Private::BaseRectToView(view, part));
            clip.push_back(part);
        }
    }
    if (state.rects.empty())
    {
        return;
    }
    // drawRect: gets the union in view coordinates, while the clip still limits painting to the
    // parts themselves. For example, (0,0,10,10) and (20,0,10,10) give a union of (0,0,30,10).
    NSRect drawn = NSZeroRect;
    for (const NSRect& r : state.rects)
    {
        drawn = NSUnionRect(drawn, r);
    }
    {
        // The focus ends with this block, before the subviews draw, so each child gets its own
        // transform and clip on top of the parent's pixels.
        CFocus focus(view, context, clip, alpha);
        t_drawing.push_back(&state);
        // As AppKit does, the pass locks the focus on the view through its own method, so that a view class
        // can prepare its drawing there (an OpenGL view binds its context to the view).
        kLockFocusMsg(view);
        Private::kDrawRect(view, drawn);
        kUnlockFocusMsg(view);
        t_drawing.pop_back();
    }
    // Drawing in vector order paints back to front; the list is copied because drawRect: may
    // change it.
    for (id sub : std::vector<id>(body.subviews))
    {
        DrawView(sub, context, dirty, alpha);
    }
}

} // namespace

namespace Private
{

void ViewTransform(id view, CGFloat& tx, CGFloat& ty, CGFloat& sy)
{
    // Every level maps y with a factor of +1 or -1, so two images give the whole transform. For
    // example, a flipped view 30 high at base origin (0,0) maps (0,0) to (0,30) and (0,1) to
    // (0,29), giving tx 0, ty 30 and sy -1.
    NSPoint zero = PlaneToBase(view, NSPoint{0, 0}, EFlip::kPlane);
    NSPoint one = PlaneToBase(view, NSPoint{0, 1}, EFlip::kPlane);
    tx = zero.x;
    ty = zero.y;
    sy = one.y - zero.y;
}

NSPoint ViewToBase(id view, NSPoint p)
{
    // Points follow the pixel rule; rect conversions follow the plane rule on their corners.
    return PlaneToBase(view, p, EFlip::kPixel);
}

NSPoint BaseToView(id view, NSPoint p)
{
    return PlaneFromBase(view, p, EFlip::kPixel);
}

NSRect ViewRectToBase(id view, NSRect r)
{
    // For example, in a flipped view 30 high at base origin (0,0), rect (0,0,10,5) has corners
    // mapped to (0,30) and (10,25), which gives (0,25,10,5).
    return RectFromCorners(PlaneToBase(view, r.origin, EFlip::kPlane),
                           PlaneToBase(view, NSPoint{NSMaxX(r), NSMaxY(r)}, EFlip::kPlane));
}

NSRect BaseRectToView(id view, NSRect r)
{
    return RectFromCorners(PlaneFromBase(view, r.origin, EFlip::kPlane),
                           PlaneFromBase(view, NSPoint{NSMaxX(r), NSMaxY(r)}, EFlip::kPlane));
}

NSRect VisibleRectInBase(id view)
{
    // The result is the intersection of this view's and every ancestor's bounds in base
    // coordinates. A hidden view on the way gives the zero rect, and so does an empty
    // intersection.
    NSRect visible{};
    bool first = true;
    for (id v = view; v; v = View::Of(v).superview)
    {
        if (View::Of(v).hidden)
        {
            return NSZeroRect;
        }
        NSRect r = ViewRectToBase(v, BoundsOf(v));
        visible = first ? r : NSIntersectionRect(visible, r);
        first = false;
    }
    return visible;
}

void SetWindowOfTree(id view, id window)
{
    auto& body = View::Of(view);
    // An unchanged window ends the walk, so the subtree sends no viewDidMoveToWindow and keeps its
    // pending redraws.
    if (body.window.load() == window)
    {
        return;
    }
    // The release store pairs with the acquire loads of other threads.
    body.window.store(window, std::memory_order_release);
    for (id sub : std::vector<id>(body.subviews))
    {
        SetWindowOfTree(sub, window);
    }
    // Subviews are notified before the view itself; joining a window also requests a whole-view
    // redraw.
    kViewDidMoveToWindow(view);
    if (window)
    {
        kSetNeedsDisplay(view, YES);
    }
}

void DisplayTree(id contentView, CGContextRef context, CGFloat, bool all)
{
    std::vector<NSRect> dirty;
    CollectDirty(contentView, dirty);
    if (all)
    {
        // The all flag adds the content view's whole visible area, so everything is repainted.
        dirty.push_back(VisibleRectInBase(contentView));
    }
    if (dirty.empty())
    {
        return;
    }
    // The window's background shows where no view paints.
    CGContextSaveGState(context);
    // A light grey fills every dirty rect before the views paint over it.
    CGContextSetRGBFillColor(context, 0.93, 0.93, 0.93, 1);
    for (const NSRect& r : dirty)
    {
        CGContextFillRect(context, r);
    }
    CGContextRestoreGState(context);
    // Drawing starts at the content view with alpha 1.
    DrawView(contentView, context, dirty, 1.0);
}

void UpdateTracking(id view, const NSPoint* basePoint, id event)
{
    const auto& body = View::Of(view);
    // A null base point makes every area count as outside, so areas that were inside get exit
    // events.
    bool moved = event && kType(event) == NSEventTypeMouseMoved;
    NSRect visible = basePoint ? VisibleRectInBase(view) : NSZeroRect;
    for (id area : std::vector<id>(body.trackingAreas))
    {
        // Held for the duration of the callbacks, since an owner may remove its area from inside
        // them.
        Retain(area);
        auto& state = TrackingArea::Of(area);
        // With NSTrackingInVisibleRect the area follows the view's current bounds instead of its
        // stored rect.
        NSRect rect = (state.options & NSTrackingInVisibleRect) ? BoundsOf(view) : state.rect;
        // The point must fall in both the view's visible part and the area rect, tested in view
        // coordinates.
        bool inside = basePoint && NSPointInRect(*basePoint, visible) &&
                      NSPointInRect(BaseToView(view, *basePoint), rect);
        NSPoint location = basePoint ? *basePoint : (event ? kLocationInWindow(event) : NSPoint{0, 0});
        id window = body.window.load();
        if (inside != state.inside)
        {
            state.inside = inside;
            if (state.options & NSTrackingMouseEnteredAndExited)
            {
                // A crossing event of its own carries the location and the modifier flags; it is
                // released after delivery.
                id crossing = NSEventCreateMouse(inside ? NSEventTypeMouseEntered : NSEventTypeMouseExited,
                                                 location, event ? kModifierFlags(event) : 0, 0, window);
                if (inside)
                {
                    kMouseEntered(state.owner, crossing);
                }
                else
                {
                    kMouseExited(state.owner, crossing);
                }
                Release(crossing);
            }
            if (inside && (state.options & NSTrackingCursorUpdate))
            {
                // A cursor update is sent only on entry, and it receives the original event.
                kCursorUpdate(state.owner, event);
            }
        }
        // Moves are delivered only to areas that ask for them and currently hold the mouse.
        if (inside && moved && (state.options & NSTrackingMouseMoved))
        {
            kMouseMoved(state.owner, event);
        }
        Release(area);
    }
    for (id sub : std::vector<id>(body.subviews))
    {
        UpdateTracking(sub, basePoint, event);
    }
}

void InstallViewClasses()
{
    // NSResponder is registered before NSView because NSView is defined as its subclass.
    Class responder = objc_allocateClassPair(NSObjectClass(), "NSResponder", 0);
    AddMethod(responder, "nextResponder", ResponderNext, "@@:");
    for (const char* name :
         {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:", "rightMouseUp:", "rightMouseDragged:",
          "otherMouseDown:", "otherMouseUp:", "otherMouseDragged:", "mouseMoved:", "mouseEntered:",
          "mouseExited:", "cursorUpdate:", "scrollWheel:", "keyDown:", "keyUp:", "flagsChanged:"})
    {
        // Every input message gets PassOn, so unhandled input climbs the responder chain by
        // default.
        AddMethod(responder, name, PassOn, "v@:@");
    }
    AddMethod(responder, "acceptsFirstResponder", AnswerNo, "c@:");
    AddMethod(responder, "becomeFirstResponder", AnswerYes, "c@:");
    AddMethod(responder, "resignFirstResponder", AnswerYes, "c@:");
    objc_registerClassPair(responder);
    g_responder = responder;

    Class view = TObjectBody<ViewBody>::Define(responder, "NSView");
    AddMethod(view, "initWithFrame:", ViewInitWithFrame, "@@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    AddMethod(view, "init", ViewInit, "@@:");
    AddMethod(view, "dealloc", ViewDealloc, "v@:");
    AddMethod(view, "frame", ViewFrame, "{CGRect={CGPoint=dd}{CGSize=dd}}@:");
    AddMethod(view, "bounds", ViewBounds, "{CGRect={CGPoint=dd}{CGSize=dd}}@:");
    AddMethod(view, "setFrame:", ViewSetFrame, "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    AddMethod(view, "setFrameOrigin:", ViewSetFrameOrigin, "v@:{CGPoint=dd}");
    AddMethod(view, "setFrameSize:", ViewSetFrameSize, "v@:{CGSize=dd}");
    AddMethod(view, "setBoundsOrigin:", ViewSetBoundsOrigin, "v@:{CGPoint=dd}");
    AddMethod(view, "superview", ViewSuperview, "@@:");
    AddMethod(view, "subviews", ViewSubviews, "@@:");
    AddMethod(view, "window", ViewWindow, "@@:");
    AddMethod(view, "addSubview:", ViewAddSubview, "v@:@");
    AddMethod(view, "addSubview:positioned:relativeTo:", ViewAddSubviewPositioned, "v@:@q@");
    AddMethod(view, "removeFromSuperview", ViewRemoveFromSuperview, "v@:");
    // Views are unflipped by default; a subclass that overrides this changes every conversion and
    // the drawing transform.
    AddMethod(view, "isFlipped", AnswerNo, "c@:");
    AddMethod(view, "isOpaque", AnswerNo, "c@:");
    AddMethod(view, "setHidden:", ViewSetHidden, "v@:c");
    AddMethod(view, "isHidden", ViewIsHidden, "c@:");
    AddMethod(view, "isHiddenOrHasHiddenAncestor", ViewIsHiddenOrHasHiddenAncestor, "c@:");
    AddMethod(view, "hitTest:", ViewHitTest, "@@:{CGPoint=dd}");
    AddMethod(view, "convertPoint:fromView:", ViewConvertPointFromView, "{CGPoint=dd}@:{CGPoint=dd}@");
    AddMethod(view, "convertPoint:toView:", ViewConvertPointToView, "{CGPoint=dd}@:{CGPoint=dd}@");
    AddMethod(view, "convertRect:fromView:", ViewConvertRectFromView, "{CGRect=}@:{CGRect=}@");
    AddMethod(view, "convertRect:toView:", ViewConvertRectToView, "{CGRect=}@:{CGRect=}@");
    AddMethod(view, "setNeedsDisplay:", ViewSetNeedsDisplay, "v@:c");
    AddMethod(view, "setNeedsDisplayInRect:", ViewSetNeedsDisplayInRect, "v@:{CGRect=}");
    AddMethod(view, "needsDisplay", ViewNeedsDisplay, "c@:");
    AddMethod(view, "display", ViewDisplay, "v@:");
    AddMethod(view, "displayIfNeeded", ViewDisplayIfNeeded, "v@:");
    AddMethod(view, "getRectsBeingDrawn:count:", ViewGetRectsBeingDrawn, "v@:^^{CGRect}^q");
    AddMethod(view, "drawRect:", ViewDrawRect, "v@:{CGRect=}");
    AddMethod(view, "lockFocus", ViewLockFocus, "v@:");
    AddMethod(view, "unlockFocus", ViewUnlockFocus, "v@:");
    AddMethod(view, "setAlphaValue:", ViewSetAlphaValue, "v@:d");
    AddMethod(view, "alphaValue", ViewAlphaValue, "d@:");
    AddMethod(view, "setPostsFrameChangedNotifications:", ViewSetPostsFrameChanged, "v@:c");
    AddMethod(view, "postsFrameChangedNotifications", ViewPostsFrameChanged, "c@:");
    AddMethod(view, "addTrackingArea:", ViewAddTrackingArea, "v@:@");
    AddMethod(view, "removeTrackingArea:", ViewRemoveTrackingArea, "v@:@");
    AddMethod(view, "trackingAreas", ViewTrackingAreas, "@@:");
    AddMethod(view, "canBecomeKeyView", AnswerNo, "c@:");
    AddMethod(view, "acceptsFirstMouse:", AnswerNoFor, "c@:@");
    AddMethod(view, "viewDidMoveToWindow", ViewDidMoveToWindow, "v@:");
    AddMethod(view, "nextResponder", ViewNextResponder, "@@:");
    AddMethod(view, "addToolTipRect:owner:userData:", ViewAddToolTipRect, "q@:{CGRect=}@^v");
    AddMethod(view, "removeToolTip:", ViewRemoveToolTip, "v@:q");
    AddMethod(view, "removeAllToolTips", ViewRemoveAllToolTips, "v@:");
    objc_registerClassPair(view);
    g_view = view;

    Class area = TObjectBody<TrackingAreaBody>::Define(NSObjectClass(), "NSTrackingArea");
    AddMethod(area, "initWithRect:options:owner:userInfo:", AreaInit, "@@:{CGRect=}Q@@");
    AddMethod(area, "rect", AreaRect, "{CGRect=}@:");
    AddMethod(area, "options", AreaOptions, "Q@:");
    AddMethod(area, "owner", AreaOwner, "@@:");
    AddMethod(area, "userInfo", AreaUserInfo, "@@:");
    objc_registerClassPair(area);
    g_trackingArea = area;

    Class context = TObjectBody<GraphicsContextBody>::Define(NSObjectClass(), "NSGraphicsContext");
    // Class and instance methods share names but differ: the class ones also move the current
    // context, while the instance ones touch only the CG state.
    AddClassMethod(context, "currentContext", ContextCurrent, "@@:");
    AddClassMethod(context, "setCurrentContext:", ContextSetCurrent, "v@:@");
    AddClassMethod(context, "saveGraphicsState", ContextClassSave, "v@:");
    AddClassMethod(context, "restoreGraphicsState", ContextClassRestore, "v@:");
    AddMethod(context, "saveGraphicsState", ContextSave, "v@:");
    AddMethod(context, "restoreGraphicsState", ContextRestore, "v@:");
    AddMethod(context, "graphicsPort", ContextPort, "^v@:");
    objc_registerClassPair(context);
    g_graphicsContext = context;
}

} // namespace Private

Class NSResponderClass()
{
    // Each lookup goes through AppKitClass, so the classes are installed before the first lookup.
    return Private::AppKitClass("NSResponder");
}

Class NSViewClass()
{
    return Private::AppKitClass("NSView");
}

Class NSTrackingAreaClass()
{
    return Private::AppKitClass("NSTrackingArea");
}

Class NSGraphicsContextClass()
{
    return Private::AppKitClass("NSGraphicsContext");
}

} // namespace Cocoa
