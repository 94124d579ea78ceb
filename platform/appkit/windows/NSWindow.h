#pragma once

#include "platform/appkit/views/AppKit.h"

#include <cstdint>
#include <functional>
#include <string>

// Provides: what the window system and tests read of a window beyond its messages: its backing pixels.
//
// NSWindow answers -initWithContentRect:styleMask:backing:defer:, -init, -dealloc, +contentRectForFrameRect:
// styleMask:, +frameRectForContentRect:styleMask:, -contentRectForFrameRect:, -frameRectForContentRect:,
// -contentView, -setContentView:, -setContentSize:, -frame, -setFrame:display:, -setFrame:, -setFrameOrigin:,
// -makeFirstResponder:, -firstResponder, -makeKeyWindow, -isKeyWindow, -canBecomeKeyWindow, -becomeKeyWindow,
// -resignKeyWindow, -makeKeyAndOrderFront:, -orderFront:, -orderOut:, -isVisible, -close,
// -isReleasedWhenClosed, -setReleasedWhenClosed:, -parentWindow, -setParentWindow:, -addChildWindow:ordered:,
// -removeChildWindow:, -childWindows, -level, -setLevel:, -alphaValue, -setAlphaValue:, -title, -setTitle:,
// -center, -standardWindowButton:, -styleMask, -setAutorecalculatesKeyViewLoop:, -recalculateKeyViewLoop,
// -convertBaseToScreen:, -convertScreenToBase:, -setDefaultButtonCell:, -defaultButtonCell, -keyDown:,
// -acceptsFirstResponder, -nextResponder, -sendEvent:, -display, -displayIfNeeded, -viewsNeedDisplay.
// A titled window's frame is its content plus a title bar of kTitleBarHeight (kUtilityTitleBarHeight for a
// utility panel) on top. Closing posts NSWindowWillCloseNotification, orders the window out, detaches it from
// its parent, ends a modal session run for it, and releases it when it is released when closed (the
// default).
// NSPanel: an NSWindow subclass. NSScreen: +screens, +mainScreen, -frame, -visibleFrame: one screen, the
// display's own size when windows are shown on one (its top edge at kScreenHeight), else 1920 x 1080.
// NSApplication: +sharedApplication, -runModalForWindow:, -stopModal, -stopModalWithCode:, -abortModal,
// -modalWindow, -keyWindow, -windows, -sendEvent:, -updateWindows (a display pass of every window that needs
// one, also run after each event it sends and on each pass of a modal run). A modal run serves work posted to
// the main thread, and holds back the user's input to the other windows of its own editor (windows with the
// same top-level window) only.

namespace Cocoa
{

inline constexpr CGFloat kScreenWidth = 1920;
inline constexpr CGFloat kScreenHeight = 1080;

// The window's content pixels after a display pass: 32-bit premultiplied B, G, R, A bytes, rows from the top,
// width * 4 bytes a row. False (and nothing set) for an object that is not a window.
bool NSWindowGetPixels(id window, const uint32_t** pixels, int* width, int* height);

// The tooltip text for the mouse at a base point of the window: of the views under the point, front-most
// first, the first with a tooltip rectangle (addToolTipRect:owner:userData:) holding the point asks its owner
// (view:stringForToolTip:point:userData:, or the owner itself when it is a string). Nil when there is none.
id NSWindowToolTipAt(id window, NSPoint basePoint);

// An editor closing: ends every nested run (menu, modal window, alert, panel) of the window's top-level
// window as their cancel answers would, their windows leaving the screen at once; runs opened over it from
// now on end at once, until NSWindowEndClosing. Runs of other editors, also those opened above the editor's,
// go on. Answers how many of the editor's runs, and of its own work (NSWindowBeginOwnWork), are still on the
// main thread's stack: they return as soon as the main loop gets control back to them. Main thread only.
size_t NSWindowCancelModalRuns(id window);
void NSWindowEndClosing(id window);
// Whether the editor of the window's top-level window is closing (between the two calls above): a run that
// returns meanwhile was ended for it, not answered by the user. Main thread only.
bool NSWindowIsClosing(id window);

// When the editor's runs or work still on the stack are held there by a run of another editor opened above
// them (they can return only once that one has): `then` runs from the main loop after they have all
// returned, and the answer is true. False, with nothing kept, when none of them is held so. Main thread only.
bool NSWindowAfterHeldRuns(id window, std::function<void()> then);

// Work an editor does for itself (a menu action, a notice it shows later), from Begin to the matching End:
// every run opened meanwhile belongs to the window's top-level window, whatever window it runs over, unless
// an event or run of another editor is handled inside it. Calls nest; main thread only.
void NSWindowBeginOwnWork(id window);
void NSWindowEndOwnWork();

// The name of the program whose windows these are, as window managers and task bars show it and as the title
// of an alert: in a plug-in library, the plug-in's display name. Empty until set. Any thread.
void NSApplicationSetDisplayName(const char* name);
std::string NSApplicationDisplayName();

} // namespace Cocoa
