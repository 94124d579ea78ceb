#pragma once

#include "platform/appkit/runtime/Message.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/appkit/x11/X11FirstBoxes.h"
#include "platform/appkit/x11/X11Internals.h"
#include "platform/appkit/x11/X11Visuals.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break headers included after it.
#include <X11/Xlib.h>

// Provides: the X11 presenter, shared by the files that implement it (its connection and windows, the host's
// windows it lives in, the events it reads). Main thread only, but for its connection watcher.

namespace Cocoa::Private
{

// Where a window's content sits inside its frame.
inline constinit const TMessage<NSRect(NSRect)> kContentRectForFrameRect("contentRectForFrameRect:");

// One X window per shown top-level window; a pipe and a thread wake the main loop when the X connection has
// something to read, so the loop sleeps in its own wait as before. A connection whose server went away is
// marked lost by Xlib's exit handler: its windows are forgotten and it makes no more X calls but the close.
class CX11Presenter final : public IWindowPresenter
{
    // A top-level window's showing as the toolkit asked it, and as the host's window that holds its editor
    // allows (what the window manager has of it is told apart by mapAsked, mapPending and withdrawing).
    enum class EShowing
    {
        Off,          // not to show (never shown, or ordered out)
        Shown,        // to show, and shown as far as it is ours to say
        AwayWithHost, // to show, but off the screen while the host hides the window that holds its editor
        BackWithHost, // shown again with that window: a modal one takes the keyboard as it maps, on top
    };
    // Why the keyboard was handed to another editor's box.
    enum class EHandedWhy
    {
        Left,   // the editor whose windows had it closed, its window was destroyed, or its run is held
        Hidden, // the host hid the window that holds that editor: the hand-off lasts until it shows again
    };
    struct Presented
    {
        // Shown as asked (also while away with the host); away with the host.
        bool Asked() const { return showing != EShowing::Off; }
        bool Away() const { return showing == EShowing::AwayWithHost; }

        Window xwindow = 0;
        Window hostWindow = 0;      // the host's window it was put in, 0 for a top-level window
        Window holder = 0;          // the host's window it sits in now (the host may move it to another)
        Window hostTopLevel = 0;    // the host's top-level window that held it when last looked at
        unsigned long embedded = 0; // the order it was put in a host's window by (from 1), 0 for a top-level
        id editor = nullptr;        // the editor's window it belongs to (itself for one in a host's window)
        // As the toolkit asked, and the host's window allows.
        EShowing showing = EShowing::Off;
        bool mapAsked = false;      // mapped on a managed screen, and the window manager has not yet taken it
        bool withdrawing = false;   // taken off the screen, and the window manager has not yet let it go
        bool modal = false;         // a modal window of a host's: the window manager hears so if that shows
        bool showed = false;        // an editor: it has been on the screen since it opened, as far as seen
        bool letGo = false; // an editor: the window manager gave its host's top-level window back to the root
        Time mapStamp = 0;          // the server's time we last asked it to show at, until it shows; 0: none
        bool mapPending = false;    // asked to show, and its MapNotify not read yet
        bool withdrawOnTake = false; // taken off before the window manager took its map: withdrawn once it does
        bool keyboardOnShowing = false; // mapped with the keyboard due inside a frame not shown yet
        Window keyboardWasWith = 0;     // where the keyboard was then: it takes it only from there
        std::pair<int, int> size;   // the X window's size as last asked
        Private::CPixelFormat* format = nullptr; // the visual: the host window's, else the screen's
        GC gc = nullptr;
        XIC input = nullptr;                       // turns its key presses into text
        std::deque<std::pair<int, int>> requested; // sizes asked of the server and not yet confirmed
    };

public:
    explicit CX11Presenter(Display* display);
    ~CX11Presenter() override;
    void Shown(id window) override;
    void Hidden(id window) override;
    void Drawn(id window) override;
    void Moved(id window) override;
    void Gone(id window) override;
    void CursorSet(const char* name) override;
    void Pump() override;
    void ScreenSize(int* width, int* height) override;
    std::vector<NSInteger> TrackMenu(const Private::IMenuPicture& menu, int x, int y,
                                     const bool& cancelled) override;

    void RestartClicks() override { m_lastWindow = nullptr; }
    void Settled(bool outermost) override;

