#pragma once

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/appkit/x11/X11Visuals.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break headers included after it.
#include <X11/Xlib.h>

// Provides: the parts of the X11 presenter that live beside it: menus tracked on the screen, the keyboard's
// modifier keys and text turned into the toolkit's, and the X error handler. Main thread only.

namespace Cocoa::Private
{

// Shows the menu with its top-left corner at the screen point and tracks it until an item is chosen or the
// menu is dismissed (see IWindowPresenter::TrackMenu); its windows are of the format's visual. Every menu
// window shown is stored in `shown` while it is the deepest one open (0 after). Events for other windows go
// to `other`; `idle` runs whenever the display has nothing to read, so work posted to the main thread goes on
// while the menu is up. The menu ends as dismissed as soon as `cancelled` is set. `held` gets the presses
// of the keys (modifiers aside) still down as the menu ends: their repeats and releases come after it.
std::vector<NSInteger> TrackMenuOnScreen(Display* display, CPixelFormat& format, const IMenuPicture& menu,
                                         int x, int y, const bool& cancelled,
                                         std::atomic<unsigned long>& shown,
                                         const std::function<void(XEvent&)>& other,
                                         const std::function<void()>& idle, std::vector<XKeyEvent>& held);

// Gives a top-level X window of ours what window managers read of a window of the host's process: the class
// they and task bars group windows by (WM_CLASS, instance and class alike: the application's display name,
// else the program's name), the process (_NET_WM_PID) and its machine (WM_CLIENT_MACHINE), and the input hint
// (WM_HINTS, without a group). It also marks the window as the library's (kLibraryWindowProperty, the
// process id), so that the libraries built from this code, loaded together in one process, know each
// other's windows.
void NameWindowForManager(Display* display, Window xwindow);
// The top-level X window's WM_HINTS: it takes the keyboard when given it (the input hint), and belongs to the
// window group `group` (none for 0); and the client leader it names (WM_CLIENT_LEADER, none for 0).
void GroupWithHost(Display* display, Window xwindow, Window group, Window leader);
inline constexpr const char* kLibraryWindowProperty = "_ORVIK_LIBRARY_WINDOW";
// The 32-bit items of a window's property of that type (AnyPropertyType for any); none when the window has no
// such property, or is gone.
std::vector<unsigned long> LongsOf(Display* display, Window xwindow, Atom name, Atom type);
// The window's property of that name names this process by its id (_NET_WM_PID, and the marks the libraries
// built from this code put on their windows to know each other's); and whether it does.
void MarkWithThisProcess(Display* display, Window xwindow, const char* property);
bool MarkedByThisProcess(Display* display, Window xwindow, Atom property);
// Marks a library's first box after an editor opens while it shows: the other library's first box waits only
// for that library's later windows (a chain under way), never for its first box.
inline constexpr const char* kFirstBoxProperty = "_ORVIK_FIRST_BOX";
// The owner a library's window keeps while it is raised as a transient of its group for a moment (its
// WM_TRANSIENT_FOR names the root meanwhile): either library reads it as that window's owner.
inline constexpr const char* kHeldOwnerProperty = "_ORVIK_HELD_OWNER";
// The window `xwindow` is transient for (0 for none): the owner it keeps where it is raised in its group for
// a moment.
Window TransientOwner(Display* display, Window xwindow);
// Whether a window manager takes the window as a transient of its whole group: its WM_TRANSIENT_FOR names no
// window or the root, or it is a dialog or utility window that names none.
bool TransientOfGroup(Display* display, Window xwindow);
// Marks a library's modal window (a box, dialog or panel that runs modal) for as long as it lives: another
// library hands the keyboard to it when the windows that had it leave. The root's record of such a hand-off:
// the box, and the root's child the keyboard left (kKeyboardProperty).
inline constexpr const char* kModalBoxProperty = "_ORVIK_MODAL_BOX";
inline constexpr const char* kKeyboardProperty = "_ORVIK_PLUGIN_KEYBOARD";
// Appended to with nothing as a top-level window of ours is asked to show: the server's time of that request.
inline constexpr const char* kMapStampProperty = "_ORVIK_MAP_STAMP";
// Makes the top-level X window a dialog for the window manager (_NET_WM_WINDOW_TYPE_DIALOG) that offers
// minimising and maximising only as told (_MOTIF_WM_HINTS); moving and closing it stay.
void MarkAsDialog(Display* display, Window xwindow, bool minimisable, bool resizable);

// Whether the key is a modifier key (Shift, Control, Option, Command) on its own.
bool IsModifierKeyAlone(KeySym sym);
// The toolkit's modifier flags after the key event: the event's state (which is the state before it) with the
// modifier of the key itself set on a press and cleared on a release.
NSUInteger ModifierFlagsAfter(const XKeyEvent& key);
// The toolkit's modifier flags for an X state.
NSUInteger ModifierFlagsOf(unsigned int state);
// The key's text as UTF-8, or its function character (arrows, function keys, delete). The input context,
// when there is one, reads any keyboard's characters; without one Xlib's Latin-1 text is written as UTF-8.
std::string KeyText(XKeyEvent key, XIC context);

// Our display's X errors are dropped by the display itself before any error handler of the process sees them
// (the failing request's caller sees its status), whatever handler the host has in place or puts back. The
// loss of its connection is left to the display's own exit handler; every other display's loss goes to the
// I/O error handler in place before ours, which is installed at the first call and stays for the process's
// life (so the library holding this code is never unloaded before the process ends). Call it for a new
// connection before any request of it can fail.
void InstallXErrorHandler(Display* own);
// Our display was closed: from now on no display's loss is ours, until the next install names one.
void ForgetOwnDisplay();

} // namespace Cocoa::Private

