#pragma once

#include "platform/appkit/foundation/NSString.h"
#include "platform/appkit/views/Geometry.h"

// Provides: the AppKit classes of the stand-in and their constants. Classes: NSResponder, NSView,
// NSGraphicsContext, NSTrackingArea, NSEvent, NSWindow, NSPanel, NSScreen, NSApplication, NSCursor, NSColor,
// NSFont, NSCell, NSControl, NSButtonCell, NSButton, NSMenu, NSMenuItem, NSPopUpButtonCell, NSPopUpButton,
// NSTextField, NSText (the field editor), NSClipView, NSScrollView, NSTabView, NSTabViewItem, NSAlert,
// NSSavePanel, NSOpenPanel. Every class is registered by NSApplicationLoad, so objc_getClass finds it by
// name. The methods each class answers are listed in the header of the file that builds it.
//
// Everything here belongs to the main thread, as on the platform, except setNeedsDisplay: and
// setNeedsDisplayInRect:, which any thread may send.

namespace Cocoa
{

Class NSResponderClass();
Class NSViewClass();
Class NSGraphicsContextClass();
Class NSTrackingAreaClass();
Class NSEventClass();
Class NSWindowClass();
Class NSPanelClass();
Class NSScreenClass();
Class NSApplicationClass();
Class NSCursorClass();
Class NSColorClass();
Class NSFontClass();
Class NSCellClass();
Class NSControlClass();
Class NSButtonCellClass();
Class NSButtonClass();
Class NSMenuClass();
Class NSMenuItemClass();
Class NSPopUpButtonCellClass();
Class NSPopUpButtonClass();
Class NSTextFieldClass();
Class NSTextClass();
Class NSClipViewClass();
Class NSScrollViewClass();
Class NSTabViewClass();
Class NSTabViewItemClass();
Class NSAlertClass();
Class NSSavePanelClass();
Class NSOpenPanelClass();

// The shared application ([NSApplication sharedApplication]).
id NSApp();

using NSEventType = NSUInteger;
enum : NSEventType
{
    NSEventTypeLeftMouseDown = 1,
    NSEventTypeLeftMouseUp = 2,
    NSEventTypeRightMouseDown = 3,
    NSEventTypeRightMouseUp = 4,
    NSEventTypeMouseMoved = 5,
    NSEventTypeLeftMouseDragged = 6,
    NSEventTypeRightMouseDragged = 7,
    NSEventTypeMouseEntered = 8,
    NSEventTypeMouseExited = 9,
    NSEventTypeKeyDown = 10,
    NSEventTypeKeyUp = 11,
    NSEventTypeFlagsChanged = 12,
    NSEventTypeScrollWheel = 22,
    NSEventTypeOtherMouseDown = 25,
    NSEventTypeOtherMouseUp = 26,
    NSEventTypeOtherMouseDragged = 27,
};

enum : NSUInteger
{
    NSEventModifierFlagShift = 0x20000,
    NSEventModifierFlagControl = 0x40000,
    NSEventModifierFlagOption = 0x80000,
    NSEventModifierFlagCommand = 0x100000,
};

// Characters of the function keys.
enum : unichar
{
    NSUpArrowFunctionKey = 0xF700,
    NSDownArrowFunctionKey = 0xF701,
    NSLeftArrowFunctionKey = 0xF702,
    NSRightArrowFunctionKey = 0xF703,
    NSDeleteFunctionKey = 0xF728,
    NSHomeFunctionKey = 0xF729,
    NSEndFunctionKey = 0xF72B,
};

// Places for addSubview:positioned:relativeTo:.
using NSWindowOrderingMode = NSInteger;
enum : NSWindowOrderingMode
{
    NSWindowBelow = -1,
    NSWindowOut = 0,
    NSWindowAbove = 1,
};

enum : NSUInteger
{
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1,
    NSWindowStyleMaskClosable = 2,
    NSWindowStyleMaskMiniaturizable = 4,
    NSWindowStyleMaskResizable = 8,
    NSWindowStyleMaskUtilityWindow = 16,
};

// Heights of the title bar added above the content of a titled window, and of a titled utility panel.
inline constexpr CGFloat kTitleBarHeight = 22;
inline constexpr CGFloat kUtilityTitleBarHeight = 16;

enum : NSInteger
{
    NSNormalWindowLevel = 0,
    NSFloatingWindowLevel = 3,
    NSModalPanelWindowLevel = 8,
    NSPopUpMenuWindowLevel = 101,
    NSScreenSaverWindowLevel = 1000,
};

// Standard window buttons (standardWindowButton:).
enum : NSUInteger
{
    NSWindowCloseButton = 0,
    NSWindowMiniaturizeButton = 1,
    NSWindowZoomButton = 2,
};

using NSModalResponse = NSInteger;
enum : NSModalResponse
{
    NSModalResponseCancel = 0,
    NSModalResponseOK = 1,
    NSModalResponseStop = -1000,
    NSModalResponseAbort = -1001,
    NSAlertFirstButtonReturn = 1000,
};

enum : NSInteger
{
    NSMixedState = -1,
    NSOffState = 0,
    NSOnState = 1,
};

// Button types (setButtonType:) and the bezel style the toolkit uses.
enum : NSUInteger
{
    NSButtonTypeMomentaryLight = 0,
    NSButtonTypePushOnPushOff = 1,
    NSButtonTypeSwitch = 3,
    NSBezelStyleRounded = 1,
};

// Tracking-area options.
enum : NSUInteger
{
    NSTrackingMouseEnteredAndExited = 0x01,
    NSTrackingMouseMoved = 0x02,
    NSTrackingCursorUpdate = 0x04,
    NSTrackingActiveAlways = 0x80,
    NSTrackingInVisibleRect = 0x200,
};

// Notification names.
id NSViewFrameDidChangeNotification();
id NSWindowDidResizeNotification();
id NSWindowWillCloseNotification();
id NSWindowDidBecomeKeyNotification();
id NSWindowDidResignKeyNotification();
id NSControlTextDidBeginEditingNotification();
id NSControlTextDidChangeNotification();
id NSControlTextDidEndEditingNotification();

// The level of a window-level key: 13 (the screen saver) and the few others the toolkit names.
int32_t CGWindowLevelForKey(int32_t key);

} // namespace Cocoa
