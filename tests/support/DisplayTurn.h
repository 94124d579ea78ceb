#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Testing
{

// The pointer and the focus are the display's, one for all: tests of other processes (ctest runs them in
// parallel) that drive them, or show windows where they go, take turns. Holds the display's turn for its
// life.
class CDisplayTurn
{
public:
    CDisplayTurn()
    {
        const char* name = std::getenv("DISPLAY");
        const std::string path = ::testing::TempDir() + "orvik-x11-test-" + (name ? name : "") + ".lock";
        m_lock = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (m_lock >= 0)
            flock(m_lock, LOCK_EX);
    }
    ~CDisplayTurn()
    {
        if (m_lock >= 0)
            close(m_lock); // releases the turn
    }
    CDisplayTurn(const CDisplayTurn&) = delete;
    CDisplayTurn& operator=(const CDisplayTurn&) = delete;

private:
    int m_lock = -1;
};

// Whether the display has the XTest extension that drives its pointer.
inline bool HasXTest(Display* display)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor);
}

// XTest moves the pointer to the pixel of the window.
inline void MovePointerTo(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
}

// XTest presses or releases the left button where the pointer is.
inline void PressLeftButton(Display* display, bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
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