namespace Cocoa::Private
{

// Who had the keyboard focus before one of our windows took it, so that it goes back there when ours goes
// away (the host's window, after the editor closes; the editor, after an alert over it closes).
// The class of the window that shows a view inside a host's X window: borderless, yet able to become key, as
// the host's own window it stands for is. A key event that reaches the end of its responder chain (no view
// of it used the key) sets HostedKeyUnused, which the caller clears before sending one.
Class HostedWindowClass();
bool& HostedKeyUnused();

// Whether the window has the X input focus now.
bool HasInputFocus(Display* display, Window window);
// Whether the window shows (it and all its ancestors are mapped); false for one destroyed.
bool Viewable(Display* display, Window xwindow);
// Whether the window's losing the X input focus waits among the events not yet handled: it had the focus
// since and lost it again (the user clicked another window, or the host moved it on).
bool LostInputFocusSince(Display* display, Window window);
// Holds the server for this connection alone while it lives, so that a reading of where the keyboard is and
// the take that answers it come with no other client's request between them: a take on a stale reading would
// undo the other library's, made meanwhile, for good. Held for a few requests of our own, never a wait; one
// at a time (the server's hold is not counted: the first release ends it).
class CServerHeld
{
public:
    explicit CServerHeld(Display* display) : m_display(display) { XGrabServer(display); }
    ~CServerHeld()
    {
        XUngrabServer(m_display);
        XFlush(m_display);
    }
    CServerHeld(const CServerHeld&) = delete;
    CServerHeld& operator=(const CServerHeld&) = delete;

private:
    Display* m_display;
};

class CFocusKeeper
{
public:
    // Gives the X input focus to our (viewable) window. With a server time (that of the event it answers),
    // the server gives it only if no one moved the focus after that time.
    void Take(Display* display, Window ours, Time since = CurrentTime);
    // When our window still has the focus, gives it back to the one that had it before; forgets the window.
    // The window given the focus, 0 for none.
    Window GiveBack(Display* display, Window ours);
    // The window Take last gave the focus to (or found with it), 0 before any.
    Window LastTaken() const { return m_lastTaken; }

private:
    std::vector<std::pair<Window, Window>> m_previous; // ours, the one before
    Window m_lastTaken = 0;
};

} // namespace Cocoa::Private

namespace Cocoa::Private
{

// Shows the tooltip of the view under the resting pointer next to it, after the hover delay; hides it when
// the pointer moves on, leaves the window, or a button or key is pressed.
class CToolTipTracker
{
public:
    explicit CToolTipTracker(Display* display) : m_display(display) {}
    ~CToolTipTracker();
    CToolTipTracker(const CToolTipTracker&) = delete;
    CToolTipTracker& operator=(const CToolTipTracker&) = delete;

    // The pointer moved over the window to the base point (and the screen point, rows from the top); a tip
    // shown for it is a window of the format's visual (kept, the caller's, for as long as the tracker).
    void Moved(id window, NSPoint basePoint, int rootX, int rootY, CPixelFormat& format);
    void Hide();
    // The window is going away.
    void Forget(id window);
    // The X window of the tooltip shown, 0 when none shows.
    Window Shown() const { return m_tip; }

private:
    static void Fire(CFRunLoopTimerRef timer, void* info);
    void Show();
    void Arm(double seconds);

    Display* m_display;
    CPixelFormat* m_format = nullptr;
    id m_window = nullptr;
    NSPoint m_point{};
    int m_rootX = 0;
    int m_rootY = 0;
    CFRunLoopTimerRef m_timer = nullptr;
    Window m_tip = 0;
    int m_tipRootX = 0;
    int m_tipRootY = 0;
};

} // namespace Cocoa::Private
