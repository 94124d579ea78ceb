#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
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

// The mark every library of ours puts on its editor's window inside a host's, and the root's record of the
// server times of the user's presses in our libraries' own top-level windows (boxes, dialogs, panels), of
// which the last few are kept.
constexpr const char* kEditorProperty = "_ORVIK_PLUGIN_EDITOR";
constexpr const char* kPressesProperty = "_ORVIK_PLUGIN_PRESSES";
constexpr size_t kPressesKept = 16;
// How many of a host's windows are looked through for an editor's mark.
constexpr int kEditorSearchLimit = 512;

// Whether the window has a property of that name, of any type; a window that is gone has none.
bool HasProperty(Display* display, Window xwindow, Atom name)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, xwindow, name, 0, 0, False, AnyPropertyType, &type, &format,
                                         &items, &after, &data) == Success;
    if (data)
    {
        XFree(data);
    }
    return read && type != 0;
}

// The window's parent and the root it is on, as the server has them now; false for a window that is gone.
bool ParentOf(Display* display, Window xwindow, Window& parent, Window& root)
{
    Window* children = nullptr;
    unsigned count = 0;
    parent = 0;
    root = 0;
    const bool known = XQueryTree(display, xwindow, &root, &parent, &children, &count);
    if (children)
    {
        XFree(children);
    }
    return known;
}

// Whether the window is mapped (its ancestors may not be); false for one destroyed.
bool Mapped(Display* display, Window xwindow)
{
    XWindowAttributes attributes{};
    return xwindow && XGetWindowAttributes(display, xwindow, &attributes) &&
           attributes.map_state != IsUnmapped;
}

// The window's state as the window manager keeps it (WM_STATE); WithdrawnState when it keeps none.
long WindowManagerState(Display* display, Window xwindow)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (wmState != 0 &&
        XGetWindowProperty(display, xwindow, wmState, 0, 1, False, wmState, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items == 1)
    {
        state = reinterpret_cast<const long*>(data)[0];
    }
    if (data)
    {
        XFree(data);
    }
    return state;
}

// The window a window manager that follows the desktop's conventions names on the root as its own (its check
// window), once that window names itself: one that ended leaves at most the root's name of a window gone. 0 when
// none runs. Some such managers (fluxbox) hold no manager selection of the screen.
Window ManagersCheckWindow(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
    {
        return 0;
    }
    const std::vector<unsigned long> named = LongsOf(display, DefaultRootWindow(display), check, XA_WINDOW);
    if (named.size() != 1 || named[0] == 0)
    {
        return 0;
    }
    const std::vector<unsigned long> itself = LongsOf(display, named[0], check, XA_WINDOW);
    return itself.size() == 1 && itself[0] == named[0] ? static_cast<Window>(named[0]) : 0;
}

// Asks the window manager to act on a window of its clients (a message to the root, as a pager sends).
void AskManager(Display* display, Window about, const char* message, long first, long second, long third = 0,
                long fourth = 0)
{
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = about;
    ask.xclient.message_type = XInternAtom(display, message, False);
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = first;
    ask.xclient.data.l[1] = second;
    ask.xclient.data.l[2] = third;
    ask.xclient.data.l[3] = fourth;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ask);
}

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
    m_windows[window].editor = window;
    // The next box of this editor to show is the first after its open, unless the user acts before.
    m_firstBoxes.Opened(window);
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
    // Another library's first box knows a plug-in window by it.
    MarkWithThisProcess(m_display, xwindow, kEditorProperty);
    XFlush(m_display);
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

id CX11Presenter::EditorOf(id window)
{
    id root = Private::RootWindowOf(window);
    if (root == window)
    {
        root = Private::CurrentWorkRoot();
    }
    auto it = m_windows.find(root);
    if (it == m_windows.end() || root == window)
    {
        return nullptr;
    }
    return it->second.hostWindow ? root : it->second.editor;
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
        if (!ParentOf(m_display, xwindow, parent, root) || xwindow == root)
        {
            return {};
        }
        path.push_back(xwindow);
        if (parent == 0 || parent == root)
        {
            // A child of the root that redirects its children's requests is a window manager's frame (a host
            // embedding a window redirects inside its own top-level, never in a child of the root): the
            // manager has not marked the window it frames yet, which is the host's. A window of ours made
            // then must never name the frame as its owner: the manager keeps no window above a frame of its
            // own, and the window's owner would stay the frame once the host's window is marked. Not every
            // manager holds the screen's selection.
            XWindowAttributes attributes{};
            if (path.size() > 1 && XGetWindowAttributes(m_display, xwindow, &attributes) &&
                (attributes.all_event_masks & SubstructureRedirectMask) != 0 && ManagerRuns())
            {
                path.pop_back();
            }
            return path;
        }
        xwindow = parent;
    }
    return {};
}

bool CX11Presenter::HasWMState(Window xwindow)
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", True);
    return wmState != 0 && HasProperty(m_display, xwindow, wmState);
}