    // A window inside the host's, of the host window's visual; nil when this connection cannot find the
    // host's window (a bad id, one destroyed, one the host has not sent to the server yet and does not send
    // soon), or cannot make a window in it.
    id Embed(unsigned long hostWindow);

    // The window put in the host's window last: an editor's window closed there before may live on a while
    // (something still holds it), and is not the one a host's call for that window means.
    id WindowInHost(unsigned long hostWindow) const;

    unsigned long ToolTipWindow() const { return m_tips ? m_tips->Shown() : 0; }

    int QueuedEvents() { return XEventsQueued(m_display, QueuedAfterReading); }

    void HoldInput(bool hold);
    unsigned long XWindowOf(id window) const;

    // Whether the connection's server went away.
    bool Lost() const { return m_lost.load(std::memory_order_acquire); }
    // Whether one of its own calls is on the stack (events being read, a menu tracked), so that it cannot
    // go yet.
    bool Busy() const { return m_frames > 0; }

private:
    // Counts the presenter's calls under way for their length.
    class CFrame
    {
    public:
        explicit CFrame(int& frames) : m_frames(frames) { ++m_frames; }
        ~CFrame() { --m_frames; }
        CFrame(const CFrame&) = delete;
        CFrame& operator=(const CFrame&) = delete;

    private:
        int& m_frames;
    };

    // Xlib's exit handler for our connection, on whichever thread met the loss: returning keeps the process
    // alive; the presenter only takes note (the display is still Xlib's until the call that failed returns).
    // Xlib keeps the display locked for that thread, for an exit that never comes: it is let go, or the close
    // from another thread (the library's thread after a host thread met the loss) would wait for good.
    static void ConnectionLost(Display* display, void* presenter);

    // The host's window as this connection sees it. A host may make its window on its own connection and
    // call before that connection sent it to the server: the window is looked for again for a short while
    // before it counts as missing. A window the server knows is found at once.
    bool AwaitHostWindow(Window hostWindow, XWindowAttributes* attributes);

    // The editor's window (inside a host's) that a window of ours belongs to, as its owner does; nil for
    // none.
    id EditorOf(id window);

    // The top-level X window a window of ours stays above: its parent's, or, for a window inside a host's
    // window (or one of its windows), the host's top-level window that holds it. A window without a parent
    // (an alert, a panel, the value entry) belongs to the editor the main thread works for.
    Window OwnerOf(id window);

    // The host's top-level window that holds the X window: the ancestor a window manager manages (it carries
    // WM_STATE), or without a window manager the ancestor that is a child of the root window. While a window
    // manager frames the host's window and has not marked it yet, it is the window in the manager's frame
    // (a child of the root that redirects its children's requests), never the frame.
    Window TopLevelOf(Window xwindow);
    // The X window and its ancestors up to the host's top-level window that holds it (the last); empty when
    // the server knows none of it, or for the root window.
    std::vector<Window> PathToTopLevel(Window xwindow);
    bool HasWMState(Window xwindow);

    // A top-level window of ours is placed fully on the screen when it fits (its top-left corner first when
    // it does not).
    void KeepOnScreen(int* x, int* y, int width, int height);

    // Where the window's content goes on the X screen (top-left origin).
    void Place(id window, int* x, int* y, int* width, int* height);
    Presented& Ensure(id window);
    void Destroy(Presented& shown);
    static bool Inside(int x, int y, int width, int height);
    void Put(id window, const Presented& shown);
    static id ModalWindow();

    // While a modal window runs, the others do not become key.
    static bool BlockedByModal(id window);

    // Whether one of our windows holds the X keyboard focus.
    bool OwnsInputFocus() const;
    id WindowFor(Window xwindow) const;

    // A pixel of the content area becomes the base point the toolkit's row rule turns back into it.
    NSPoint BasePoint(id window, int column, int row);
    void Send(id event);
    void Handle(XEvent& event);

    // Our masks on windows we do not own, there only while something of ours needs them. While a first box
    // awaits the keyboard or a top-level window of ours shows, the host's windows that hold each editor, up
    // to their top-level window, are watched for being moved into another window or destroyed, the top-level
    // window also for being shown again and activated; while a first box awaits, the root is watched for the
    // window a window manager activates, for what another library of ours announces there, and for the
    // user's presses wherever they go. Every mask not needed any more is taken off. Each look at an editor's
    // windows finds the top-level window holding it now, which our windows of the one before then belong to.
    void WatchHostWindows();
    void WatchRoot(bool watch);

