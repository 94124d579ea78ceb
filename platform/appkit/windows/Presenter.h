#pragma once

#include "platform/appkit/views/AppKit.h"

#include <cstdint>
#include <vector>

// Provides: IWindowPresenter, what shows the stand-in's windows on a real screen, and the calls the windows
// make to it. Without a presenter (no display) the windows stay memory only. Main thread only.

namespace Cocoa::Private
{

// A menu as it is shown on the screen: its size in pixels, its picture and which item a pixel falls on.
class IMenuPicture
{
public:
    virtual ~IMenuPicture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The item under the pixel (rows from the top) when it can be chosen, else -1.
    virtual NSInteger ItemAt(int column, int row) const = 0;
    // Width() * Height() pixels, rows from the top, 32-bit B, G, R, A in memory; the item is highlighted.
    virtual void Draw(std::vector<uint32_t>& pixels, NSInteger highlighted) const = 0;
    // The number of items, whether one can be chosen, and the first row of its line.
    virtual NSInteger Count() const = 0;
    virtual bool Choosable(NSInteger index) const = 0;
    virtual int ItemTop(NSInteger index) const = 0;
    // The picture of the item's submenu, null when it has none.
    virtual const IMenuPicture* Submenu(NSInteger index) const = 0;
};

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
    // Shows the menu with its top-left corner at the screen point (rows from the top) and waits for the user;
    // submenus open beside their items. The chosen item's path: its index in the menu, then in each submenu
    // down to it; empty when a click outside or Escape dismisses the menu.
    // The run serves work posted to the main thread meanwhile; it ends as dismissed when cancelled (the
    // editor closes), as told by `cancelled`.
    virtual std::vector<NSInteger> TrackMenu(const IMenuPicture& menu, int x, int y,
                                             const bool& cancelled) = 0;
    // The screen's size in pixels.
    virtual void ScreenSize(int* width, int* height) = 0;
    // The user's next press starts a new click, wherever and however soon it comes: a menu or modal run
    // ended, and what the user does after it is never the second click of one given before.
    virtual void RestartClicks() = 0;
    // The main loop finished a pass. When `outermost` (no run nested in it), what the main thread did (an
    // editor's open, with the boxes and dialogs it showed one after another) is over; inside a run, the work
    // for an editor that is no longer on the stack is.
    virtual void Settled(bool outermost) = 0;
};

// The screen windows are placed on, in the stand-in's screen coordinates (rows up, its top edge at
// kScreenHeight): the presenter's screen, else 1920 x 1080.
NSRect ScreenRect();

// The presenter in use: on first use, the X11 presenter when DISPLAY names a display that opens, else none.
IWindowPresenter* WindowPresenter();

// The window's content size in pixels and whether it is ordered front; false for a non-window.
bool WindowPresentState(id window, int* width, int* height, bool* visible);

// The window stops being the key window (its keyboard focus went elsewhere); nothing when it is not key.
void WindowResignKey(id window);

} // namespace Cocoa::Private
