#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <string>

namespace Cocoa::Private
{

namespace
{

// The window manager's hints as Motif defined them, still read by the common window managers for the
// functions and decorations a window offers.
constexpr unsigned long kMotifHintsFunctions = 1UL << 0;
constexpr unsigned long kMotifHintsDecorations = 1UL << 1;
constexpr unsigned long kMotifFunctionResize = 1UL << 1;
constexpr unsigned long kMotifFunctionMove = 1UL << 2;
constexpr unsigned long kMotifFunctionMinimise = 1UL << 3;
constexpr unsigned long kMotifFunctionMaximise = 1UL << 4;
constexpr unsigned long kMotifFunctionClose = 1UL << 5;
constexpr unsigned long kMotifDecorationBorder = 1UL << 1;
constexpr unsigned long kMotifDecorationResizeHandle = 1UL << 2;
constexpr unsigned long kMotifDecorationTitle = 1UL << 3;
constexpr unsigned long kMotifDecorationMenu = 1UL << 4;
constexpr unsigned long kMotifDecorationMinimise = 1UL << 5;
constexpr unsigned long kMotifDecorationMaximise = 1UL << 6;

} // namespace

void NameWindowForManager(Display* display, Window xwindow)
{
    // The plug-in's name, else (a program of its own) the program's.
    std::string name = NSApplicationDisplayName();
    if (name.empty())
    {
        name = program_invocation_short_name;
    }
    XClassHint hint{};
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, xwindow, &hint);
}

void MarkAsDialog(Display* display, Window xwindow, bool minimisable, bool resizable)
{
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    long hints[5] = {};
    unsigned long functions = kMotifFunctionMove | kMotifFunctionClose;
    unsigned long decorations = kMotifDecorationBorder | kMotifDecorationTitle | kMotifDecorationMenu;
    if (minimisable)
    {
        functions |= kMotifFunctionMinimise;
        decorations |= kMotifDecorationMinimise;
    }
    if (resizable)
    {
        functions |= kMotifFunctionResize | kMotifFunctionMaximise;
        decorations |= kMotifDecorationResizeHandle | kMotifDecorationMaximise;
    }
    hints[0] = static_cast<long>(kMotifHintsFunctions | kMotifHintsDecorations);
    hints[1] = static_cast<long>(functions);
    hints[2] = static_cast<long>(decorations);
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
}

} // namespace Cocoa::Private