    // The host put a window that holds an editor inside another one, or destroyed it after moving the
    // editor's window out (a host embeds the window it opened the editor in, as a socket takes in its plug,
    // or opens the editor in a short-lived window and moves it on, often after boxes of the open already
    // show): each editor belongs to the top-level window holding it now, and so do our windows that belonged
    // to the one before; one whose top-level window is gone belongs to none (a box never names a destroyed
    // window). A window manager framing a window changes nothing: it stays the top-level the manager keeps.
    void HostWindowMoved(const XReparentEvent& moved);
    // Our top-level windows that belonged to the host's window `before` belong to `after` (to none for 0).
    void ChangeOwner(Window before, Window after);
    // The editor's top-level windows that name the window manager's frame of the host's top-level window
    // `top` as their owner belong to `top`.
    void KeepOwnersOffFrames(id editor, Window top);
    // The editor's windows end as its close ends them, the editor itself staying until the host closes it
    // or opens it elsewhere: its menus, modal windows, alerts and panels end as cancelled and leave the
    // screen, and those opened from now on end at once; its other windows (the value entry) close; what the
    // user held in it is let go; none of its windows names a host's window any more. For a host that
    // destroyed the window holding the editor.
    void EndEditorWindows(id editor);

    // Whether the window's new parent is a window manager's frame: a child of the root on a screen that a
    // window manager manages (it owns the screen's WM_Sn selection).
    bool FramedByManager(const XReparentEvent& moved);
    void HostTopLevelShown(Window top);
    // A property of a host's window we watch changed: the window manager marked a window as the one it
    // manages, or the host named its window group or client leader; our windows' owner, group and leader are
    // read again.
    void HostPropertyChanged(const XPropertyEvent& changed);
    // Our top-level window belongs to the host's top-level window `owner` (to none for 0): it is transient
    // for it, in its window group and names its client leader, as the host set them now.
    void BelongTo(Window ours, Window owner);

