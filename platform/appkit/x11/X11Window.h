#pragma once

#include "platform/appkit/views/AppKit.h"

// Provides: the entry a plug-in editor uses to show itself inside a host's X window, and what tests read of
// the X side of the stand-in's windows. Main thread (the host's UI thread) only.

namespace Cocoa
{

// A view in the host's X window (a Window id): the content view of a borderless window whose X window is made
// a child of the host's at its top-left corner, starting at the host window's size. From then on the window
// keeps the size its code gives it (setContentSize:, setFrame:) and the host fits its own window around it.
// Nil when there is no display or the id names no window. The view belongs to its window: close the window
// ([[view window] close]) when the editor goes away. The calling thread becomes the main thread (a host may
// drive its editors from a thread other than the process's first): the main loop, with its events and
// drawing, then runs when that thread runs its loop.
id NSViewCreateInX11Window(unsigned long hostWindow);

// The X window showing the window, 0 when it has none (headless, or not ordered front yet).
unsigned long NSWindowX11Window(id window);

// The X window of the menu being tracked on the screen, 0 when none is up. Any thread may ask (a test
// clicking into the menu from beside the main loop).
unsigned long NSMenuX11Window();

// The X window of the tooltip shown on the screen, 0 when none shows. Main thread only.
unsigned long NSToolTipX11Window();

} // namespace Cocoa
