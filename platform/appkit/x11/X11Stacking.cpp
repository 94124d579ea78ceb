#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/windows/ModalRuns.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

// Where the presenter's top-level windows go among the others on the screen: above the libraries' own, with
// the host's window group.

namespace Cocoa::Private
{

namespace
{

// The root's children, bottom to top: the stacking order of the screen's top-level windows (or of their
// window manager's frames).
std::vector<Window> StackingOrder(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children)
    {
        order.assign(children, children + count);
    }
    if (children)
    {
        XFree(children);
    }
    return order;
}

// The root's list of the libraries' chain windows (appended to, so that two libraries listing theirs at
// once lose nothing; kept short by the one that finds it long), and the mark on such a window while its
// library's chain of windows is under way (the process id).
constexpr const char* kChainsProperty = "_ORVIK_PLUGIN_CHAINS";
constexpr const char* kChainProperty = "_ORVIK_PLUGIN_CHAIN";
constexpr size_t kChainsKept = 32;

// How often a window with the keyboard is raised as a transient of its group while it stays beneath.
constexpr int kGroupRaises = 3;

} // namespace

void CX11Presenter::MarkChain(bool underWay)
{
    if (underWay == m_chainMarked || Lost())
    {
        return;
    }
    const Window root = DefaultRootWindow(m_display);
    const Atom chains = XInternAtom(m_display, kChainsProperty, False);
    const Atom chain = XInternAtom(m_display, kChainProperty, False);
    if (underWay)
    {
        if (!m_chainWindow)
        {
            // Never shown; the server destroys it with the connection, so the mark of a library that ended
            // mid-chain goes with it.
            XSetWindowAttributes none{};
            m_chainWindow =
                XCreateWindow(m_display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &none);
        }
        std::vector<unsigned long> listed = LongsOf(m_display, root, chains, XA_WINDOW);
        if (std::find(listed.begin(), listed.end(), m_chainWindow) == listed.end())
        {
            if (listed.size() < kChainsKept)
            {
                XChangeProperty(m_display, root, chains, XA_WINDOW, 32, PropModeAppend,
                                reinterpret_cast<const unsigned char*>(&m_chainWindow), 1);
            }
            else
            {
                // A listed window the server no longer knows went with its library.
                std::erase_if(listed,
                              [&](unsigned long xwindow)
                              {
                                  XWindowAttributes attributes{};
                                  return !XGetWindowAttributes(m_display, xwindow, &attributes);
                              });
                listed.push_back(m_chainWindow);
                XChangeProperty(m_display, root, chains, XA_WINDOW, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(listed.data()),
                                static_cast<int>(listed.size()));
            }
        }
        MarkWithThisProcess(m_display, m_chainWindow, kChainProperty);
    }
    else
    {
        XDeleteProperty(m_display, m_chainWindow, chain);
    }
    m_chainMarked = underWay;
    XFlush(m_display);
}

bool CX11Presenter::OtherLibrarysChainUnderWay()
{
    const Atom chain = XInternAtom(m_display, kChainProperty, True);
    if (!chain)
    {
        return false;
    }
    const std::vector<unsigned long> listed = LongsOf(
        m_display, DefaultRootWindow(m_display), XInternAtom(m_display, kChainsProperty, False), XA_WINDOW);
    return std::any_of(listed.begin(), listed.end(),
                       [&](unsigned long xwindow) {
                           return xwindow != m_chainWindow && MarkedByThisProcess(m_display, xwindow, chain);
                       });
}