void CX11Presenter::WatchHostWindows()
{
    if (Lost())
    {
        return;
    }
    const bool needed =
        m_firstBoxes.Any() || m_menuDismissed != nullptr ||
        std::any_of(m_windows.begin(), m_windows.end(),
                    [](const auto& ours) { return !ours.second.hostWindow && ours.second.Asked(); });
    std::vector<Window> watched;
    std::vector<id> redocked;
    for (auto& [window, shown] : m_windows)
    {
        if (!needed || !shown.hostWindow)
        {
            continue;
        }
        // Where the server has the editor now: a look made for another reason may come before the event of
        // the host's last move (the window it left may be gone already).
        Window root = 0;
        Window parent = 0;
        if (shown.xwindow && ParentOf(m_display, shown.xwindow, parent, root) && parent)
        {
            shown.holder = parent;
        }
        // Whether it showed since its open is known from here on by the host's windows' events.
        shown.showed = shown.showed || ShowsWithHost(shown);
        const std::vector<Window> path = PathToTopLevel(shown.holder);
        // A manager taking the host's top-level window into a frame it has not set up yet: that window stays
        // the top-level one.
        const std::size_t framing = FramingAt(path, shown.hostTopLevel);
        const Window top = framing ? path[framing - 1] : path.empty() ? 0 : path.back();
        if (!top && shown.holder && shown.holder != DefaultRootWindow(m_display))
        {
            // The host is moving the editor: the window it was in went away between two of our looks (a host
            // reparents it, then destroys the window it left). Our windows keep their owner until the event
            // of the move brings the look that finds the new one.
            continue;
        }
        // Our own mask on the host's windows: the host's own selection is its connection's and stays. Each
        // window between the editor and the top-level tells when the host puts it inside another one, or a
        // window manager marks it as the one it manages; the top-level also when the host names its group or
        // leader.
        for (const Window xwindow : path)
        {
            XSelectInput(m_display, xwindow,
                         xwindow == top ? StructureNotifyMask | FocusChangeMask | PropertyChangeMask
                                        : StructureNotifyMask | PropertyChangeMask);
            watched.push_back(xwindow);
        }
        // Whatever made us look, our windows that belonged to the top-level window before belong to this one.
        if (shown.hostTopLevel && shown.hostTopLevel != top)
        {
            ChangeOwner(shown.hostTopLevel, top);
            redocked.push_back(window);
        }
        shown.hostTopLevel = top;
        KeepOwnersOffFrames(window, top);
    }
    for (const Window xwindow : m_watched)
    {
        if (std::find(watched.begin(), watched.end(), xwindow) == watched.end())
        {
            // A window gone meanwhile answers with an error, which the presenter's handler drops.
            XSelectInput(m_display, xwindow, NoEventMask);
        }
    }
    m_watched = std::move(watched);
    // A redocked editor's modal window comes above the new top-level with the keyboard when that one has it
    // or none has (the old one went with it), and above it when it kept the keyboard: the host or the window
    // manager may have shown and activated the new top-level before the move was read, while it was not
    // watched yet. Where the user turned to another window meanwhile, it stays where it is; a first box
    // whose turn has not come keeps its place and waits, as it does when that window takes the keyboard.
    for (id editor : redocked)
    {
        const Window top = m_windows[editor].hostTopLevel;
        const Window modal = ModalOver(editor);
        if (!top || !modal || !Mapped(m_display, top))
        {
            continue;
        }
        bool follows = false;
        bool taken = false;
        {
            // Read and taken with the server held: a window the user turns to meanwhile keeps the keyboard.
            // One of the editor's own windows that has it keeps it, untaken.
            const CServerHeld held(m_display);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_display, &focus, &revert);
            const bool kept = HasKeyboard(editor);
            follows = kept || InNoClient(focus) || TopLevelOf(focus) == top;
            taken = follows && !kept && !WaitsItsTurn(modal, focus);
            if (taken)
            {
                m_focus.Take(m_display, modal);
            }
        }
        if (!follows)
        {
            continue;
        }
        RaiseModalOver(editor, false);
        if (taken)
        {
            StackAboveOurOwn(modal);
            RaiseHandedBox(modal);
            if (ManagedScreen())
            {
                AskManager(m_display, modal, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
            }
        }
    }
    // While a modal window of ours shows, or its chain goes on with the keyboard, the root also tells of the
    // user's presses and of the other library handing the keyboard to it.
    WatchRoot(m_firstBoxes.Any() || m_keyboard.box || m_keyboard.chainOf ||
              std::any_of(m_windows.begin(), m_windows.end(),
                          [](const auto& ours)
                          { return !ours.second.hostWindow && ours.second.modal && ours.second.Asked(); }));
    XFlush(m_display);
}

void CX11Presenter::WatchRoot(bool watch)
{
    if (watch == m_rootWatched)
    {
        return;
    }
    m_rootWatched = watch;
    if (!watch)
    {
        m_presses.clear();
    }
    const Window root = DefaultRootWindow(m_display);
    XSelectInput(m_display, root, watch ? PropertyChangeMask : NoEventMask);
    if (m_rawInput == 0)
    {
        // Raw events reach every client that asks, whoever holds a grab (a window manager's key), from
        // version 2.1 of the extension.
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 2;
        const bool found = XQueryExtension(m_display, "XInputExtension", &opcode, &event, &error);
        m_rawInput = found && XIQueryVersion(m_display, &major, &minor) == Success ? opcode : -1;
    }
    if (m_rawInput > 0)
    {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        if (watch)
        {
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawButtonPress);
        }
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
        XISelectEvents(m_display, root, &mask, 1);
    }
}

void CX11Presenter::HostWindowMoved(const XReparentEvent& moved)
{
    // A manager gives a window back to the root when the host withdraws it. The host may show it again (the
    // manager framing it anew) before this is read, and the window then reads as shown all along: the letting
    // go tells that it was away.
    if (moved.parent == DefaultRootWindow(m_display))
    {
        for (auto& [window, ours] : m_windows)
        {
            ours.letGo = ours.letGo || (ours.hostWindow && ours.showed && ours.hostTopLevel == moved.window);
        }
    }
    if (!FramedByManager(moved))
    {
        WatchHostWindows();
    }
    // A manager that gives a window the host hid back to the root may have taken its mark off first.
    FollowHostShowing();
}

void CX11Presenter::KeepOwnersOffFrames(id editor, Window top)
{
    // A window of the editor's made while the window manager framed the host's window, before it marked that
    // window as the one it manages, may have been given the frame as its owner: a manager keeps no window
    // above a frame of its own, so such a window belongs to the top-level window in the frame.
    Window frame = 0;
    for (const auto& [owned, ours] : m_windows)
    {
        const Window owner = ours.hostWindow || !ours.xwindow ? 0 : TransientOwner(m_display, ours.xwindow);
        if (ours.editor != editor || !owner || owner == top)
        {
            continue;
        }
        if (!frame)
        {
            frame = RootChildOf(top);
        }
        if (owner == frame)
        {
            BelongTo(ours.xwindow, top);
        }
    }
}

void CX11Presenter::ChangeOwner(Window before, Window after)
{
    for (const auto& [owned, ours] : m_windows)
    {
        if (ours.hostWindow || !ours.xwindow || TransientOwner(m_display, ours.xwindow) != before)
        {
            continue;
        }
        BelongTo(ours.xwindow, after);
    }
}

void CX11Presenter::EndEditorWindows(id editor)
{
    const bool hadKeyboard = HasKeyboard(editor);
    HeldCutShort(editor, true, true);
    m_tips->Hide();
    m_firstBoxes.Closed(editor);
    NSWindowCancelModalRuns(editor);
    // The window the keyboard would go back to went with the host's.
    if (hadKeyboard)
    {
        KeyboardToAnotherEditorsModal(editor);
    }
    // Those still shown close as the window manager's close button would close them; each may take others
    // with it.
    std::vector<id> shownStill;
    for (const auto& [window, shown] : m_windows)
    {
        if (!shown.hostWindow && shown.editor == editor && shown.Asked())
        {
            shownStill.push_back(window);
        }
    }
    for (id window : shownStill)
    {
        auto shown = m_windows.find(window);
        if (shown != m_windows.end() && shown->second.Asked())
        {
            Retain(window);
            objc_msgSend<void>(window, sel_registerName("close"));
            Release(window);
        }
    }
    // Off the screen now, those that live on (a run held under another editor's) belong to no window.
    for (const auto& [window, shown] : m_windows)
    {
        if (!shown.hostWindow && shown.editor == editor && shown.xwindow)
        {
            BelongTo(shown.xwindow, 0);
        }
    }
    XFlush(m_display);
}

