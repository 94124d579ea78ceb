#pragma once

#include "platform/appkit/foundation/NSArray.h"
#include "platform/appkit/foundation/ObjectBody.h"
#include "platform/appkit/views/AppKit.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// Provides: what the AppKit files of the stand-in share: the C++ state of views and windows, the messages
// they send each other, and helpers for strings and class definitions.

namespace Cocoa::Private
{

struct Tooltip
{
    NSInteger tag;
    NSRect rect;
    id owner;
    void* userData;
};

struct ViewBody
{
    NSRect frame{};
    NSPoint boundsOrigin{};
    id superview = nullptr;
    std::vector<id> subviews; // retained, back to front
    std::atomic<id> window{nullptr};
    bool hidden = false;
    CGFloat alpha = 1;
    bool postsFrameChanged = false;
    bool enabled = true;
    std::vector<id> trackingAreas; // retained
    std::vector<Tooltip> tooltips;
    NSInteger nextTooltipTag = 1;
    // Rectangles to redraw in the view's own coordinates; written by any thread.
    std::mutex dirtyLock;
    std::vector<NSRect> dirty;
};
using View = TObjectBody<ViewBody>;

struct TrackingAreaBody
{
    NSRect rect{};
    NSUInteger options = 0;
    id owner = nullptr;
    id userInfo = nullptr;
    bool inside = false;
};
using TrackingArea = TObjectBody<TrackingAreaBody>;

// The window's drawing context (over its backing memory), or null.
CGContextRef WindowContext(id window);
// Marks the view's window for a display pass (any thread).
void WindowNeedsDisplay(id window);
// The view's visible part in window base coordinates (clipped by every ancestor), empty when hidden.
NSRect VisibleRectInBase(id view);
// Sends viewDidMoveToWindow to the view and its subviews after their window changed.
void SetWindowOfTree(id view, id window);
// Point conversion between a view and window base coordinates.
NSPoint ViewToBase(id view, NSPoint p);
NSPoint BaseToView(id view, NSPoint p);
NSRect ViewRectToBase(id view, NSRect r);
NSRect BaseRectToView(id view, NSRect r);
// Redraws the dirty parts of the tree into the context (window base coordinates, bottom-up).
void DisplayTree(id contentView, CGContextRef context, CGFloat height, bool all);
// Sends the tracking messages for a mouse now at the base point (nullptr: the mouse left the window).
void UpdateTracking(id contentView, const NSPoint* basePoint, id event);
// A subview leaves its superview: a clip view forgets it as its document.
void WillRemoveSubview(id superview, id view);
// A view leaves its window: the window forgets it as first responder and as the mouse-down view.
void ForgetViewInWindow(id window, id view);
// The view's drawing transform: base = (x + tx, y * sy + ty).
void ViewTransform(id view, CGFloat& tx, CGFloat& ty, CGFloat& sy);

// [id string] from UTF-8 text: retained, or autoreleased.
id NewString(const char* text);
id MakeString(const char* text);
// Stores an object the caller already retained for the slot, releasing what the slot held.
inline void Assign(id& slot, id retained)
{
    Release(slot);
    slot = retained;
}
// An autoreleased NSMutableArray of the objects.
id ArrayOf(const std::vector<id>& objects);
// The UTF-8 text of a string, or "" for nil.
std::string TextOf(id string);

inline constinit const TMessage<id()> kAllocMsg("alloc");
inline constinit const TMessage<void()> kDeallocMsg("dealloc");
inline constinit const TMessage<id()> kInitMsg("init");
inline constinit const TMessage<id(NSRect)> kInitWithFrame("initWithFrame:");
inline constinit const TMessage<NSRect()> kFrame("frame");
inline constinit const TMessage<NSRect()> kBounds("bounds");
inline constinit const TMessage<void(NSRect)> kSetFrame("setFrame:");
inline constinit const TMessage<void(NSPoint)> kSetFrameOrigin("setFrameOrigin:");
inline constinit const TMessage<void(NSSize)> kSetFrameSize("setFrameSize:");
inline constinit const TMessage<BOOL()> kIsFlipped("isFlipped");
inline constinit const TMessage<BOOL()> kIsOpaque("isOpaque");
inline constinit const TMessage<void(NSRect)> kDrawRect("drawRect:");
inline constinit const TMessage<id(NSPoint)> kHitTest("hitTest:");
inline constinit const TMessage<id()> kWindow("window");
inline constinit const TMessage<id()> kSuperview("superview");
inline constinit const TMessage<id()> kContentView("contentView");
inline constinit const TMessage<void(id)> kAddSubview("addSubview:");
inline constinit const TMessage<void()> kRemoveFromSuperview("removeFromSuperview");
inline constinit const TMessage<void(BOOL)> kSetNeedsDisplay("setNeedsDisplay:");
inline constinit const TMessage<void(NSRect)> kSetNeedsDisplayInRect("setNeedsDisplayInRect:");
inline constinit const TMessage<void()> kViewDidMoveToWindow("viewDidMoveToWindow");
inline constinit const TMessage<id()> kNextResponder("nextResponder");
inline constinit const TMessage<BOOL()> kAcceptsFirstResponder("acceptsFirstResponder");
inline constinit const TMessage<BOOL()> kBecomeFirstResponder("becomeFirstResponder");
inline constinit const TMessage<BOOL()> kResignFirstResponder("resignFirstResponder");
inline constinit const TMessage<BOOL(id)> kMakeFirstResponder("makeFirstResponder:");
inline constinit const TMessage<id()> kFirstResponder("firstResponder");
inline constinit const TMessage<void()> kMakeKeyWindow("makeKeyWindow");
inline constinit const TMessage<BOOL()> kIsKeyWindow("isKeyWindow");
inline constinit const TMessage<BOOL()> kCanBecomeKeyWindow("canBecomeKeyWindow");
inline constinit const TMessage<void()> kBecomeKeyWindow("becomeKeyWindow");
inline constinit const TMessage<void()> kResignKeyWindow("resignKeyWindow");
inline constinit const TMessage<void(id)> kSendEvent("sendEvent:");
inline constinit const TMessage<void()> kClose("close");
inline constinit const TMessage<void(id)> kOrderFront("orderFront:");
inline constinit const TMessage<void(id)> kMakeKeyAndOrderFront("makeKeyAndOrderFront:");
inline constinit const TMessage<void()> kDisplayIfNeeded("displayIfNeeded");
inline constinit const TMessage<void(id)> kPerformClick("performClick:");
inline constinit const TMessage<id()> kCell("cell");
inline constinit const TMessage<BOOL(SEL, id)> kSendActionTo("sendAction:to:");
inline constinit const TMessage<void(id, id)> kPostNameObject("postNotificationName:object:");
inline constinit const TMessage<id()> kDefaultCenter("defaultCenter");
inline constinit const TMessage<id(NSUInteger)> kObjectAtIndex("objectAtIndex:");
inline constinit const TMessage<NSUInteger()> kCount("count");
inline constinit const TMessage<void(id)> kAddObject("addObject:");
inline constinit const TMessage<id(NSUInteger)> kInitWithCapacity("initWithCapacity:");
inline constinit const TMessage<const char*()> kUTF8String("UTF8String");
inline constinit const TMessage<id(const char*)> kInitWithUTF8String("initWithUTF8String:");
inline constinit const TMessage<id()> kCopy("copy");
inline constinit const TMessage<id()> kStringValue("stringValue");
inline constinit const TMessage<void(id)> kSetStringValue("setStringValue:");
inline constinit const TMessage<BOOL()> kIsEnabled("isEnabled");

// Event input, in the order the responder classes define them.
inline constinit const TMessage<void(id)> kMouseDown("mouseDown:");
inline constinit const TMessage<void(id)> kMouseUp("mouseUp:");
inline constinit const TMessage<void(id)> kMouseDragged("mouseDragged:");
inline constinit const TMessage<void(id)> kRightMouseDown("rightMouseDown:");
inline constinit const TMessage<void(id)> kRightMouseUp("rightMouseUp:");
inline constinit const TMessage<void(id)> kRightMouseDragged("rightMouseDragged:");
inline constinit const TMessage<void(id)> kOtherMouseDown("otherMouseDown:");
inline constinit const TMessage<void(id)> kOtherMouseUp("otherMouseUp:");
inline constinit const TMessage<void(id)> kOtherMouseDragged("otherMouseDragged:");
inline constinit const TMessage<void(id)> kMouseMoved("mouseMoved:");
inline constinit const TMessage<void(id)> kMouseEntered("mouseEntered:");
inline constinit const TMessage<void(id)> kMouseExited("mouseExited:");
inline constinit const TMessage<void(id)> kCursorUpdate("cursorUpdate:");
inline constinit const TMessage<void(id)> kScrollWheel("scrollWheel:");
inline constinit const TMessage<void(id)> kKeyDown("keyDown:");
inline constinit const TMessage<void(id)> kKeyUp("keyUp:");
inline constinit const TMessage<void(id)> kFlagsChanged("flagsChanged:");

// Event accessors.
inline constinit const TMessage<NSEventType()> kType("type");
inline constinit const TMessage<NSPoint()> kLocationInWindow("locationInWindow");
inline constinit const TMessage<NSUInteger()> kModifierFlags("modifierFlags");
inline constinit const TMessage<id()> kCharacters("characters");
inline constinit const TMessage<id()> kCharactersIgnoringModifiers("charactersIgnoringModifiers");

// Installers, run once by NSApplicationLoad.
void InstallViewClasses();
void InstallEventClasses();
void InstallWindowClasses();
void InstallControlClasses();
void InstallTextFieldClasses();
void InstallMenuClasses();
void InstallContainerClasses();
void InstallPanelClasses();

// Installs the AppKit classes once (with the Foundation classes first) and returns the named class.
Class AppKitClass(const char* name);

} // namespace Cocoa::Private