void CX11Presenter::Settled(bool outermost)
{
    if (Lost())
    {
        return;
    }
    // An editor's chain that ended (inside the runs of another editor's first box, whose turn it is now)
    // hands the keyboard on as another library's does.
    const bool ended = m_firstBoxes.Passed(
        [this](id editor)
        {
            return Private::WorkUnderWay(editor) || std::any_of(m_windows.begin(), m_windows.end(),
                                                                [&](const auto& ours) {
                                                                    return ours.second.editor == editor &&
                                                                           !ours.second.hostWindow &&
                                                                           ours.second.Asked();
                                                                });
        });
    if (m_keyboard.chainOf && !m_firstBoxes.ChainUnderWay(m_keyboard.chainOf))
    {
        ChainEndedWithKeyboard();
    }
    if (ended)
    {
        TakeBackFirstBox();
    }
    if (!outermost || !m_chainMarked)
    {
        return;
    }
    if (std::any_of(m_windows.begin(), m_windows.end(),
                    [](const auto& ours) { return !ours.second.hostWindow && ours.second.Asked(); }))
    {
        return;
    }
    MarkChain(false);
    // Another library's first box may take its turn now.
    Announce(nullptr);
}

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

Window CX11Presenter::ClientLeaderOf(Window owner)
{
    const std::vector<unsigned long> leader =
        LongsOf(m_display, owner, XInternAtom(m_display, "WM_CLIENT_LEADER", False), XA_WINDOW);
    return leader.size() == 1 && leader[0] ? leader[0] : WindowGroupOf(owner);
}

bool CX11Presenter::IsLibraryWindow(Window xwindow)
{
    const Atom marker = XInternAtom(m_display, kLibraryWindowProperty, True);
    if (!marker)
    {
        return false;
    }
    return MarkedByThisProcess(m_display, xwindow, marker);
}

std::vector<Window> CX11Presenter::ShownLibraryWindows(Window except)
{
    // The windows a window manager manages are listed on the root; without one, the root's children are the
    // top-level windows themselves. Both are looked at: a manager that ended may leave its list behind.
    std::vector<unsigned long> candidates =
        LongsOf(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_CLIENT_LIST", False),
                XA_WINDOW);
    for (const Window child : StackingOrder(m_display))
    {
        if (std::find(candidates.begin(), candidates.end(), child) == candidates.end())
        {
            candidates.push_back(child);
        }
    }
    std::vector<Window> shown;
    for (const unsigned long candidate : candidates)
    {
        XWindowAttributes other{};
        if (candidate != except && IsLibraryWindow(candidate) &&
            XGetWindowAttributes(m_display, candidate, &other) && other.map_state == IsViewable &&
            !other.override_redirect)
        {
            shown.push_back(candidate);
        }
    }
    return shown;
}

bool CX11Presenter::KeyboardIsTheOtherLibrarys(Window focus)
{
    if (OtherLibrarysChainUnderWay())
    {
        return true;
    }
    const Atom firstBox = XInternAtom(m_display, kFirstBoxProperty, False);
    const Window focusTop = TopLevelOf(focus);
    const std::vector<Window> shown = ShownLibraryWindows(0);
    return std::any_of(shown.begin(), shown.end(),
                       [&](Window xwindow)
                       {
                           if (WindowFor(xwindow))
                           {
                               return false;
                           }
                           if (LongsOf(m_display, xwindow, firstBox, XA_CARDINAL).empty())
                           {
                               return true;
                           }
                           return focusTop && TransientOwner(m_display, xwindow) == focusTop;
                       });
}

int CX11Presenter::StackingPlace(Window xwindow)
{
    const std::vector<Window> order = StackingOrder(m_display);
    const auto at = std::find(order.begin(), order.end(), RootChildOf(xwindow));
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

bool CX11Presenter::StackedAbove(Window ours, Window owner)
{
    const std::vector<Window> order = StackingOrder(m_display);
    const auto ourPlace = std::find(order.begin(), order.end(), RootChildOf(ours));
    const auto ownerPlace = std::find(order.begin(), order.end(), RootChildOf(owner));
    return ourPlace != order.end() && ownerPlace != order.end() && ourPlace > ownerPlace;
}

void CX11Presenter::StackAboveOurOwn(Window xwindow)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, xwindow, &attributes) || attributes.override_redirect)
    {
        return;
    }
    if (const Window above = OursAbove(xwindow))
    {
        AskedAbove(xwindow);
        RestackAbove(xwindow, above);
        XFlush(m_display);
    }
}