void CX11Presenter::BelongTo(Window ours, Window owner)
{
    // A modal window's mark follows its owner: one moved to another owner is marked as that one shows (the
    // host may have shown that window before it put the editor in it).
    const id window = WindowFor(ours);
    const bool remark = window && m_windows[window].modal && TransientOwner(m_display, ours) != owner;
    if (owner)
    {
        XSetTransientForHint(m_display, ours, owner);
    }
    else
    {
        XDeleteProperty(m_display, ours, XA_WM_TRANSIENT_FOR);
    }
    // Raised in its group for a moment, it has its owner set anew here, not given back the one it had.
    EndGroupRaise(ours);
    GroupWithHost(m_display, ours, owner ? WindowGroupOf(owner) : 0, owner ? ClientLeaderOf(owner) : 0);
    if (remark)
    {
        MarkModal(m_windows[window]);
    }
}

void CX11Presenter::HostPropertyChanged(const XPropertyEvent& changed)
{
    if (changed.atom != XInternAtom(m_display, "WM_STATE", False) && changed.atom != XA_WM_HINTS &&
        changed.atom != XInternAtom(m_display, "WM_CLIENT_LEADER", False))
    {
        return;
    }
    // The top-level window may be another now (the manager marked the one it frames); our windows that
    // belong to it take its group and leader as they are now.
    WatchHostWindows();
    // A window a manager holds in its frame counts as showing until the manager marks it (see
    // ShowsWithHost): the mark may come without a map or an unmap after it.
    if (changed.atom == XInternAtom(m_display, "WM_STATE", False))
    {
        FollowHostShowing();
    }
    // Those that belong to a host's window first: a window of ours that belongs to another of ours takes what
    // that one names.
    for (const bool ownedByOurs : {false, true})
    {
        for (const auto& [owned, ours] : m_windows)
        {
            const Window owner = ours.hostWindow || !ours.xwindow ? 0 : TransientOwner(m_display, ours.xwindow);
            if (owner && owner != DefaultRootWindow(m_display) && (WindowFor(owner) != nullptr) == ownedByOurs)
            {
                BelongTo(ours.xwindow, owner);
            }
        }
    }
    XFlush(m_display);
}

bool CX11Presenter::ManagedScreen()
{
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(m_display));
    return XGetSelectionOwner(m_display, XInternAtom(m_display, selection.c_str(), False)) != 0;
}

bool CX11Presenter::ManagerRuns()
{
    return ManagedScreen() || ManagersCheckWindow(m_display) != 0;
}

bool CX11Presenter::FramedByManager(const XReparentEvent& moved)
{
    Window root = 0;
    Window parent = 0;
    return ParentOf(m_display, moved.parent, parent, root) && parent == root && ManagedScreen();
}

void CX11Presenter::HostTopLevelShown(Window top)
{
    // A window manager gives the keyboard to a window of its own, or to none, while it has no window to give
    // it to (the host iconified its window); the host's window back, the box over it takes it back, as it
    // would from the host's window.
    const bool nowhere = KeyboardInNoClient();
    // A first box whose turn has not come waits under the one whose turn it is, which takes the keyboard back
    // instead (a window manager that starts takes the host's windows and gives the keyboard to none).
    const Window turn = nowhere ? m_firstBoxes.Turn(XWindowOf(ModalWindow())) : 0;
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.hostTopLevel == top)
        {
            const Window modal = ModalOver(window);
            RaiseModalOver(window, nowhere && !(turn && modal != turn && m_firstBoxes.IsFirstBox(modal)));
        }
    }
    if (turn && Viewable(m_display, turn) && KeyboardInNoClient())
    {
        StackAboveOurOwn(turn);
        m_focus.Take(m_display, turn);
        RaiseHandedBox(turn);
    }
    // The window manager hears that our modal windows over it are modal once it shows, also those mapped
    // before it did.
    for (const auto& [window, ours] : m_windows)
    {
        if (!ours.hostWindow && ours.modal && ours.Asked() && ours.xwindow &&
            TransientOwner(m_display, ours.xwindow) == top)
        {
            MarkModal(ours);
        }
    }
}

bool CX11Presenter::KeyboardWithAnotherPluginWindow(Window xwindow)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus != xwindow && (InNoClient(focus) || WindowFor(focus) || IsLibraryWindow(TopLevelOf(focus)) ||
                                HoldsPluginEditor(focus));
}

bool CX11Presenter::KeyboardInNoClient()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return InNoClient(focus);
}

bool CX11Presenter::InNoClient(Window focus)
{
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow(m_display) ||
           focus == ManagersCheckWindow(m_display);
}

void CX11Presenter::FollowHostShowing()
{
    std::vector<std::pair<id, bool>> editors;
    for (auto& [window, ours] : m_windows)
    {
        if (ours.hostWindow && ours.xwindow)
        {
            const bool showing = ShowsWithHost(ours);
            ours.showed = ours.showed || showing;
            if (ours.showed)
            {
                editors.emplace_back(window, showing);
            }
        }
    }
    for (const auto& [editor, showing] : editors)
    {
        const bool back = std::exchange(m_windows[editor].letGo, false);
        if (!showing)
        {
            HideWithHost(editor);
            continue;
        }
        ShowWithHost(editor);
        // Shown again after the host hid it, both read late: the editor's windows never left the screen, and
        // the one over it comes on top with the keyboard as one back with the window does.
        const Window modal = back ? ModalOver(editor) : 0;
        if (modal && Viewable(m_display, modal))
        {
            KeepKeyboardBack(modal);
            RaiseModalOver(editor, true);
        }
    }
}

void CX11Presenter::HideWithHost(id editor)
{
    const bool hadKeyboard = HasKeyboard(editor);
    m_tips->Hide();
    if (m_menuDismissed && m_menuEditor == editor)
    {
        *m_menuDismissed = true;
    }
    // A box, dialog or panel waits for its answer off the screen; any other window of the editor (the value
    // entry) ends as its cancel does, its gesture with it.
    std::vector<id> ended;
    for (auto& [window, ours] : m_windows)
    {
        if (ours.hostWindow || ours.editor != editor || !ours.Asked() || ours.Away() || !ours.xwindow)
        {
            continue;
        }
        if (!Private::RunsModalSession(window))
        {
            ended.push_back(window);
            continue;
        }
        ours.showing = EShowing::AwayWithHost;
        // Withdrawn, so that a window manager forgets it (an iconified one too) until it shows again.
        Withdraw(ours);
    }
    XFlush(m_display);
    for (id window : ended)
    {
        objc_msgSend<void>(window, sel_registerName("close"));
    }
    if (hadKeyboard)
    {
        KeyboardToAnotherEditorsModal(editor, EHandedWhy::Hidden);
    }
}

