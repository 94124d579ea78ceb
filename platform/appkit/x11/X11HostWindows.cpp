#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

// The host's windows that the presenter's windows live in: finding them, their top-level windows, and a modal
// window kept above them.

namespace Cocoa::Private
{

namespace
{

const TMessage<void(id)> kOrderFrontMsg("orderFront:");
const TMessage<id()> kParentWindow("parentWindow");

// How long a host's window the server does not know yet is looked for, and how often.
constexpr std::chrono::milliseconds kHostWindowWait{2000};
constexpr std::chrono::milliseconds kHostWindowPoll{10};

} // namespace

id CX11Presenter::Embed(unsigned long hostWindow)
{
    XWindowAttributes host{};
    if (!AwaitHostWindow(hostWindow, &host) || host.c_class != InputOutput)
    {
        return nullptr;
    }
    Private::CPixelFormat* format = m_visuals.Inside(host);
    if (!format)
    {
        return nullptr;
    }
    id window = objc_msgSend<id, NSRect, NSUInteger, NSUInteger, BOOL>(
        Private::kAllocMsg(static_cast<id>(Private::HostedWindowClass())),
        sel_registerName("initWithContentRect:styleMask:backing:defer:"),
        NSMakeRect(0, 0, host.width, host.height), NSWindowStyleMaskBorderless, 2, NO);
    // The view keeps the size its code gives it: the host fits its window to the editor, and some hosts
    // also fit it to our window, so following the host's size as well would make the two chase each
    // other.
    m_windows[window].hostWindow = hostWindow;
    m_windows[window].holder = hostWindow;
    m_windows[window].embedded = ++m_embedCount;
    m_windows[window].format = format;
    kOrderFrontMsg(window, nullptr);
    // The host's window may have gone since it was found: the server then made no window of ours.
    const Window xwindow = XWindowOf(window);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!xwindow || !XGetGeometry(m_display, xwindow, &root, &x, &y, &width, &height, &border, &depth))
    {
        objc_msgSend<void>(window, sel_registerName("close"));
        return nullptr;
    }
    return Private::kContentView(window);
}

id CX11Presenter::WindowInHost(unsigned long hostWindow) const
{
    id newest = nullptr;
    unsigned long newestEmbedded = 0;
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.hostWindow == hostWindow && shown.embedded > newestEmbedded)
        {
            newest = window;
            newestEmbedded = shown.embedded;
        }
    }
    return newest;
}

bool CX11Presenter::AwaitHostWindow(Window hostWindow, XWindowAttributes* attributes)
{
    const auto deadline = std::chrono::steady_clock::now() + kHostWindowWait;
    // A bad id is reported through the error handler; the status says whether it answered.
    while (!XGetWindowAttributes(m_display, hostWindow, attributes))
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(kHostWindowPoll);
    }
    return true;
}

Window CX11Presenter::OwnerOf(id window)
{
    id root = Private::RootWindowOf(window);
    if (root == window)
    {
        root = Private::CurrentWorkRoot();
    }
    if (root && root != window)
    {
        auto it = m_windows.find(root);
        if (it != m_windows.end() && it->second.hostWindow)
        {
            return TopLevelOf(it->second.hostWindow);
        }
    }
    if (id parentWindow = kParentWindow(window))
    {
        return XWindowOf(parentWindow);
    }
    return root && root != window ? XWindowOf(root) : 0;
}

Window CX11Presenter::TopLevelOf(Window xwindow)
{
    for (int depth = 0; xwindow && depth < 64; ++depth)
    {
        if (HasWMState(xwindow))
        {
            return xwindow;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, xwindow, &root, &parent, &children, &count))
        {
            return 0;
        }
        if (children)
        {
            XFree(children);
        }
        if (parent == 0 || parent == root)
        {
            return xwindow;
        }
        xwindow = parent;
    }
    return 0;
}

bool CX11Presenter::HasWMState(Window xwindow)
{
    Atom wmState = XInternAtom(m_display, "WM_STATE", True);
    if (wmState == 0)
    {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(m_display, xwindow, wmState, 0, 0, False, AnyPropertyType, &type,
                                        &format, &items, &after, &data) == Success &&
                     type != 0;
    if (data)
    {
        XFree(data);
    }
    return has;
}

void CX11Presenter::WatchHostTopLevel(Presented& shown)
{
    if (!shown.hostWindow)
    {
        return;
    }
    Window top = TopLevelOf(shown.hostWindow);
    if (top && top != shown.hostTopLevel)
    {
        // Our own mask on the host's windows: the host's own selection is its connection's and stays. The
        // window that holds the editor tells when the host puts it inside another.
        XSelectInput(m_display, top, StructureNotifyMask | FocusChangeMask);
        XSelectInput(m_display, shown.hostWindow, StructureNotifyMask);
        shown.hostTopLevel = top;
    }
}

void CX11Presenter::HostWindowMoved(const XReparentEvent& moved)
{
    if (FramedByManager(moved))
    {
        return;
    }
    for (auto& [window, shown] : m_windows)
    {
        const Window before = shown.hostTopLevel;
        if (shown.hostWindow != moved.window || !before)
        {
            continue;
        }
        WatchHostTopLevel(shown);
        if (shown.hostTopLevel == before)
        {
            continue;
        }
        for (const auto& [owned, ours] : m_windows)
        {
            Window owner = 0;
            if (!ours.hostWindow && ours.xwindow && XGetTransientForHint(m_display, ours.xwindow, &owner) &&
                owner == before)
            {
                XSetTransientForHint(m_display, ours.xwindow, shown.hostTopLevel);
            }
        }
    }
    XFlush(m_display);
}

bool CX11Presenter::FramedByManager(const XReparentEvent& moved)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, moved.parent, &root, &parent, &children, &count))
    {
        return false;
    }
    if (children)
    {
        XFree(children);
    }
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(m_display));
    return parent == root &&
           XGetSelectionOwner(m_display, XInternAtom(m_display, selection.c_str(), False)) != 0;
}

void CX11Presenter::HostTopLevelShown(Window top)
{
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.hostTopLevel == top)
        {
            RaiseModalOver(window);
        }
    }
}

void CX11Presenter::HostTopLevelFocused(const XFocusChangeEvent& focus)
{
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyInferior ||
        focus.detail == NotifyPointer || focus.detail == NotifyPointerRoot ||
        focus.detail == NotifyDetailNone)
    {
        return;
    }
    auto modal = m_windows.find(ModalWindow());
    Window owner = 0;
    if (modal != m_windows.end() && modal->second.xwindow &&
        XGetTransientForHint(m_display, modal->second.xwindow, &owner) && owner == focus.window)
    {
        m_focus.Take(m_display, modal->second.xwindow);
    }
}

void CX11Presenter::RaiseModalOver(id window)
{
    if (!Private::BlockedByModalRun(window))
    {
        return;
    }
    auto modal = m_windows.find(ModalWindow());
    if (modal == m_windows.end() || !modal->second.xwindow)
    {
        return;
    }
    if (Window owner = OwnerOf(modal->first))
    {
        XSetTransientForHint(m_display, modal->second.xwindow, owner);
    }
    XRaiseWindow(m_display, modal->second.xwindow);
    XFlush(m_display);
}

} // namespace Cocoa::Private