void CX11Presenter::AskedAbove(Window xwindow)
{
    if (std::exchange(m_raiseAsked, xwindow) != xwindow)
    {
        m_groupRaises = 0;
    }
}

Window CX11Presenter::OursAbove(Window xwindow)
{
    const std::vector<Window> order = StackingOrder(m_display);
    const auto place = [&order](Window top)
    { return std::find(order.begin(), order.end(), top) - order.begin(); };
    // A window the stacking order lacks (gone meanwhile) places nothing: its place is past the end.
    const auto end = place(0);
    auto highest = place(RootChildOf(xwindow));
    Window above = 0;
    for (const Window candidate : ShownLibraryWindows(xwindow))
    {
        const auto at = place(RootChildOf(candidate));
        if (at != end && at > highest)
        {
            highest = at;
            above = candidate;
        }
    }
    return above;
}

void CX11Presenter::KeyboardWindowAboveGroup()
{
    const Window root = DefaultRootWindow(m_display);
    if (const Window raised = m_raisedInGroup)
    {
        Window owner = 0;
        const bool stillInGroup = XGetTransientForHint(m_display, raised, &owner) && owner == root;
        // Until the manager has stacked it, it stays a transient of its group: one that read it as its
        // owner's again would raise that owner instead.
        if (stillInGroup && Viewable(m_display, raised) && HasInputFocus(m_display, raised) &&
            OursAbove(raised))
        {
            return;
        }
        if (stillInGroup && WindowFor(raised))
        {
            XSetTransientForHint(m_display, raised, TransientOwner(m_display, raised));
        }
        EndGroupRaise(raised);
        XFlush(m_display);
        // One given its owner back before the manager read it (a restack of ours named the owner meanwhile)
        // is raised again, a few times at most.
    }
    const Window asked = m_raiseAsked;
    if (!asked || m_groupRaises >= kGroupRaises || !ManagedScreen() || !WindowFor(asked) ||
        !Viewable(m_display, asked) || !HasInputFocus(m_display, asked))
    {
        return;
    }
    // A window manager keeps a modal window above every window of its group when its owner is a transient of
    // the whole group (a host's utility window of no owner: Ardour's plug-in windows as a session opens), and
    // raises the owner of a modal window in its place: a box over another plug-in window of the group, which
    // the host made transient for its main window, then never comes above the first one's box. Raised as a
    // transient of the group (its owner the root, which managers read as the whole group), it goes above
    // the group's other modal windows. Beneath any other window, it waits for the manager's own stacking.
    const Window above = OursAbove(asked);
    const Window owner = TransientOwner(m_display, asked);
    if (!above || !owner || owner == root || !TransientOfGroup(m_display, TransientOwner(m_display, above)))
    {
        return;
    }
    ++m_groupRaises;
    // The owner it keeps is named first: either library reading its owner meanwhile finds that one.
    const unsigned long held = owner;
    XChangeProperty(m_display, asked, XInternAtom(m_display, kHeldOwnerProperty, False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&held), 1);
    XSetTransientForHint(m_display, asked, root);
    XRaiseWindow(m_display, asked);
    m_raisedInGroup = asked;
    XFlush(m_display);
}

void CX11Presenter::EndGroupRaise(Window xwindow)
{
    if (xwindow && xwindow == m_raisedInGroup)
    {
        m_raisedInGroup = 0;
        XDeleteProperty(m_display, xwindow, XInternAtom(m_display, kHeldOwnerProperty, False));
    }
}

void CX11Presenter::KeepKeyboardOnTop(id window)
{
    const auto ours = m_windows.find(window);
    if (ours == m_windows.end() || ours->second.hostWindow || !ours->second.xwindow ||
        !HasInputFocus(m_display, ours->second.xwindow))
    {
        return;
    }
    StackAboveOurOwn(ours->second.xwindow);
}

} // namespace Cocoa::Private