void CX11Presenter::IconifiedByManager(id window)
{
    const auto ours = m_windows.find(window);
    if (ours != m_windows.end() && !ours->second.hostWindow && ours->second.editor &&
        IconifiedAlone(ours->second) && !HiddenByHost(ours->second.editor))
    {
        ShowWithHost(ours->second.editor);
    }
}

bool CX11Presenter::IconifiedAlone(const Presented& ours)
{
    if (ours.hostWindow || !ours.Asked() || ours.Away() || ours.withdrawing || !ours.xwindow ||
        Mapped(m_display, ours.xwindow))
    {
        return false;
    }
    // A manager taking one we asked to show sets its state before it maps it: that one is on its way, and
    // asked again it would be raised, which a manager may take for an activation after the user turned away.
    const long state = WindowManagerState(m_display, ours.xwindow);
    return state == IconicState || (state != WithdrawnState && !ours.mapPending);
}

void CX11Presenter::Withdraw(Presented& ours)
{
    // A manager that reads the withdrawal before it took the map drops the window without a word (it finds it
    // unmapped already), and would then never let go of it: it is withdrawn once the manager has taken it.
    if (ours.mapAsked && !Mapped(m_display, ours.xwindow) &&
        WindowManagerState(m_display, ours.xwindow) == WithdrawnState)
    {
        ours.withdrawOnTake = true;
        return;
    }
    ours.withdrawing =
        ManagerRuns() && (ours.mapAsked || WindowManagerState(m_display, ours.xwindow) != WithdrawnState);
    ours.mapAsked = false;
    ours.mapPending = false;
    // Told to the manager as well as unmapped: one it iconified is unmapped already.
    XWithdrawWindow(m_display, ours.xwindow, DefaultScreen(m_display));
}

void CX11Presenter::MapWhenFree(Presented& ours)
{
    // It waits for the manager to let it go, unless the manager ended meanwhile (it lets nothing go any more)
    // or keeps it iconified: a withdrawal of a window it iconified (as it does a window made while its owner
    // was iconic) may go unheeded, and asking it to map is then what brings it back.
    if (ours.withdrawing && ManagerRuns() &&
        (Mapped(m_display, ours.xwindow) || WindowManagerState(m_display, ours.xwindow) != IconicState))
    {
        return;
    }
    // Its map is on its way still.
    if (std::exchange(ours.withdrawOnTake, false))
    {
        return;
    }
    ours.withdrawing = false;
    XWindowAttributes attributes{};
    ours.mapAsked = ManagedScreen() && XGetWindowAttributes(m_display, ours.xwindow, &attributes) &&
                    !attributes.override_redirect;
    MarkModal(ours);
    MapStamped(ours);
}

void CX11Presenter::MapStamped(Presented& ours)
{
    // A change of a property of ours is the one request that tells the server's time: a zero-length append
    // changes nothing, yet its PropertyNotify carries the time, and it reaches us before the MapNotify.
    ours.mapStamp = CurrentTime;
    ours.mapPending = true;
    XChangeProperty(m_display, ours.xwindow, XInternAtom(m_display, kMapStampProperty, False), XA_CARDINAL,
                    32, PropModeAppend, nullptr, 0);
    XMapRaised(m_display, ours.xwindow);
}

void CX11Presenter::ManagerStateChanged(id window, bool backOnTheRoot)
{
    const auto ours = m_windows.find(window);
    if (ours == m_windows.end() || !ours->second.xwindow)
    {
        return;
    }
    // A state the manager set, read as it is now: a later change may be on its way already.
    const bool held = !backOnTheRoot && WindowManagerState(m_display, ours->second.xwindow) != WithdrawnState;
    if (held)
    {
        ours->second.mapAsked = false;
        // A manager that took the window in after the mark was asked may have passed over the request (fluxbox
        // heeds none about a window it does not hold yet, and then writes its own state): it is asked again.
        if (WindowManagerState(m_display, ours->second.xwindow) == NormalState)
        {
            MarkModal(ours->second);
        }
        if (std::exchange(ours->second.withdrawOnTake, false))
        {
            Withdraw(ours->second);
            XFlush(m_display);
        }
        return;
    }
    Presented& shown = ours->second;
    // A manager that lets go of a window it was not asked to (late, after it had taken it back iconified)
    // leaves it off the screen: one meant to show maps again. One whose host's window is hidden meanwhile is
    // left to the hiding, which takes it off as it takes the editor's other windows.
    if (!shown.withdrawing)
    {
        if (shown.Asked() && !shown.Away() && !shown.hostWindow && !Mapped(m_display, shown.xwindow) &&
            !(shown.editor && HiddenByHost(shown.editor)))
        {
            MapWhenFree(shown);
            XFlush(m_display);
        }
        return;
    }
    shown.withdrawing = false;
    if (!shown.Asked())
    {
        return;
    }
    // The host may have hidden the editor again meanwhile: the window then waits for it to show.
    if (shown.editor && HiddenByHost(shown.editor))
    {
        shown.showing = EShowing::AwayWithHost;
    }
    else if (shown.Away())
    {
        ShowWithHost(shown.editor);
    }
    else
    {
        MapWhenFree(shown);
    }
    XFlush(m_display);
}

bool CX11Presenter::HasKeyboard(id editor)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    const auto focused = m_windows.find(WindowFor(focus));
    return focused != m_windows.end() && focused->second.editor == editor;
}

