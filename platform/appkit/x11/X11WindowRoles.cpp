/*
 * Sets the X11 properties and hints by which a window manager names, groups, types and decorates a
 * window, and reads back the properties that tell a window's owner or group role. LongsOf is the
 * shared reader of 32-bit properties, and TransientOwner, TransientOfGroup and MarkedByThisProcess
 * build on it. NameWindowForManager writes the class hint, process id, client machine and library
 * mark. It then calls GroupWithHost with no group and no leader, so the window stays ungrouped
 * until GroupWithHost is called again. MarkAsDialog works on its own, writing the window type and
 * Motif hints.
 */
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace Cocoa::Private
{

namespace
{

// The window manager's hints as Motif defined them, still read by the common window managers for the
// functions and decorations a window offers.
constexpr unsigned long kMotifHintsFunctions = 1UL << 0;
constexpr unsigned long kMotifHintsDecorations = 1UL << 1;
// Function bits and decoration bits go into separate words of the hint, so equal values in the two
// sets do not clash.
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

// Returns a format-32 property as a vector, or an empty one when the property is missing or has
// another type or format. Xlib hands format-32 data back as an array of long, so it is read as
// unsigned long.
std::vector<unsigned long> LongsOf(Display* display, Window xwindow, Atom name, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // Reads at most 4096 items, with the length counted in 32-bit units; anything past that is
    // left unread.
    if (XGetWindowProperty(display, xwindow, name, 0, 4096, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && format == 32)
    {
        const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    // The buffer can be set even when the type or format does not match, so it is freed whenever
    // it is non-null.
    if (data)
    {
        XFree(data);
    }
    return values;
}

Window TransientOwner(Display* display, Window xwindow)
{
    Window owner = 0;
    if (!XGetTransientForHint(display, xwindow, &owner))
    {
        return 0;
    }
    // A transient for the root names no single owner. In that case the window held in
    // kHeldOwnerProperty is returned when it is set and nonzero; otherwise the root itself is
    // returned.
    if (owner == DefaultRootWindow(display))
    {
        const std::vector<unsigned long> held =
            LongsOf(display, xwindow, XInternAtom(display, kHeldOwnerProperty, False), XA_WINDOW);
        if (!held.empty() && held[0])
        {
            return held[0];
        }
    }
    return owner;
}

// True when the window is transient for its whole group: transient for None or the root or, with
// no transient hint at all, typed as a dialog or utility window. A hint naming any other window
// gives false, whatever the type.
bool TransientOfGroup(Display* display, Window xwindow)
{
    Window owner = 0;
    if (XGetTransientForHint(display, xwindow, &owner))
    {
        return owner == None || owner == DefaultRootWindow(display);
    }
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom utility = XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    const std::vector<unsigned long> types =
        LongsOf(display, xwindow, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM);
    return std::any_of(types.begin(), types.end(),
                       [&](unsigned long type) { return type == dialog || type == utility; });
}

void MarkWithThisProcess(Display* display, Window xwindow, const char* property)
{
    // Xlib takes format-32 data as long, so the pid is widened to unsigned long before its address
    // is passed.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, xwindow, XInternAtom(display, property, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

bool MarkedByThisProcess(Display* display, Window xwindow, Atom property)
{
    const std::vector<unsigned long> pid = LongsOf(display, xwindow, property, XA_CARDINAL);
    // Only exactly one CARDINAL equal to this process id counts; a missing, longer or different
    // value gives false.
    return pid.size() == 1 && pid[0] == static_cast<unsigned long>(getpid());
}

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
    // The process and its machine, as every window of the host's process carries them (a window manager
    // reads the one only with the other).
    MarkWithThisProcess(display, xwindow, "_NET_WM_PID");
    // The buffer is zeroed and one byte is held back, so the name stays terminated even when
    // gethostname truncates it.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
    {
        char* names[] = {host};
        XTextProperty machine{};
        if (XStringListToTextProperty(names, 1, &machine))
        {
            XSetWMClientMachine(display, xwindow, &machine);
            XFree(machine.value);
        }
    }
    MarkWithThisProcess(display, xwindow, kLibraryWindowProperty);
    // Starts ungrouped: only the input hint is set, and any WM_CLIENT_LEADER is removed.
    GroupWithHost(display, xwindow, 0, 0);
}

void GroupWithHost(Display* display, Window xwindow, Window group, Window leader)
{
    // The window takes the keyboard when the window manager gives it (a click on it), and belongs with the
    // host's windows: a window manager stacks and focuses the windows of one group as one program's.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    if (group)
    {
        hints.flags |= WindowGroupHint;
        hints.window_group = group;
    }
    XSetWMHints(display, xwindow, &hints);
    // A session manager and some window managers know a client's windows by the leader they name.
    const Atom clientLeader = XInternAtom(display, "WM_CLIENT_LEADER", False);
    // Zero deletes the leader property instead of writing a zero window.
    if (leader)
    {
        XChangeProperty(display, xwindow, clientLeader, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&leader), 1);
    }
    else
    {
        XDeleteProperty(display, xwindow, clientLeader);
    }
}

// Move, close, border, title and menu are always offered, and minimisable and resizable each add
// their function and decoration bits. For example, minimisable but not resizable gives functions
// 4|32|8 = 44, decorations 2|8|16|32 = 58 and flags 3; the last two of the five longs stay 0.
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
