#pragma once

// Reading what windows show, for tests and benchmarks alike (no test framework here). Include after gtest or
// benchmark: Xlib defines None and Bool as macros.
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Testing
{

// The top-level windows of the screen, bottom to top. XQueryTree is a round trip: the answer follows every
// request this connection sent before it.
inline std::vector<Window> TopLevelWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        windows.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return windows;
}

// Whether the window shows on the screen, its attributes read on the way.
inline bool Viewable(Display* display, Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A host's window for an editor: a plain top-level window at that place, raised, mapped and known to the
// server when it returns.
inline Window NewHostWindow(Display* display, int x, int y, unsigned width, unsigned height)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

// A host toolkit's top-level window, not mapped yet: at the place it asks for (which a window manager keeps),
// named for this process, listening for clicks and keys.
inline Window NewToolkitWindow(Display* display, int x, int y, unsigned width, unsigned height)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = x;
    place.y = y;
    place.width = static_cast<int>(width);
    place.height = static_cast<int>(height);
    XSetWMNormalHints(display, window, &place);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, ButtonPressMask | KeyPressMask);
    return window;
}

// The class a window gives the window manager (a plug-in's windows name the library); empty without one.
inline std::string WindowClassName(Display* display, Window window)
{
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(display, window, &hint))
    {
        name = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

// The first window that a host's window holds: the one an editor put there; 0 while it holds none.
inline Window FirstChildOf(Display* display, Window host)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, host, &root, &parent, &children, &count);
    const Window child = count > 0 ? children[0] : 0;
    if (children != nullptr)
        XFree(children);
    return child;
}

// A window's title as UTF-8: its _NET_WM_NAME, or without one its WM_NAME as Xlib reads it; empty when it
// has neither.
inline std::string WindowTitle(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        title.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr)
        XFree(data);
    char* name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name != nullptr)
        title = name;
    if (name != nullptr)
        XFree(name);
    return title;
}

// The shown top-level window whose title is `title` (with `prefix`, begins with it; any titled one for an
// empty prefix); 0 without one.
inline Window ShownTitledWindow(Display* display, const std::string& title, bool prefix = false)
{
    for (Window window : TopLevelWindows(display))
    {
        const std::string shown = WindowTitle(display, window);
        XWindowAttributes attributes{};
        if (!shown.empty() && (prefix ? shown.rfind(title, 0) == 0 : shown == title) &&
            Viewable(display, window, attributes))
            return window;
    }
    return 0;
}

// A shown menu: a top-level window that bypasses the window manager and is none of `others`; 0 without one.
inline Window ShownMenuWindow(Display* display, const std::vector<Window>& others = {})
{
    for (Window window : TopLevelWindows(display))
    {
        XWindowAttributes attributes{};
        if (std::find(others.begin(), others.end(), window) == others.end() &&
            Viewable(display, window, attributes) && attributes.override_redirect)
            return window;
    }
    return 0;
}

// The X error handler a test's host installs, as real hosts do (GTK's logs the error and goes on): without
// one, Xlib's default ends the process at the test's first look at a window the editor has just closed.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// A property of 32-bit items, empty when the window has none of that name (or is gone).
inline std::vector<long> PropertyLongs(Display* display, Window window, const char* property)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32)
    {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

// The child of the root that holds the window: a window manager's frame, or the top-level window itself; 0
// when the server knows none of it.
inline Window RootChildHolding(Display* display, Window window)
{
    for (int depth = 0; window != 0 && depth < 64; ++depth)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The place of a window (its frame, under a window manager) in the stacking order of the screen's top-level
// windows (higher is above); -1 when it shows in none.
inline int StackingPlace(Display* display, Window window)
{
    window = RootChildHolding(display, window);
    const std::vector<Window> order = TopLevelWindows(display);
    const auto at = std::find(order.begin(), order.end(), window);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// A square of the window's pixels around a point (0xRRGGBB, row by row): how a button shows, enabled or not.
// No pixels when they cannot be read; none either while the square is one plain colour (the window's
// background before its first picture), so that a test never takes a window not drawn yet for a button's
// look.
inline std::vector<unsigned long> DrawnSquare(Display* display, Window window, int centreX, int centreY,
                                              int side)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, centreX - side / 2, centreY - side / 2,
                              static_cast<unsigned>(side), static_cast<unsigned>(side), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    if (std::adjacent_find(pixels.begin(), pixels.end(), std::not_equal_to<>()) == pixels.end())
        pixels.clear();
    return pixels;
}

// What a window shows, row by row, with its size when asked; no pixels while it is not viewable or has drawn
// nothing (all black).
inline std::vector<unsigned long> ShownPixels(Display* display, Window window,
                                              std::pair<int, int>* size = nullptr)
{
    std::vector<unsigned long> pixels;
    XWindowAttributes attributes{};
    if (window == 0 || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable)
        return pixels;
    if (size != nullptr)
        *size = {attributes.width, attributes.height};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    bool drawn = false;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            drawn = drawn || pixels.back() != 0;
        }
    XDestroyImage(image);
    if (!drawn)
        pixels.clear();
    return pixels;
}

// Distinct colours among every other pixel of every other row of the window: a drawn text shows many.
inline size_t ColoursIn(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    std::vector<unsigned long> seen;
    for (int y = 0; y < attributes.height; y += 2)
        for (int x = 0; x < attributes.width; x += 2)
        {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end())
                seen.push_back(pixel);
        }
    XDestroyImage(image);
    return seen.size();
}

} // namespace Orvik::Testing
