#include "platform/appkit/x11/X11Internals.h"

#include <atomic>

namespace Cocoa::Private
{

namespace
{

// The display the presenter talks over, and the error handler that was in place before ours: the process has
// one handler for every display, and the host's own displays' errors stay the host's.
std::atomic<Display*> g_ownDisplay{nullptr};
std::atomic<XErrorHandler> g_replacedHandler{nullptr};

// A failing request of ours (a host window id that went away) is logged by Xlib by default and ends the
// process; here it is only counted, and the request's caller sees its status. Any other display's error goes
// to the handler ours replaced.
int HandleXError(Display* display, XErrorEvent* error)
{
    if (display == g_ownDisplay.load())
    {
        return 0;
    }
    XErrorHandler replaced = g_replacedHandler.load();
    return replaced ? replaced(display, error) : 0;
}

} // namespace

void InstallXErrorHandler(Display* own)
{
    g_ownDisplay = own;
    g_replacedHandler = XSetErrorHandler(HandleXError);
}

// Puts back the handler ours replaced, unless someone installed theirs over ours meanwhile: that one stays.
void RestoreXErrorHandler()
{
    XErrorHandler current = XSetErrorHandler(g_replacedHandler.load());
    if (current != HandleXError)
    {
        XSetErrorHandler(current);
    }
    g_ownDisplay = nullptr;
}

} // namespace Cocoa::Private