void CX11Presenter::KeyboardToAnotherEditorsModal(id editor, EHandedWhy why)
{
    const auto left = m_windows.find(editor);
    const Window from =
        left != m_windows.end() && left->second.hostWindow ? left->second.hostTopLevel : 0;
    // Front to back: the first modal window of another editor still on the screen is the one the user
    // would turn to.
    for (id window : Private::AllWindows())
    {
        const auto ours = m_windows.find(window);
        if (ours == m_windows.end() || ours->second.hostWindow || ours->second.editor == editor ||
            !ours->second.Asked() || ours->second.Away() || !ours->second.xwindow ||
            !Private::RunsModalSession(window))
        {
            continue;
        }
        StackAboveOurOwn(ours->second.xwindow);
        m_focus.Take(m_display, ours->second.xwindow);
        RaiseHandedBox(ours->second.xwindow);
        // It keeps the keyboard from a window manager that gives it back late (as it reads the leaving) until
        // the user presses a key or button, which the root's raw input tells of.
        m_keyboard.box = ours->second.xwindow;
        m_keyboard.from = from;
        m_keyboard.why = why;
        WatchRoot(true);
        return;
    }
    // None of ours: the other library's front box takes it, and that library keeps it there as its own.
    const Atom modalBox = XInternAtom(m_display, kModalBoxProperty, False);
    const std::vector<Window> shown = ShownLibraryWindows(0);
    Window theirs = 0;
    int highest = -1;
    for (const Window candidate : shown)
    {
        const int at = StackingPlace(candidate);
        if (!WindowFor(candidate) && MarkedByThisProcess(m_display, candidate, modalBox) && at > highest)
        {
            theirs = candidate;
            highest = at;
        }
    }
    if (!theirs)
    {
        return;
    }
    const unsigned long record[3] = {theirs, from, static_cast<unsigned long>(why)};
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, kKeyboardProperty, False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(record), 3);
    XSetInputFocus(m_display, theirs, RevertToParent, CurrentTime);
    XFlush(m_display);
}

void CX11Presenter::KeyboardHandedHere()
{
    const std::vector<unsigned long> record = LongsOf(
        m_display, DefaultRootWindow(m_display), XInternAtom(m_display, kKeyboardProperty, False), XA_WINDOW);
    if (record.size() != 3 || !WindowFor(record[0]))
    {
        return;
    }
    XDeleteProperty(m_display, DefaultRootWindow(m_display),
                    XInternAtom(m_display, kKeyboardProperty, False));
    // Read late, after the keyboard moved on (the other library's box came back and took it), it is old news.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus != record[0] && !InNoClient(focus) &&
        !(record[1] && RootChildOf(focus) == RootChildOf(record[1])))
    {
        XFlush(m_display);
        return;
    }
    m_keyboard.box = record[0];
    m_keyboard.from = record[1];
    m_keyboard.why = record[2] == static_cast<unsigned long>(EHandedWhy::Hidden) ? EHandedWhy::Hidden
                                                                               : EHandedWhy::Left;
    StackAboveOurOwn(m_keyboard.box);
    WatchRoot(true);
    KeepHandedKeyboard();
    RaiseHandedBox(m_keyboard.box);
    XFlush(m_display);
}

void CX11Presenter::RaiseHandedBox(Window box)
{
    // The box handed the keyboard, or that took it back, is the one the user types in next: it comes to the
    // top, also above the host's window the keyboard left, which may cover it (a manager stacks the window it
    // raised last above the box's owner and the box). One whose keyboard moved on meanwhile stays where it
    // is.
    if (HasInputFocus(m_display, box) || !ManagedScreen())
    {
        XRaiseWindow(m_display, box);
    }
}

void CX11Presenter::ChainEndedWithKeyboard()
{
    const id editor = std::exchange(m_keyboard.chainOf, nullptr);
    // Where a box of the plug-ins has it already (one that showed and took it), it stays; so it does where the
    // user pressed a key or button since.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    const Window top = TopLevelOf(focus);
    if (editor && m_pressCount == m_keyboard.pressesAt && !WindowFor(focus) && !(top && IsLibraryWindow(top)))
    {
        KeyboardToAnotherEditorsModal(editor);
    }
    // The root is watched no longer for it.
    WatchHostWindows();
}

void CX11Presenter::FirstBoxFocused(id box)
{
    const Window xwindow = m_windows[box].xwindow;
    const id modal = ModalWindow();
    const Window turn = m_firstBoxes.Turn(XWindowOf(modal));
    if (xwindow == turn)
    {
        m_keyboard.turnPressesAt = m_pressCount;
        return;
    }
    // Not when we gave it (the host turned to the box's window), nor without the root's raw input, which
    // alone tells of the user's presses (a click on the box).
    if (m_rawInput <= 0 || m_focus.LastTaken() == xwindow || !modal || m_windows[modal].hostWindow ||
        m_windows[modal].editor == m_windows[box].editor)
    {
        return;
    }
    const id chain = m_keyboard.chainOf;
    const bool untouched = chain ? m_windows[modal].editor == chain && m_pressCount == m_keyboard.pressesAt
                                 : turn && m_pressCount == m_keyboard.turnPressesAt;
    if (!untouched || !Viewable(m_display, m_windows[modal].xwindow))
    {
        return;
    }
    m_focus.Take(m_display, m_windows[modal].xwindow);
    RaiseHandedBox(m_windows[modal].xwindow);
    XFlush(m_display);
}

void CX11Presenter::KeepHandedKeyboard()
{
    // A hand-off because the host hid the other editor's window lasts until that window shows again: its own
    // box comes back with it and takes the keyboard.
    const id box = WindowFor(m_keyboard.box);
    if (!box || !m_windows[box].Asked() || m_windows[box].Away() || !Mapped(m_display, m_keyboard.box) ||
        WindowManagerState(m_display, m_keyboard.box) == IconicState ||
        (m_keyboard.why == EHandedWhy::Hidden && Mapped(m_display, m_keyboard.from)))
    {
        m_keyboard.box = 0;
        WatchHostWindows();
        return;
    }
    const CServerHeld held(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus != m_keyboard.box &&
        (InNoClient(focus) || (m_keyboard.from && RootChildOf(focus) == RootChildOf(m_keyboard.from))))
    {
        m_focus.Take(m_display, m_keyboard.box);
    }
}

void CX11Presenter::KeepKeyboardBack(Window box)
{
    // A window manager that reads the focus changes late (fluxbox) may give the keyboard back to the box it
    // read last as having it, after the box back took it: the box back keeps it as a box handed the keyboard
    // does, until the user presses a key or button.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    m_keyboard.box = box;
    m_keyboard.from = focus != box && WindowFor(focus) ? focus : 0;
    m_keyboard.why = EHandedWhy::Left;
    WatchRoot(true);
    // It belongs above every window of the libraries, also where none is above it yet: a manager may stack
    // another one above it later.
    AskedAbove(box);
}

void CX11Presenter::ShowWithHost(id editor)
{
    // Back to front as the toolkit ordered them, so that the modal window ends on top; it takes the keyboard
    // as it maps.
    const std::vector<id> order = Private::AllWindows();
    for (auto window = order.rbegin(); window != order.rend(); ++window)
    {
        auto ours = m_windows.find(*window);
        if (ours == m_windows.end() || ours->second.editor != editor || ours->second.hostWindow ||
            !ours->second.xwindow)
        {
            continue;
        }
        if (IconifiedAlone(ours->second))
        {
            MapStamped(ours->second);
        }
        else if (ours->second.Away() && ours->second.Asked())
        {
            ours->second.showing = EShowing::BackWithHost;
            MapWhenFree(ours->second);
        }
    }
    XFlush(m_display);
}

