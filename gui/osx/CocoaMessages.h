/*
 * Declares one typed message for each Objective-C selector the Cocoa layer sends. The template
 * argument fixes the return and argument types. A call passes the receiver first and then those
 * arguments, as in kSetFrame(view, frame), and Selector() gives the bare selector for runtime
 * calls such as respondsToSelector: or class_addMethod. Because each constant is inline and
 * constinit, it has a single definition shared by every file that includes this header and is
 * initialised at compile time, so none depends on static initialisation order. Nothing here checks
 * the receiver.
 */
#pragma once

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/foundation/NSString.h"
#include "platform/appkit/views/AppKit.h"

// The messages the toolkit's Cocoa layer sends, each interned once with its signature.

namespace Orvik::GUI::OSX
{

using Cocoa::BOOL;

using Cocoa::id;
using Cocoa::NSInteger;
using Cocoa::NSPoint;
using Cocoa::NSRect;
using Cocoa::NSSize;
using Cocoa::NSUInteger;
using Cocoa::SEL;
using Cocoa::TMessage;

// Objects.
inline constinit const TMessage<BOOL(Cocoa::Class)> kIsKindOfClass("isKindOfClass:");
// Sent before optional messages such as setEnabled: or dvrExtShouldNotMoveWhileResize, so a view
// that lacks them is skipped instead of being sent an unknown selector.
inline constinit const TMessage<BOOL(SEL)> kRespondsToSelector("respondsToSelector:");
// Retain and release are paired around removing a view from its superview, so the view stays alive
// while it has no parent.
inline constinit const TMessage<id()> kRetain("retain");
inline constinit const TMessage<void()> kRelease("release");
// alloc goes to a class object; alloc followed by an init message gives an object with one
// reference that the caller must release.
inline constinit const TMessage<id()> kAlloc("alloc");
inline constinit const TMessage<id()> kInit("init");
inline constinit const TMessage<id(NSRect)> kInitWithFrame("initWithFrame:");

inline constinit const TMessage<id()> kCurrentThread("currentThread");
inline constinit const TMessage<id()> kMainThread("mainThread");
inline constinit const TMessage<BOOL()> kIsMainThread("isMainThread");
// Strings and arrays.
inline constinit const TMessage<NSUInteger()> kLength("length");
// Answers one UTF-16 unit; key translation reads index 0 only after length has been checked to be
// exactly 1.
inline constinit const TMessage<Cocoa::unichar(NSUInteger)> kCharacterAtIndex("characterAtIndex:");
// The pointer belongs to the string, so it must be used before the string can go away;
// GetWindowTitle hands it straight to Assign.
inline constinit const TMessage<const char*()> kUTF8String("UTF8String");
inline constinit const TMessage<id(const char*)> kInitWithUTF8String("initWithUTF8String:");
inline constinit const TMessage<NSUInteger()> kCount("count");
inline constinit const TMessage<id(NSUInteger)> kObjectAtIndex("objectAtIndex:");

// Events.
inline constinit const TMessage<NSUInteger()> kType("type");
inline constinit const TMessage<id()> kCharacters("characters");
inline constinit const TMessage<id()> kCharactersIgnoringModifiers("charactersIgnoringModifiers");
inline constinit const TMessage<NSUInteger()> kModifierFlags("modifierFlags");
inline constinit const TMessage<BOOL()> kIsARepeat("isARepeat");
inline constinit const TMessage<NSPoint()> kLocationInWindow("locationInWindow");
// Answers a CGFloat that the wheel event truncates with FloatToInt.
inline constinit const TMessage<CGFloat()> kDeltaY("deltaY");
inline constinit const TMessage<NSPoint()> kMouseLocation("mouseLocation");

// Views.
inline constinit const TMessage<NSRect()> kFrame("frame");
inline constinit const TMessage<NSRect()> kBounds("bounds");
inline constinit const TMessage<BOOL()> kCanBecomeKeyView("canBecomeKeyView");
inline constinit const TMessage<void()> kDisplayIfNeeded("displayIfNeeded");
inline constinit const TMessage<void(NSRect)> kSetFrame("setFrame:");
inline constinit const TMessage<void(NSSize)> kSetFrameSize("setFrameSize:");
inline constinit const TMessage<void(NSPoint)> kSetFrameOrigin("setFrameOrigin:");
inline constinit const TMessage<BOOL()> kIsFlipped("isFlipped");
inline constinit const TMessage<BOOL()> kIsOpaque("isOpaque");
inline constinit const TMessage<id()> kSuperview("superview");
inline constinit const TMessage<id()> kSubviews("subviews");
inline constinit const TMessage<id()> kWindow("window");
inline constinit const TMessage<id()> kContentView("contentView");
inline constinit const TMessage<void(id)> kAddSubview("addSubview:");
// The NSInteger carries an ordering constant such as NSWindowAbove, and the last argument is the
// sibling, which may be null.
inline constinit const TMessage<void(id, NSInteger, id)>
    kAddSubviewPositioned("addSubview:positioned:relativeTo:");
inline constinit const TMessage<void()> kRemoveFromSuperview("removeFromSuperview");
// With a null view, the point is converted from the window's base coordinates; ScreenToView and
// the mouse event rely on this.
inline constinit const TMessage<NSPoint(NSPoint, id)> kConvertPointFromView("convertPoint:fromView:");
// With a null view, the point is converted into the window's base coordinates, which ViewToScreen
// then maps to the screen.
inline constinit const TMessage<NSPoint(NSPoint, id)> kConvertPointToView("convertPoint:toView:");
// Answers the deepest view under the point, or null; HitTestView only checks whether the answer is
// null.
inline constinit const TMessage<id(NSPoint)> kHitTest("hitTest:");
inline constinit const TMessage<void(BOOL)> kSetNeedsDisplay("setNeedsDisplay:");
inline constinit const TMessage<void(NSRect)> kSetNeedsDisplayInRect("setNeedsDisplayInRect:");
inline constinit const TMessage<void(BOOL)> kSetHidden("setHidden:");
inline constinit const TMessage<void(BOOL)> kSetEnabled("setEnabled:");
inline constinit const TMessage<BOOL()> kIsHiddenOrHasHiddenAncestor("isHiddenOrHasHiddenAncestor");
// Sent only after respondsToSelector: confirms the view implements it, because ordinary views do
// not.
inline constinit const TMessage<BOOL()> kShouldNotMoveWhileResize("dvrExtShouldNotMoveWhileResize");

// Windows and screens.
inline constinit const TMessage<id()> kFirstResponder("firstResponder");
// Answers whether the window accepted the responder; SetViewFocus makes the window key whatever
// the answer.
inline constinit const TMessage<BOOL(id)> kMakeFirstResponder("makeFirstResponder:");
inline constinit const TMessage<void()> kMakeKeyWindow("makeKeyWindow");
inline constinit const TMessage<BOOL()> kIsKeyWindow("isKeyWindow");
inline constinit const TMessage<id()> kParentWindow("parentWindow");
inline constinit const TMessage<void(id)> kRemoveChildWindow("removeChildWindow:");
inline constinit const TMessage<void()> kClose("close");
inline constinit const TMessage<void(id)> kOrderFront("orderFront:");
inline constinit const TMessage<void(id)> kOrderOut("orderOut:");
inline constinit const TMessage<void(id)> kMakeKeyAndOrderFront("makeKeyAndOrderFront:");
// Takes a window level, so ShowWindowOnTop first turns its key into a level with
// CGWindowLevelForKey.
inline constinit const TMessage<void(NSInteger)> kSetLevel("setLevel:");
inline constinit const TMessage<CGFloat()> kAlphaValue("alphaValue");
inline constinit const TMessage<void(CGFloat)> kSetAlphaValue("setAlphaValue:");
inline constinit const TMessage<BOOL()> kIsVisible("isVisible");
inline constinit const TMessage<id()> kTitle("title");
inline constinit const TMessage<void(id)> kSetTitle("setTitle:");
// The BOOL asks the window to redraw as part of the resize; both window sizing functions pass YES.
inline constinit const TMessage<void(NSRect, BOOL)> kSetFrameDisplay("setFrame:display:");
inline constinit const TMessage<NSRect(NSRect)> kContentRectForFrameRect("contentRectForFrameRect:");
// Maps a point from the window's bottom-up base coordinates to bottom-up screen coordinates; the
// next message is its inverse.
inline constinit const TMessage<NSPoint(NSPoint)> kConvertBaseToScreen("convertBaseToScreen:");
inline constinit const TMessage<NSPoint(NSPoint)> kConvertScreenToBase("convertScreenToBase:");
// A class message, sent to the NSScreen class object rather than to a screen.
inline constinit const TMessage<id()> kScreens("screens");

// Controls, cells and menu items.
inline constinit const TMessage<void(id)> kSetTarget("setTarget:");
inline constinit const TMessage<void(SEL)> kSetAction("setAction:");
inline constinit const TMessage<id()> kCell("cell");
inline constinit const TMessage<NSInteger()> kState("state");
inline constinit const TMessage<void(NSInteger)> kSetState("setState:");

// Cursors.
inline constinit const TMessage<id()> kCurrentCursor("currentCursor");
inline constinit const TMessage<void()> kSet("set");

// Colours and alerts.
inline constinit const TMessage<id()> kTextColor("textColor");
inline constinit const TMessage<id()> kTextBackgroundColor("textBackgroundColor");
// A class message for the colour class, taking red, green, blue and alpha as CGFloats in that
// order.
inline constinit const TMessage<id(CGFloat, CGFloat, CGFloat, CGFloat)>
    kColorWithCalibratedRGBA("colorWithCalibratedRed:green:blue:alpha:");
inline constinit const TMessage<id(id)> kColorUsingColorSpaceName("colorUsingColorSpaceName:");
inline constinit const TMessage<CGFloat()> kRedComponent("redComponent");
inline constinit const TMessage<CGFloat()> kGreenComponent("greenComponent");
inline constinit const TMessage<CGFloat()> kBlueComponent("blueComponent");
inline constinit const TMessage<void(id)> kSetInformativeText("setInformativeText:");
inline constinit const TMessage<void(id)> kSetMessageText("setMessageText:");
inline constinit const TMessage<void(NSUInteger)> kSetAlertStyle("setAlertStyle:");
// Runs the alert modally and answers the pressed button's code only after the alert is dismissed.
inline constinit const TMessage<NSInteger()> kRunModal("runModal");

} // namespace Orvik::GUI::OSX
