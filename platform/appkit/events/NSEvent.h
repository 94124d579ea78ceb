#pragma once

#include "platform/appkit/views/AppKit.h"

// Provides: NSEvent with -type, -locationInWindow, -modifierFlags, -clickCount, -characters,
// -charactersIgnoringModifiers, -keyCode, -isARepeat, -deltaX, -deltaY, -window, -timestamp and
// +mouseLocation; and the synthesis API that the window system (or a test) uses to make events.
//
// Mouse positions are whole numbers. A pixel of a window's content area at (column, row), rows counted from
// the top, is the base point (column, contentHeight - 1 - row): the toolkit's conversion from Cocoa
// coordinates, y' = (height - 1) - y, turns it back into (column, row).

namespace Cocoa
{

// Each returns a new event (retained: the caller releases it). Locations are window base coordinates and are
// truncated toward zero; the window is not retained.
id NSEventCreateMouse(NSEventType type, NSPoint locationInWindow, NSUInteger modifierFlags,
                      NSInteger clickCount, id window);
// characters and charactersIgnoringModifiers are UTF-8 (null for none). A repeat is a key down of a key
// held down since an earlier one (the auto-repeat), no press of its own.
id NSEventCreateKey(NSEventType type, const char* characters, const char* charactersIgnoringModifiers,
                    NSUInteger modifierFlags, unsigned short keyCode, id window, bool isARepeat = false);
id NSEventCreateScrollWheel(NSPoint locationInWindow, CGFloat deltaY, NSUInteger modifierFlags, id window);

// What +mouseLocation answers (screen coordinates); the window system sets it as events arrive.
void NSEventSetMouseLocation(NSPoint screenPoint);

} // namespace Cocoa