bool CX11Presenter::HiddenByHost(id editor)
{
    auto shown = m_windows.find(editor);
    if (!editor || shown == m_windows.end() || !shown->second.hostWindow)
    {
        return false;
    }
    Presented& ours = shown->second;
    const bool showing = ShowsWithHost(ours);
    ours.showed = ours.showed || showing;
    return ours.showed && !showing;
}

bool CX11Presenter::ShowsWithHost(const Presented& editor)
{
    if (!Mapped(m_display, editor.xwindow))
    {
        return false;
    }
    const std::vector<Window> path = PathToTopLevel(editor.holder);
    const std::size_t held = editor.showed ? HeldByManager(path, editor.hostTopLevel) : 0;
    return !path.empty() && std::all_of(path.begin(), path.end() - static_cast<std::ptrdiff_t>(held),
                                        [this](Window xwindow) { return Mapped(m_display, xwindow); });
}

std::size_t CX11Presenter::HeldByManager(const std::vector<Window>& path, Window known)
{
    // A window manager that starts takes the windows on the screen into frames of its own, and may unmap
    // each as it does, before it maps it there; it may mark it (WM_STATE) as one it manages before or after.
    // The host's top-level window then sits in windows no manager marked, while a manager holds the root:
    // the frame, which may not redirect its children's requests yet (so the path goes on to it).
    if (const std::size_t framing = FramingAt(path, known))
    {
        return path.size() - framing + 1;
    }
    if (path.empty())
    {
        return 0;
    }
    // Once the manager redirects there, the path ends at the host's window in the frame. It may be unmapped
    // there for a moment as the manager takes it, or as the host hides it: the latter is told once the
    // manager has read it, as it marks the window iconified or withdrawn, or gives it back to the root.
    if (WindowManagerState(m_display, path.back()) != NormalState && HasWMState(path.back()))
    {
        return 0;
    }
    Window root = 0;
    Window parent = 0;
    return ParentOf(m_display, path.back(), parent, root) && parent != root ? 1 : 0;
}

std::size_t CX11Presenter::FramingAt(const std::vector<Window>& path, Window known)
{
    const auto at = std::find(path.begin(), path.end(), known);
    if (!known || at == path.end() || at + 1 == path.end() ||
        std::any_of(at + 1, path.end(), [this](Window xwindow) { return HasWMState(xwindow); }))
    {
        return 0;
    }
    XWindowAttributes root{};
    return XGetWindowAttributes(m_display, DefaultRootWindow(m_display), &root) &&
                   (root.all_event_masks & SubstructureRedirectMask) != 0
               ? static_cast<std::size_t>(at - path.begin()) + 1
               : 0;
}

void CX11Presenter::MarkModal(const Presented& shown)
{
    if (!shown.modal || !shown.xwindow)
    {
        return;
    }
    const Window owner = TransientOwner(m_display, shown.xwindow);
    const Atom state = XInternAtom(m_display, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(m_display, "_NET_WM_STATE_MODAL", False);
    bool mark = owner && Mapped(m_display, owner);
    // An owner not shown yet tells when it shows (its mark is given then), also one the host has just put the
    // editor in, which our look at the host's windows may not have reached yet (a manager framing that window
    // maps it meanwhile). It is looked at again once watched: a showing between the two looks tells of nothing.
    if (owner && !mark && !WindowFor(owner) &&
        std::find(m_watched.begin(), m_watched.end(), owner) == m_watched.end())
    {
        XSelectInput(m_display, owner, StructureNotifyMask);
        mark = Mapped(m_display, owner);
    }
    // A window the manager holds has its state changed by asking the manager, which keeps the property. One
    // it is taking in may have read the property already and not marked itself as holding it yet: it is asked
    // as well, and reads the request once it holds the window (a manager ignores one about a window it does not
    // hold). A manager without the screen's selection (fluxbox) takes the request into the state it writes
    // back at its next change, but does not write the property for it: the property is set here as well.
    if (ManagerRuns())
    {
        // Added or removed, as an application asks.
        AskManager(m_display, shown.xwindow, "_NET_WM_STATE", mark ? 1 : 0, static_cast<long>(modal), 0, 1);
        if (ManagedScreen() && WindowManagerState(m_display, shown.xwindow) != WithdrawnState)
        {
            return;
        }
    }
    if (mark)
    {
        XChangeProperty(m_display, shown.xwindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&modal), 1);
    }
    else
    {
        XDeleteProperty(m_display, shown.xwindow, state);
    }
}

void CX11Presenter::KeepModalMark(const Presented& shown)
{
    // A manager without the screen's selection (fluxbox) writes the state it keeps over the one written here,
    // and that state may lack the mark where it took the window in after the mark was asked: the mark is asked
    // and written again. The writing here tells of itself with the mark, which ends it.
    if (!shown.modal || !shown.xwindow || ManagedScreen() || !ManagerRuns() ||
        WindowManagerState(m_display, shown.xwindow) != NormalState)
    {
        return;
    }
    const Atom modal = XInternAtom(m_display, "_NET_WM_STATE_MODAL", False);
    const std::vector<unsigned long> states =
        LongsOf(m_display, shown.xwindow, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM);
    const Window owner = TransientOwner(m_display, shown.xwindow);
    if (owner && Mapped(m_display, owner) && std::find(states.begin(), states.end(), modal) == states.end())
    {
        MarkModal(shown);
    }
}

void CX11Presenter::HostTopLevelFocused(const XFocusChangeEvent& focus)
{
    // Focus moving inside the window (from one of its own windows to itself) activates nothing.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyPointer ||
        focus.detail == NotifyPointerRoot || focus.detail == NotifyDetailNone ||
        focus.detail == NotifyInferior)
    {
        return;
    }
    // A change that a later one overtook is old news.
    Window now = 0;
    int revert = 0;
    XGetInputFocus(m_display, &now, &revert);
    if (now <= PointerRoot || RootChildOf(now) != RootChildOf(focus.window))
    {
        return;
    }
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.hostTopLevel == focus.window && ModalOver(window))
        {
            if (!WaitsItsTurn(ModalOver(window), now))
            {
                RaiseModalOver(window, true);
            }
            return;
        }
    }
    TakeBackFirstBox();
}

