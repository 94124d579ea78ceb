#pragma once

#include "platform/appkit/views/AppKit.h"

// Provides: the entry a plug-in editor uses to show itself inside a host's X window, and what tests read of
// the X side of the stand-in's windows. Main thread only.

namespace Cocoa
{

// A view in the host's X window (a Window id): the content view of a borderless window whose X window is made
// a child of the host's at its top-left corner, starting at the host window's size. From then on the window
// keeps the size its code gives it (setContentSize:, setFrame:) and the host fits its own window around it.
// Nil when there is no display or the id names no window. The view belongs to its window: close the window
// ([[view window] close]) when the editor goes away. Menus, dialogs and other windows of its own opened over
// it stay above the host's top-level window (transient for it).
id NSViewCreateInX11Window(unsigned long hostWindow);

// The window made inside the host's X window by NSViewCreateInX11Window while it lives, else nil.
id NSWindowInX11Window(unsigned long hostWindow);

// While one lives, the display's passes on the main thread draw but take nothing from the screen: a click or
// key the user gives meanwhile stays queued, in order, for the first pass after (a modal run begun meanwhile
// still reads its own). A hold made while a pass handles an event stops that pass: the events after it wait
// too. Made and ended on the main thread; holds nest.
class NSX11InputHold
{
public:
    NSX11InputHold();
    ~NSX11InputHold();
    NSX11InputHold(const NSX11InputHold&) = delete;
    NSX11InputHold& operator=(const NSX11InputHold&) = delete;

private:
    bool m_held = false;
};

// The events the screen has sent the main thread's display that no pass has taken yet (those waiting on the
// connection are read first). Main thread only: a test waits on it for what it sent to arrive.
int NSX11QueuedEvents();

// The X window showing the window, 0 when it has none (headless, or not ordered front yet).
unsigned long NSWindowX11Window(id window);

// The X window of the menu being tracked on the screen, 0 when none is up. Any thread may ask (a test
// clicking into the menu from beside the main loop).
unsigned long NSMenuX11Window();

// The X window of the tooltip shown on the screen, 0 when none shows. Main thread only.
unsigned long NSToolTipX11Window();

} // namespace Cocoa
