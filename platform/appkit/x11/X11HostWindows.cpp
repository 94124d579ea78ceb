#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// A window's property as the server holds it (its first `length` 32-bit units), freed with this object. A
// window that is gone reads as one without the property.
class CWindowProperty
{
public:
    CWindowProperty(Display* display, Window xwindow, Atom name, Atom wanted, long length)
    {
        if (XGetWindowProperty(display, xwindow, name, 0, length, False, wanted, &m_type, &m_format, &m_items,
                               &m_after, &m_data) != Success)
        {
            m_type = 0;
            m_data = nullptr;
        }
    }
    ~CWindowProperty()
    {
        if (m_data)
        {
            XFree(m_data);
        }
    }
    CWindowProperty(const CWindowProperty&) = delete;
    CWindowProperty& operator=(const CWindowProperty&) = delete;

    bool Exists() const { return m_type != 0; }
    // The one 32-bit item the property holds, if it holds exactly one.
    std::optional<unsigned long> Cardinal() const
    {
        if (m_data == nullptr || m_format != 32 || m_items != 1)
        {
            return std::nullopt;
        }
        return *reinterpret_cast<const unsigned long*>(m_data);
    }

private:
    Atom m_type = 0;
    int m_format = 0;
    unsigned long m_items = 0;
    unsigned long m_after = 0;
    unsigned char* m_data = nullptr;
};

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
    // The next box to show is the first after an open, unless the user acts before.
    m_boxAwaited = true;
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
            return TopLevelOf(it->second.holder);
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
    const std::vector<Window> path = PathToTopLevel(xwindow);
    return path.empty() ? 0 : path.back();
}

std::vector<Window> CX11Presenter::PathToTopLevel(Window xwindow)
{
    std::vector<Window> path;
    for (int depth = 0; xwindow && depth < 64; ++depth)
    {
        if (HasWMState(xwindow))
        {
            path.push_back(xwindow);
            return path;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, xwindow, &root, &parent, &children, &count) || xwindow == root)
        {
            return {};
        }
        if (children)
        {
            XFree(children);
        }
        path.push_back(xwindow);
        if (parent == 0 || parent == root)
        {
            return path;
        }
        xwindow = parent;
    }
    return {};
}

bool CX11Presenter::HasWMState(Window xwindow)
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", True);
    return wmState != 0 && CWindowProperty(m_display, xwindow, wmState, AnyPropertyType, 0).Exists();
}

void CX11Presenter::WatchHostTopLevel(Presented& shown)
{
    if (!shown.hostWindow)
    {
        return;
    }
    const std::vector<Window> path = PathToTopLevel(shown.holder);
    const Window top = path.empty() ? 0 : path.back();
    // Our own mask on the host's windows: the host's own selection is its connection's and stays. Each
    // window between the editor and the top-level tells when the host puts it inside another one.
    for (const Window xwindow : path)
    {
        XSelectInput(m_display, xwindow,
                     xwindow == top ? StructureNotifyMask | FocusChangeMask : StructureNotifyMask);
    }
    shown.hostTopLevel = top;
}

void CX11Presenter::HostWindowMoved(const XReparentEvent& moved)
{
    if (!FramedByManager(moved))
    {
        FollowHostTopLevels();
    }
}

void CX11Presenter::FollowHostTopLevels()
{
    for (auto& [window, shown] : m_windows)
    {
        const Window before = shown.hostTopLevel;
        if (!shown.hostWindow || !before)
        {
            continue;
        }
        WatchHostTopLevel(shown);
        if (shown.hostTopLevel != before)
        {
            ChangeOwner(before, shown.hostTopLevel);
        }
    }
    XFlush(m_display);
}

void CX11Presenter::ChangeOwner(Window before, Window after)
{
    for (const auto& [owned, ours] : m_windows)
    {
        Window owner = 0;
        if (ours.hostWindow || !ours.xwindow || !XGetTransientForHint(m_display, ours.xwindow, &owner) ||
            owner != before)
        {
            continue;
        }
        if (after)
        {
            XSetTransientForHint(m_display, ours.xwindow, after);
        }
        else
        {
            XDeleteProperty(m_display, ours.xwindow, XA_WM_TRANSIENT_FOR);
        }
        GroupWithHost(m_display, ours.xwindow, after ? WindowGroupOf(after) : 0);
    }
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
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyPointer ||
        focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone)
    {
        return;
    }
    TakeBackFirstBox();
}

void CX11Presenter::TakeBackFirstBox()
{
    if (!m_firstBox)
    {
        return;
    }
    if (UserInputUnderWay())
    {
        m_firstBox = 0;
        return;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == m_firstBox || !IsHostWindow(focus))
    {
        return;
    }
    m_focus.Take(m_display, m_firstBox);
    XRaiseWindow(m_display, m_firstBox);
    XFlush(m_display);
}

bool CX11Presenter::IsHostWindow(Window xwindow)
{
    if (xwindow <= PointerRoot || xwindow == DefaultRootWindow(m_display))
    {
        return false;
    }
    if (id window = WindowFor(xwindow))
    {
        return m_windows[window].hostWindow != 0;
    }
    const Window frame = RootChildOf(xwindow);
    if (!frame)
    {
        return false;
    }
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.hostWindow && shown.xwindow && RootChildOf(shown.xwindow) == frame)
        {
            return true;
        }
    }
    const Window top = TopLevelOf(xwindow);
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
    // The libraries' own windows carry the process's id too.
    if (!top || !pidAtom || IsLibraryWindow(top))
    {
        return false;
    }
    return CWindowProperty(m_display, top, pidAtom, XA_CARDINAL, 1).Cardinal() ==
           static_cast<unsigned long>(getpid());
}

Window CX11Presenter::RootChildOf(Window xwindow)
{
    for (int depth = 0; xwindow && depth < 64; ++depth)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, xwindow, &root, &parent, &children, &count) || xwindow == root)
        {
            return 0;
        }
        if (children)
        {
            XFree(children);
        }
        if (parent == root)
        {
            return xwindow;
        }
        xwindow = parent;
    }
    return 0;
}

bool CX11Presenter::UserInputUnderWay()
{
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &x, &y, &mask);
    if (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask))
    {
        return true;
    }
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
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