    // A host's top-level window that holds an editor took the keyboard (focus moved by a grab, a menu of the
    // host's, is left alone): when a modal window of ours is over that editor, activating its window brings
    // the modal window forward with the keyboard, as a host's own modal dialogs come; otherwise the first box
    // may take the keyboard back.
    void HostTopLevelFocused(const XFocusChangeEvent& focus);
    // Whether the modal window, when it is an editor's untouched first box, leaves the keyboard in `focus`
    // (a plug-in window) to the other library's chain under way, or to that library's first box.
    bool WaitsItsTurn(Window modal, Window focus);
    // The first box after an editor opened takes the keyboard back from the host's own activations of a
    // window that holds a plug-in editor (ours or another library's: a host activates its plug-in windows up
    // to a second after opening them, one after another when it reopens several, and Return and Escape must
    // reach the box the user sees), and from such a window given the keyboard when another library's boxes
    // end. It never does once the user pressed a key or a button anywhere but in a plug-in's own window
    // since the box appeared (however short the press), nor while a press is not announced yet, and never
    // from any other window (a host's prompt).
    // Called when the box loses the keyboard, when a watched host window gains it, and when the root tells
    // of another window activated or of another library's boxes.
    void TakeBackFirstBox();
    // Whether a modal window of an editor in that host's top-level window, other than `except`, comes back
    // with it.
    bool BoxComingBackIn(Window top, Window except);
    // The root's property changed: another window activated, another library's boxes pressed or gone, or the
    // window manager restacked windows.
    void RootPropertyChanged(const XPropertyEvent& changed);
    // A modal window of ours that the window manager left beneath the host's window it belongs to goes above
    // it again: a manager raises a host's window as it takes it in or activates it, without a box of ours
    // that it took in while that window was away, and that may come after we last placed the box.
    void ModalsBackAboveTheirHosts();
    // The user clicked or typed in one of our windows at that server time: no box is the first after an open
    // any more. A press in a top-level window of ours is announced to the other libraries.
    void UserActed(const Presented& shown, Time time);
    // A window of ours that was to take the keyboard as it mapped, but did not show yet (a window manager
    // maps its frame after it), takes it now that it shows, if the keyboard is still where it was then.
    void TakeKeyboardOnShowing(id window);
    // The root's record of the user's presses in the plug-ins' own top-level windows gets the press (kept
    // short); with no press, other libraries are only told to look at the keyboard again (a box of ours went
    // and gave it back).
    void Announce(const Time* press);
    // Notes a press the server reports on the root (the input extension's raw events), to be judged later:
    // the plug-in whose window it reached may announce it a little after.
    void NoteRawInput(XEvent& event);
    // Whether a press noted since the first box appeared is not (yet) known as one in a plug-in's own window:
    // the presses the plug-ins announced are forgotten, the others kept. A press into a plug-in's box is
    // announced once that plug-in handled it, which may be after this library heard of it (and of what
    // followed it); one anywhere else is never announced.
    bool PressesUnaccounted();
    // Whether the X window is in a top-level window (or window manager's frame) that holds a plug-in editor
    // of any library of ours: every editor's window carries a mark for that.
    bool HoldsPluginEditor(Window xwindow);
    // The child of the root window that holds the X window (a window manager's frame, or the top-level
    // window itself); 0 when the server knows none.
    Window RootChildOf(Window xwindow);
    // Puts our top-level window just above the host's top-level window `owner`, never above the rest: through
    // the window manager where one runs, else directly.
    void RestackAbove(Window ours, Window owner);
    // Whether our top-level window (its frame) is stacked above that of `owner` now.
    bool StackedAbove(Window ours, Window owner);
    // The place of the window's frame (the root's child holding it) in the stacking order, higher above; -1
    // for none.
    int StackingPlace(Window xwindow);
    // Whether a window manager manages the screen (it owns the screen's WM_Sn selection).
    bool ManagedScreen();
    // Whether a window manager runs, also one that holds no such selection (fluxbox) but names its check
    // window on the root.
    bool ManagerRuns();

    // A key event the editor did not use goes on to the host's window that holds the editor, as if the
    // editor's window were not there, so the host's shortcuts work while the editor has the keyboard.
    void PassKeyToHost(const Presented& shown, const XKeyEvent& key);

    // The window group that a window of ours belonging to `owner` joins: the group `owner` names in its
    // WM_HINTS (a host's toolkit groups all the host's windows), else `owner` itself.
    Window WindowGroupOf(Window owner);
    // The client leader that a window of ours belonging to `owner` names: the one `owner` names
    // (WM_CLIENT_LEADER), else its window group's leader (a window of the host's, as a leader must be).
    Window ClientLeaderOf(Window owner);
    // Whether the X window is a top-level window that a library built from this code made in this process
    // (this one or the other channel layout's, each on a connection of its own).
    bool IsLibraryWindow(Window xwindow);
    // A top-level window of ours that has just shown goes above every other shown window of the libraries of
    // this process, and no higher: a window manager may place a window beneath another program's it
    // considers unrelated (the other editor's box), or hold it back when the focus is elsewhere, while the
    // window has the keyboard. The request names the window to go above (a window manager may still raise it
    // as it raises any window).
    void StackAboveOurOwn(Window xwindow);
    // When the window (a top-level of ours) has the keyboard, it goes above whatever shown window of the
    // libraries covers it: the other library may have raised its own box on a reading of the keyboard that
    // the keyboard's moving here overtook, and the user would type into a box they cannot see.
    void KeepKeyboardOnTop(id window);
    // The window is to be above every window of the libraries: one the manager keeps beneath may be raised in
    // its group (KeyboardWindowAboveGroup).
    void AskedAbove(Window xwindow);
    // The highest shown window of the libraries above `xwindow`, 0 when none is above it.
    Window OursAbove(Window xwindow);
    // Told of each change of the manager's stacking: a window with the keyboard that the manager kept beneath
    // another of the libraries' windows although asked above them is raised as a transient of its group for
    // a moment (see the definition), and belongs to its owner again once the manager has stacked it.
    void KeyboardWindowAboveGroup();
    // The window raised in its group, if `xwindow`, has its owner set anew: it is raised so no more.
    void EndGroupRaise(Window xwindow);
    // The shown top-level windows of the libraries of this process (this one's and the other channel
    // layout's) but `except`, as the window manager lists them.
    std::vector<Window> ShownLibraryWindows(Window except);
    // Whether the keyboard, now in `focus`, is the other library's: its chain of windows is under way (one
    // of them other than its first box shows, or it is between two of them), or its first box belongs to the
    // window that holds `focus`.
    bool KeyboardIsTheOtherLibrarys(Window focus);
    // A chain of windows of ours (boxes, dialogs and panels one after another, the keyboard going back to a
    // plug-in window between two of them) is under way from a top-level window's going until the main loop
    // settles with none shown: the other libraries of this process see the mark and leave the keyboard and
    // the top of the stack to the chain meanwhile.
    void MarkChain(bool underWay);
    bool OtherLibrarysChainUnderWay();

