#include "platform/appkit/x11/X11Internals.h"

#include <dlfcn.h>

#include <atomic>

// After Xlib.h: the extension interface that sets a display's own handling of the errors it reads.
#include <X11/Xlibint.h>

namespace Cocoa::Private
{

namespace
{

// The display the presenter talks over, and the I/O error handler that was in place before ours: the process
// has one such handler for every display, and the host's own displays' losses stay the host's.
std::atomic<Display*> g_ownDisplay{nullptr};
std::atomic<XIOErrorHandler> g_replacedIOHandler{nullptr};

// A failing request of ours (a host window id that went away) would reach the process's error handler, which
// is the host's to set and to put back: a host that traps the errors of a call puts back what it found, even
// Xlib's default, which logs the error and ends the process. Our display's errors are dropped before any of
// them: the request's caller sees its status, and the host's handlers see only the host's errors.
Bool DropOwnError(Display*, XErrorEvent*, xError*)
{
    return False;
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
// same plug-in built for another channel layout) may install its handler over ours and pass foreign losses
// to ours, and the host may install its own over both at any time, so no unload could take ours out of
// every chain that holds it.
void KeepThisLibraryLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HandleXIOError), &info) != 0 && info.dli_fname != nullptr)
    {
        // A reference that is never given back, on a library that no dlclose unmaps.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace

void InstallXErrorHandler(Display* own)
{
    // The I/O error handler is installed once and for good: installing again over a handler that passes
    // losses on to ours (the other channel layout's library, a host's chaining handler) would record that
    // handler as the one ours passes to, and the two would hand each loss to each other without end. A new
    // connection only changes which display is ours.
    static const bool installed = []
    {
        KeepThisLibraryLoaded();
        g_replacedIOHandler = XSetIOErrorHandler(HandleXIOError);
        return true;
    }();
    (void)installed;
    // The display's own table of error conversions, one entry per error code, is consulted before the
    // process's handler and belongs to this connection alone: nothing the host sets or puts back, nor the
    // other library's connection, changes it. Set before the connection's first request that can fail.
    for (int code = 0; code < 256; ++code)
    {
        XESetWireToError(own, code, &DropOwnError);
    }
    g_ownDisplay = own;
}

void ForgetOwnDisplay()
{
    g_ownDisplay = nullptr;
}

} // namespace Cocoa::Private