bool CX11Presenter::WaitsItsTurn(Window modal, Window focus)
{
    // Untouched, the first box waits its turn while the other library's windows come one after another: the
    // window manager gives the keyboard back to a plug-in window between two of them.
    return m_firstBoxes.IsFirstBox(modal) && !PressesUnaccounted() && KeyboardIsTheOtherLibrarys(focus);
}

void CX11Presenter::TakeBackFirstBox()
{
    // The box that runs now, when it is its editor's first and no other editor's chain is under way.
    const Window box = m_firstBoxes.Turn(XWindowOf(ModalWindow()));
    if (!box)
    {
        return;
    }
    // A press no plug-in has announced yet may be one it is still handling: the box waits for the
    // announcement (which calls again) rather than take the keyboard from a window the user chose.
    if (PressesUnaccounted())
    {
        return;
    }
    // One off the screen, or over a window off it (the host iconifying its window), stays as it is: the
    // keyboard given to it would have the window manager bring it back.
    const Window owner = TransientOwner(m_display, box);
    if (!Mapped(m_display, box) || WindowManagerState(m_display, box) == IconicState ||
        (owner && !Mapped(m_display, owner)))
    {
        return;
    }
    {
        // Read and taken with the server held: the window manager giving the keyboard to the other library's
        // box that shows meanwhile, or that box taking it, comes before the reading or after the take, never
        // between.
        const CServerHeld held(m_display);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == box || !HoldsPluginEditor(focus))
        {
            return;
        }
        // The host showed the window again whose editor's box (another than this one, which takes it here)
        // comes back with it: that box takes the keyboard as it maps. Taken from the window meanwhile, the
        // keyboard would come back late from a window manager that reads the take after it gave that box the
        // keyboard (fluxbox gives it back to the window it read last as having it).
        if (BoxComingBackIn(TopLevelOf(focus), box))
        {
            return;
        }
        // The other library's chain is under way (one of its boxes may follow another as the focus comes back
        // to a plug-in window between them), or the host turned to the window its first box belongs to: this
        // box's turn comes when that chain's last window goes.
        if (KeyboardIsTheOtherLibrarys(focus))
        {
            return;
        }
        m_focus.Take(m_display, box);
    }
    RaiseHandedBox(box);
    XFlush(m_display);
}

bool CX11Presenter::BoxComingBackIn(Window top, Window except)
{
    // On its way back, or back already and keeping the keyboard, which the manager then gave to its owner as
    // it activated the window it showed again.
    return top && std::any_of(m_windows.begin(), m_windows.end(),
                              [&](const auto& ours)
                              {
                                  if (ours.second.xwindow == except)
                                  {
                                      return false;
                                  }
                                  const auto editor = m_windows.find(ours.second.editor);
                                  return !ours.second.hostWindow && Private::RunsModalSession(ours.first) &&
                                         editor != m_windows.end() && editor->second.hostTopLevel == top &&
                                         (ours.second.showing == EShowing::BackWithHost ||
                                          (ours.second.xwindow && ours.second.xwindow == m_keyboard.box));
                              });
}

void CX11Presenter::RootPropertyChanged(const XPropertyEvent& changed)
{
    if (changed.window == DefaultRootWindow(m_display) &&
        (changed.atom == XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False) ||
         changed.atom == XInternAtom(m_display, kPressesProperty, False)))
    {
        TakeBackFirstBox();
    }
    else if (changed.window == DefaultRootWindow(m_display) &&
             changed.atom == XInternAtom(m_display, kKeyboardProperty, False) &&
             changed.state == PropertyNewValue)
    {
        KeyboardHandedHere();
    }
    else if (changed.window == DefaultRootWindow(m_display) &&
             changed.atom == XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False))
    {
        ModalsBackAboveTheirHosts();
        KeyboardWindowAboveGroup();
    }
}

void CX11Presenter::ModalsBackAboveTheirHosts()
{
    for (const auto& [window, shown] : m_windows)
    {
        if (!shown.hostWindow || !shown.hostTopLevel)
        {
            continue;
        }
        // Only one left beneath: a request for one above its window already is one a manager may take for an
        // activation after the user turned away.
        const Window modal = ModalOver(window);
        const Window owner = modal ? TransientOwner(m_display, modal) : 0;
        if (owner && owner == shown.hostTopLevel &&
            Mapped(m_display, modal) && !StackedAbove(modal, owner))
        {
            RestackAbove(modal, owner);
        }
    }
    XFlush(m_display);
}

void CX11Presenter::Announce(const Time* press)
{
    const Window root = DefaultRootWindow(m_display);
    const Atom presses = XInternAtom(m_display, kPressesProperty, False);
    if (!press)
    {
        XChangeProperty(m_display, root, presses, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
        XFlush(m_display);
        return;
    }
    // Appended, so that two libraries announcing at once lose nothing; kept short by the one that finds it
    // long.
    std::vector<unsigned long> kept = LongsOf(m_display, root, presses, XA_CARDINAL);
    const unsigned long time = *press;
    if (kept.size() < kPressesKept * 2)
    {
        XChangeProperty(m_display, root, presses, XA_CARDINAL, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    }
    else
    {
        kept.erase(kept.begin(), kept.end() - (kPressesKept - 1));
        kept.push_back(time);
        XChangeProperty(m_display, root, presses, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kept.data()), static_cast<int>(kept.size()));
    }
    XFlush(m_display);
}

void CX11Presenter::NoteRawInput(XEvent& event)
{
    if (event.xcookie.extension != m_rawInput || !XGetEventData(m_display, &event.xcookie))
    {
        return;
    }
    const bool press = event.xcookie.evtype == XI_RawKeyPress || event.xcookie.evtype == XI_RawButtonPress;
    if (press)
    {
        ++m_pressCount;
    }
    if (press && m_keyboard.box)
    {
        m_keyboard.box = 0;
        WatchRoot(m_firstBoxes.Any());
    }
    if (m_firstBoxes.Any() && press)
    {
        m_presses.push_back(static_cast<const XIRawEvent*>(event.xcookie.data)->time);
        // The list is kept short: with many presses that no plug-in announced, the user works elsewhere and
        // the box is the first no more.
        if (m_presses.size() > kPressesKept)
        {
            PressesUnaccounted();
            if (m_presses.size() > kPressesKept / 2)
            {
                m_firstBoxes.UserActed(nullptr);
                WatchHostWindows();
            }
        }
    }
    XFreeEventData(m_display, &event.xcookie);
}

bool CX11Presenter::PressesUnaccounted()
{
    if (m_presses.empty())
    {
        return false;
    }
    const std::vector<unsigned long> announced =
        LongsOf(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, kPressesProperty, False),
                XA_CARDINAL);
    std::erase_if(m_presses, [&](Time press)
                  { return std::find(announced.begin(), announced.end(), press) != announced.end(); });
    return !m_presses.empty();
}