    // The host showed or hid one of its windows: each editor whose window showed since its open and no longer
    // shows on the screen (the host hid, unmapped or iconified a window holding it) hides its boxes, dialogs
    // and panels, unanswered, and ends its value entry and its menu as cancelled; one that shows brings its
    // hidden windows back above the host's window, the modal one with the keyboard as it maps.
    void FollowHostShowing();
    void HideWithHost(id editor);
    void ShowWithHost(id editor);
    // A window manager iconifies the transients of a window with it, and brings them back with it, each when
    // it comes to them: a host that iconifies its window and shows it again at once may find one of our
    // windows iconified after its own came back, with nothing to bring it back. Ours go and come with the
    // editor alone: one iconified while the editor shows is asked back (a map of an iconic window).
    void IconifiedByManager(id window);
    bool IconifiedAlone(const Presented& ours);
    // Takes a top-level window of ours off the screen. A window manager that has it, or has yet to take it
    // as mapped, lets it go once it reads that: it deletes or resets WM_STATE, and one that framed it puts it
    // back on the root. A map asked before would reach the manager as a map of the window it still holds,
    // which its late letting go then undoes, leaving the window off the screen: such a window maps once the
    // manager has let it go.
    void Withdraw(Presented& ours);
    // Maps a window of ours now, or once the window manager has let it go.
    void MapWhenFree(Presented& ours);
    // Asks for a top-level window of ours to show, its request stamped with the server's time (mapStamp,
    // read back from the stamp's PropertyNotify before the MapNotify): the keyboard it takes as it shows
    // then yields to whoever moved the keyboard on after that time.
    void MapStamped(Presented& ours);
    // The window's WM_STATE changed, or the window went back on the root: the manager took a window mapped,
    // or let one go; one withdrawn and meant to show again (shown meanwhile, or its host's window back) maps
    // now that the manager let it go.
    void ManagerStateChanged(id window, bool backOnTheRoot);
    // Whether the keyboard is in one of the editor's windows.
    bool HasKeyboard(id editor);
    // The keyboard was in an editor's windows that leave the screen (hidden, closed or ended with the host's
    // window, or answered while another editor's run is nested above theirs), or its chain ended with it:
    // another editor's modal window still up takes it, the front one, of this library or the other's (whose
    // boxes carry kModalBoxProperty; the root tells that library of the hand-off).
    void KeyboardToAnotherEditorsModal(id editor, EHandedWhy why = EHandedWhy::Left);
    // The other library handed the keyboard to a box of ours (the root's record changed).
    void KeyboardHandedHere();
    // The editor whose window had the keyboard when it went ended its chain: with no press of the user's
    // since, the keyboard goes on to the next box up.
    void ChainEndedWithKeyboard();
    // A first box was given the keyboard. The box whose turn it is notes the user's presses so far; another
    // one given it by the window manager of its own (one that starts takes the boxes as new windows), with
    // no press of the user's since the box whose turn it is had it or the window of the chain under way
    // left with it, gives it back to that box or the chain's window.
    void FirstBoxFocused(id box);
    // The box that took the keyboard so lost it: a window manager that reads the leaving late may give it back
    // to the window the leaving ones belonged to (the left editor's host window), or to no client's, which
    // the box undoes until the user presses a key or button or the box itself leaves the screen.
    void KeepHandedKeyboard();
    // A modal window back with its host's window, about to take the keyboard, keeps it as a box handed it
    // does (see KeepHandedKeyboard) from the window that has it now, if one of ours.
    void KeepKeyboardBack(Window box);
    // A box handed the keyboard when another editor's chain ended, or a first box that took it back, comes to
    // the top of the stack.
    void RaiseHandedBox(Window box);
    // Whether the editor's window, which showed since its open, is off the screen now: a window of it that
    // shows now waits for the host's window.
    bool HiddenByHost(id editor);
    // Whether the editor's window is mapped, and every window of the host's holding it up to the host's
    // top-level window: a window manager's frame of that window may map later (the frame's own mapping
    // tells nothing here), and one iconified has its window unmapped. An editor that showed still shows
    // while a window manager is taking the host's top-level window into its frame: the host did not hide it.
    bool ShowsWithHost(const Presented& editor);
    // How many windows at the end of the path to a host's top-level window (`known`: the one it was when last
    // looked at) a window manager may hold off the screen while it takes that window into its frame: the
    // window, and the frame where the path goes on to it. 0 when none is held.
    std::size_t HeldByManager(const std::vector<Window>& path, Window known);
    // Where the path goes on past the known top-level window through windows no manager marked, while a
    // manager holds the root (one that starts, framing it): that window's place on the path, from 1; else 0.
    std::size_t FramingAt(const std::vector<Window>& path, Window known);
    // As a modal window of ours maps: the window manager hears that it is modal only when the window it
    // belongs to shows (a window manager may keep an iconified window iconified for as long as a modal window
    // of it shows). One shown while that window is away is kept above it by its activations alone.
    void MarkModal(const Presented& shown);
    // The window's state changed: a manager that writes its own state over the mark has it asked again.
    void KeepModalMark(const Presented& shown);

