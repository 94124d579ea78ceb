#include "platform/appkit/x11/X11Presenter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

// The presenter's top-level windows among the others on the screen: the libraries' own, and the host's window
// group.

namespace Cocoa::Private
{

namespace
{

// The 32-bit items of a window's property; empty when it has none (or the window is gone).
std::vector<unsigned long> LongsOf(Display* display, Window xwindow, Atom name, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, xwindow, name, 0, 4096, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && format == 32)
    {
        const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    if (data)
    {
        XFree(data);
    }
    return values;
}

} // namespace

Window CX11Presenter::WindowGroupOf(Window owner)
{
    Window group = owner;
    if (XWMHints* hints = XGetWMHints(m_display, owner))
    {
        if ((hints->flags & WindowGroupHint) && hints->window_group)
        {
            group = hints->window_group;
        }
        XFree(hints);
    }
    return group;
}

bool CX11Presenter::IsLibraryWindow(Window xwindow)
{
    const Atom marker = XInternAtom(m_display, kLibraryWindowProperty, True);
    if (!marker)
    {
        return false;
    }
    const std::vector<unsigned long> pid = LongsOf(m_display, xwindow, marker, XA_CARDINAL);
    return pid.size() == 1 && pid[0] == static_cast<unsigned long>(getpid());
}

} // namespace Cocoa::Private
