#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/X11Windows.h"

#include <cstdlib>
#include <string>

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

} // namespace Orvik::Testing