    // A window that a modal window is over, shown again, clicked or activated, brings the modal window back
    // just above it (above the host's top-level window that holds it, for an editor), never above the rest,
    // so the user sees what holds the input; with the keyboard when the user or the host turned to that
    // window.
    void RaiseModalOver(id window, bool withKeyboard = false);
    // Whether the keyboard is in no client's window: none, the root, or the window manager's own.
    bool KeyboardInNoClient();
    // Whether the focus named is in no client's window, as above.
    bool InNoClient(Window focus);
    // Whether the keyboard is in a window of the plug-ins' other than `xwindow` (ours, the other library's, or
    // a host's window that holds an editor), or in no client's: in no window of the user's choice.
    bool KeyboardWithAnotherPluginWindow(Window xwindow);
    // The modal window shown over the window: one that blocks it, or one that belongs to the host's top-level
    // window holding it; 0 for none.
    Window ModalOver(id window);
    void Resize(id window, int width, int height);

    // A window inside a host's goes where the host puts its own window: its frame, from which menus and
    // panels are placed on the screen, follows the place each pointer event reports (rows from the top).
    void FollowHostPlace(id window, int x, int y);
    void Button(id window, const XButtonEvent& button);
    // What the user holds down in the window whose release will not come to it, let go at once: the buttons
    // (the window went away under the pointer: the host hid, unmapped, destroyed or moved a window holding
    // it, or the pointer's grab ended otherwise) outside the window, the keys (the window lost the keyboard:
    // hidden, unmapped, destroyed, or the focus went to another window) as released. A key let go is still
    // held until its release: its repeats, should the keyboard come back, are no presses.
    void HeldCutShort(id window, bool buttons, bool keys, NSUInteger flags = 0);
    // The keys let go whose release went where the keyboard was meanwhile (a host's window, the root) are
    // held no longer: the keyboard's state as it comes back to a window of ours tells which are up.
    void ForgetReleasedKeys(const XKeymapEvent& keymap);
    // A key's press or release in the window, for its controls, and for the host's window where the editor
    // does not use it. Once let go (its window lost the keyboard), a key's repeats and release are no more
    // the controls': they heard its release then.
    void Key(id window, XKeyEvent& key);
    // The toolkit's event of a key's press or release in the window; a repeat is the auto-repeat of a key
    // held, no press of its own.
    id KeyEvent(id window, XKeyEvent& key, bool repeat = false);
    // Whether the release just read is the server's auto-repeat: a press of the same key at the same time
    // follows it at once (on a server that sends the releases between repeats).
    bool RepeatFollows(const XKeyEvent& release);