bool CX11Presenter::HoldsPluginEditor(Window xwindow)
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
    const Atom mark = XInternAtom(m_display, kEditorProperty, True);
    if (!frame || !mark)
    {
        return false;
    }
    // Breadth first through the frame's windows, a bounded number of them.
    std::deque<Window> pending{frame};
    for (int looked = 0; !pending.empty() && looked < kEditorSearchLimit; ++looked)
    {
        const Window next = pending.front();
        pending.pop_front();
        if (HasProperty(m_display, next, mark))
        {
            return true;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, next, &root, &parent, &children, &count) && children)
        {
            pending.insert(pending.end(), children, children + count);
        }
        if (children)
        {
            XFree(children);
        }
    }
    return false;
}

Window CX11Presenter::RootChildOf(Window xwindow)
{
    for (int depth = 0; xwindow && depth < 64; ++depth)
    {
        Window root = 0;
        Window parent = 0;
        if (!ParentOf(m_display, xwindow, parent, root) || xwindow == root)
        {
            return 0;
        }
        if (parent == root)
        {
            return xwindow;
        }
        xwindow = parent;
    }
    return 0;
}

void CX11Presenter::RestackAbove(Window ours, Window owner)
{
    if (ManagedScreen())
    {
        // A manager may take the request for an activation, which brings an iconified window back with its
        // owner: one iconified, or over an owner off the screen, is left where it is (the owner's showing
        // again raises it), and so is one above its owner already, which a request that reached the manager
        // after the host iconified its window would bring back.
        if (WindowManagerState(m_display, ours) == IconicState || !Mapped(m_display, owner) ||
            StackedAbove(ours, owner))
        {
            return;
        }
        // The window with the keyboard is the one the user types in: it comes to the top, as a manager brings
        // the window it activates. A manager may keep a transient below an owner it mapped after it, whatever
        // restack it is asked for (xfwm4 does), but not against a raise.
        if (HasInputFocus(m_display, ours))
        {
            XRaiseWindow(m_display, ours);
            return;
        }
        // The sibling named must be a window the manager manages, never its frame nor a window inside one
        // (a window manager may even end on a frame named so): the client whose frame holds `owner`.
        const Window ownerFrame = RootChildOf(owner);
        const std::vector<unsigned long> clients =
            LongsOf(m_display, DefaultRootWindow(m_display),
                    XInternAtom(m_display, "_NET_CLIENT_LIST", False), XA_WINDOW);
        const auto client = std::find_if(clients.begin(), clients.end(),
                                         [&](unsigned long listed)
                                         { return ownerFrame && RootChildOf(listed) == ownerFrame; });
        if (client == clients.end() || *client == ours)
        {
            return;
        }
        // It must still be one when the manager reads the request: one that finds no window of the name may
        // end on it (openbox does), and the list read may be stale (the host hid that window, the other
        // library's box went). With the server held, a sibling shown now has no unmap or destroy ahead of the
        // request in the manager's queue. The manager takes the request as a pager's, which it never refuses
        // to one of its clients.
        const CServerHeld held(m_display);
        XWindowAttributes sibling{};
        if (XGetWindowAttributes(m_display, *client, &sibling) && sibling.map_state == IsViewable)
        {
            AskManager(m_display, ours, "_NET_RESTACK_WINDOW", 2, static_cast<long>(*client), Above);
        }
        return;
    }
    const Window sibling = RootChildOf(owner);
    const Window frame = RootChildOf(ours);
    if (!sibling || !frame || sibling == frame)
    {
        return;
    }
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Above;
    XConfigureWindow(m_display, frame, CWSibling | CWStackMode, &changes);
}

Window CX11Presenter::ModalOver(id window)
{
    auto modal = m_windows.find(ModalWindow());
    auto below = m_windows.find(window);
    if (below == m_windows.end())
    {
        return 0;
    }
    if (modal != m_windows.end() && modal->second.xwindow && modal->second.Asked() && modal != below)
    {
        if (Private::BlockedByModalRun(window))
        {
            return modal->second.xwindow;
        }
        const Window top =
            below->second.hostWindow ? TopLevelOf(below->second.holder) : below->second.xwindow;
        if (top && TransientOwner(m_display, modal->second.xwindow) == top)
        {
            return modal->second.xwindow;
        }
    }
    // The editor's own modal window is over it also while another editor's run is nested above its run.
    if (!below->second.hostWindow)
    {
        return 0;
    }
    for (id each : Private::AllWindows())
    {
        const auto ours = m_windows.find(each);
        if (ours != m_windows.end() && !ours->second.hostWindow && ours->second.editor == window &&
            ours->second.Asked() && !ours->second.Away() && ours->second.xwindow &&
            Private::RunsModalSession(each))
        {
            return ours->second.xwindow;
        }
    }
    return 0;
}

void CX11Presenter::RaiseModalOver(id window, bool withKeyboard)
{
    const Window modal = ModalOver(window);
    if (!modal)
    {
        return;
    }
    // The innermost run's window belongs where the main thread's work says; an editor's own box beneath another
    // editor's run belongs to the host's top-level window holding that editor.
    const auto ours = m_windows.find(WindowFor(modal));
    const auto editor = ours == m_windows.end() ? m_windows.end() : m_windows.find(ours->second.editor);
    const Window owner = ours != m_windows.end() && ours->first == ModalWindow() ? OwnerOf(ours->first)
                         : editor != m_windows.end() && editor->second.hostWindow
                             ? TopLevelOf(editor->second.holder)
                             : 0;
    if (owner)
    {
        const Window before = TransientOwner(m_display, modal);
        XSetTransientForHint(m_display, modal, owner);
        EndGroupRaise(modal);
        // Its mark follows the new owner (the host may have shown that window before it put the editor in it).
        if (before != owner)
        {
            MarkModal(ours->second);
        }
    }
    const Presented& below = m_windows[window];
    if (const Window top = below.hostWindow ? TopLevelOf(below.holder) : below.xwindow)
    {
        RestackAbove(modal, top);
    }
    if (withKeyboard)
    {
        // The window with the keyboard is never hidden beneath a box of the other library's. Without a window
        // manager nothing raises the window that holds the editor when the user turns to it: the modal window
        // goes above whatever covers it, for the user to see what they type into.
        StackAboveOurOwn(modal);
        if (!ManagedScreen())
        {
            XRaiseWindow(m_display, modal);
        }
        m_focus.Take(m_display, modal);
    }
    XFlush(m_display);
}

} // namespace Cocoa::Private
