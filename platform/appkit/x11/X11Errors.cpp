#include "platform/appkit/x11/X11Internals.h"

#include <dlfcn.h>

#include <atomic>

namespace Cocoa::Private
{

namespace
{

// The display the presenter talks over, and the error handler that was in place before ours: the process has
// one handler for every display, and the host's own displays' errors stay the host's.
std::atomic<Display*> g_ownDisplay{nullptr};
std::atomic<XErrorHandler> g_replacedHandler{nullptr};
std::atomic<XIOErrorHandler> g_replacedIOHandler{nullptr};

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

// A lost connection of ours is the presenter's to handle (its exit handler marks it lost): returning lets
// Xlib go on to that handler, where the default handler would end the process on whichever thread met the
// loss. Any other display's loss goes to the handler ours replaced, as before.
int HandleXIOError(Display* display)
{
    if (display == g_ownDisplay.load())
    {
        return 0;
    }
    XIOErrorHandler replaced = g_replacedIOHandler.load();
    return replaced ? replaced(display) : 0;
}

// Once the handler is in place the code it is in stays mapped until the process ends: another library (the
// same plug-in built for another channel layout) may install its handler over ours and pass foreign errors
// to ours, and the host may install its own over both at any time, so no unload could take ours out of
// every chain that holds it.
void KeepThisLibraryLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HandleXError), &info) != 0 && info.dli_fname != nullptr)
    {
        // A reference that is never given back, on a library that no dlclose unmaps.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace

void InstallXErrorHandler(Display* own)
{
    // Installed once and for good: installing again over a handler that passes errors on to ours (the other
    // channel layout's library, a host's chaining handler) would record that handler as the one ours passes
    // to, and the two would hand each error to each other without end. A new connection only changes which
    // display is ours.
    static const bool installed = []
    {
        KeepThisLibraryLoaded();
        g_replacedHandler = XSetErrorHandler(HandleXError);
        g_replacedIOHandler = XSetIOErrorHandler(HandleXIOError);
        return true;
    }();
    (void)installed;
    g_ownDisplay = own;
}

void ForgetOwnDisplay()
{
    g_ownDisplay = nullptr;
}

} // namespace Cocoa::Private