    // Waits for the connection to have input, wakes the main loop, and waits for it to have read it all.
    void Watch();
    Display* m_display;
    Private::CVisuals m_visuals{m_display}; // after the display it uses
    XIM m_inputMethod = nullptr;
    Atom m_deleteAtom = 0;
    std::map<id, Presented> m_windows;
    unsigned long m_embedCount = 0;
    std::map<unsigned, Cursor> m_cursors;
    id m_mouseWindow = nullptr;
    Private::CFocusKeeper m_focus;
    std::unique_ptr<Private::CToolTipTracker> m_tips;
    bool m_pumping = false;
    id m_pumpingModal = nullptr; // the modal window whose run is reading events, if any
    int m_inputHolds = 0;
    id m_inputHoldModal = nullptr; // the modal window, if any, when input was first held
    unsigned int m_lastButton = 0;
    Time m_lastPressTime = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    id m_lastWindow = nullptr;
    NSInteger m_clicks = 0;
    bool* m_menuDismissed = nullptr; // set to end the menu being tracked, if any, as dismissed
    id m_menuEditor = nullptr;       // the editor that menu belongs to
    id m_pressedIn = nullptr;      // the window the buttons held now went down in (the pointer's grab window)
    unsigned m_pressedButtons = 0; // those buttons (Button1Mask...)
    // A key held now (modifiers aside): its press or latest auto-repeat, the window that holds it (nil once
    // let go there, or gone), and whether the editor took its press (a control, the value entry, a box). A
    // press of a key held is its auto-repeat. A key the editor took is the editor's until its release: none
    // of its repeats, nor its release, goes on to the host's window, wherever the keyboard went meanwhile
    // (hosts bind keys to their own controls: an arrow to the selected strip's gain).
    struct SHeldKey
    {
        id window = nullptr;
        XKeyEvent press{};
        bool taken = true;
    };
    std::vector<SHeldKey> m_heldKeys; // one a key
    bool m_repeatReleases = false; // the server sends a release before each repeated press of a held key
    Private::CFirstBoxes m_firstBoxes;
    std::vector<Time> m_presses;   // the user's presses since the first box appeared, not announced yet
    // The keyboard's owner among the plug-ins' boxes, as every hand-off between them reads and writes it: the
    // box it was handed to and why, and the editor whose window with the keyboard went while its chain goes
    // on. The root carries a hand-off to another library's box for that library (the same record, box and
    // place left), which keeps it there as its own.
    struct SKeyboardOwner
    {
        // The box handed the keyboard when the windows that had it left the screen, 0 for none; the host's
        // top-level window that held the left editor then, 0 for none; why it was handed.
        Window box = 0;
        Window from = 0;
        EHandedWhy why = EHandedWhy::Left;
        // The editor whose window had the keyboard when it went, its chain under way; the user's presses the
        // root had told of then.
        id chainOf = nullptr;
        unsigned pressesAt = 0;
        // The user's presses the root had told of when the first box whose turn it is last took it.
        unsigned turnPressesAt = 0;
    };
    SKeyboardOwner m_keyboard;
    // The window last asked above the libraries' other windows; the one raised as a transient of its group
    // meanwhile (it keeps its owner in kHeldOwnerProperty).
    Window m_raiseAsked = 0;
    int m_groupRaises = 0; // how often that one was raised so
    Window m_raisedInGroup = 0;
    unsigned m_pressCount = 0; // the user's presses the root told of while watched
    std::vector<Window> m_watched; // the host's windows our masks are on
    bool m_rootWatched = false;
    Window m_chainWindow = 0; // carries the mark of a chain under way, made the first time one is
    bool m_chainMarked = false;
    int m_rawInput = 0; // the input extension's opcode once asked for its raw events, -1 without them
    std::atomic<bool> m_lost{false};
    int m_frames = 0;

    int m_fd = -1; // the connection's, read once: the watcher never touches the display itself
    int m_stopPipe[2] = {-1, -1};
    std::thread m_watcher;
    std::mutex m_lock;
    std::condition_variable m_drainedSignal;
    bool m_drained = true;
    bool m_stopping = false;
};

} // namespace Cocoa::Private
