#pragma once

#include "platform/appkit/views/AppKit.h"

// Provides: IWindowPresenter, what shows the stand-in's windows on a real screen, and the calls the windows
// make to it. Without a presenter (no display) the windows stay memory only. Main thread only.

namespace Cocoa::Private
{

class IWindowPresenter
{
public:
    virtual ~IWindowPresenter() = default;
    // The window was ordered front / out.
    virtual void Shown(id window) = 0;
    virtual void Hidden(id window) = 0;
    // A display pass changed the window's backing pixels, or its frame or level changed.
    virtual void Drawn(id window) = 0;
    virtual void Moved(id window) = 0;
    // The window is being freed.
    virtual void Gone(id window) = 0;
    // The mouse pointer takes the shape of the cursor of that name (NSCursor's names, "arrow" ...).
    virtual void CursorSet(const char* name) = 0;
    // Turns what arrived from the screen into events; run at the start of each display pass of the main loop.
    virtual void Pump() = 0;
};

// The presenter in use: on first use, the X11 presenter when DISPLAY names a display that opens, else none.
IWindowPresenter* WindowPresenter();

// The window's content size in pixels and whether it is ordered front; false for a non-window.
bool WindowPresentState(id window, int* width, int* height, bool* visible);

} // namespace Cocoa::Private
