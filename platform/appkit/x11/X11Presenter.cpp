#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/appkit/x11/X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The presenter's X connection, the windows it makes for the toolkit's, and the entry points that open it.

namespace Cocoa
{

namespace
{

const TMessage<NSInteger()> kLevel("level");
const TMessage<NSUInteger()> kStyleMask("styleMask");
const TMessage<id()> kWindowTitle("title");

// The menu being tracked; read by tests from other threads, so not the presenter's (made on first use).
std::atomic<unsigned long> g_menuWindow{0};

// Window titles in UTF-8 for window managers that read _NET_WM_NAME, and as WM_NAME (plain text when the
// title is Latin-1, compound text otherwise) for the others.
void SetTitle(Display* display, Window xwindow, const char* title)
{
    char* list[] = {const_cast<char*>(title)};
    XTextProperty property{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success)
    {
        XSetWMName(display, xwindow, &property);
        XFree(property.value);
    }
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
}

} // namespace

namespace Private
{

CX11Presenter::CX11Presenter(Display* display) : m_display(display)
{
    XSetIOErrorExitHandler(m_display, &CX11Presenter::ConnectionLost, this);
    m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_tips = std::make_unique<Private::CToolTipTracker>(m_display);
    // Xlib's own input method composes text from the keyboard's symbols whatever the process's locale.
    m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
    // A key held down is one press until it is let go: the server's auto-repeat then sends this connection
    // its repeated presses without a release between them. A server that cannot is handled as the events
    // are read (a release followed at once by a press of the same key at the same time is no release).
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);
    m_repeatReleases = detectable == False;
    m_fd = ConnectionNumber(m_display);
    // Close-on-exec, as the connection is: a program the host or the editor starts inherits neither end.
    if (pipe2(m_stopPipe, O_CLOEXEC) == 0)
    {
        m_watcher = std::thread([this] { Watch(); });
    }
}

CX11Presenter::~CX11Presenter()
{
    if (m_watcher.joinable())
    {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
            m_drained = true;
        }
        m_drainedSignal.notify_all();
        [[maybe_unused]] ssize_t written = write(m_stopPipe[1], "x", 1);
        m_watcher.join();
        close(m_stopPipe[0]);
        close(m_stopPipe[1]);
    }
    if (!Lost())
    {
        for (auto& [window, shown] : m_windows)
        {
            Destroy(shown);
        }
        for (auto& [glyph, cursor] : m_cursors)
        {
            XFreeCursor(m_display, cursor);
        }
    }
    // Its timer must not fire into a display that is gone; on a lost connection its requests go nowhere.
    m_tips.reset();
    if (m_inputMethod)
    {
        XCloseIM(m_inputMethod);
    }
    XCloseDisplay(m_display);
}

void CX11Presenter::Shown(id window)
{
    Presented& shown = Ensure(window);
    if (shown.xwindow)
    {
        // A window of an editor the host hides shows with the host's window. One on the screen already is
        // taken off with the others once the hiding is read.
        const bool onScreen = shown.Asked() && !shown.Away();
        const bool away = shown.Away();
        shown.showing = onScreen ? shown.showing : EShowing::Shown;
        WatchHostWindows();
        if (!shown.hostWindow && !onScreen && (away || HiddenByHost(shown.editor)))
        {
            shown.showing = EShowing::AwayWithHost;
            return;
        }
        if (!onScreen && !shown.hostWindow)
        {
            MapWhenFree(shown);
        }
        else
        {
            XMapRaised(m_display, shown.xwindow);
        }
        XFlush(m_display);
    }
}

void CX11Presenter::Hidden(id window)
{
    auto it = m_windows.find(window);
    if (it != m_windows.end() && it->second.xwindow)
    {
        if (!it->second.hostWindow)
        {
            m_firstBoxes.WindowGone(it->second.editor, it->second.xwindow);
        }
        if (it->second.xwindow == m_keyboard.box)
        {
            m_keyboard.box = 0;
        }
        it->second.showing = EShowing::Off;
        it->second.keyboardOnShowing = false;
        // Another window of ours may follow before the main loop settles: the other libraries wait for it.
        if (!it->second.hostWindow)
        {
            MarkChain(true);
        }
        // A window of an editor that is closing hands the keyboard to another editor's box still up, never
        // back to the window it came from: that is the closing editor's host window, from which a window
        // manager may hand it on to this window as to that window's modal one while it leaves the screen,
        // after which no window has it. So does a box answered while another editor's run is nested above
        // its own: its editor's next window comes only once that run has returned. An editor that is not
        // closing keeps it for its next window, or hands it on when its chain ends.
        const id editor = it->second.editor;
        const bool closing = !it->second.hostWindow && editor && Private::IsClosingWindow(editor);
        if (!it->second.hostWindow && editor && Private::HasInputFocus(m_display, it->second.xwindow))
        {
            if (closing || Private::HeldBeneathAnotherRun(window))
            {
                KeyboardToAnotherEditorsModal(editor);
            }
            else
            {
                m_keyboard.chainOf = editor;
                m_keyboard.pressesAt = m_pressCount;
            }
        }
        // Given back to another editor's box (the other library's too), the keyboard brings that box to the
        // top: this editor's host window may cover it.
        const Window handed = m_focus.GiveBack(m_display, it->second.xwindow);
        const id handedOurs = WindowFor(handed);
        if (handedOurs ? !m_windows[handedOurs].hostWindow && m_windows[handedOurs].editor != editor
                       : handed && MarkedByThisProcess(m_display, handed,
                                                       XInternAtom(m_display, kModalBoxProperty, False)))
        {
            RaiseHandedBox(handed);
        }
        if (closing)
        {
            // Nothing of a closing editor stays as a window, also while its run waits beneath another
            // editor's: the toolkit's window may live on until then, without one.
            Destroy(it->second);
            m_windows.erase(it);
            Announce(nullptr);
            WatchHostWindows();
            XFlush(m_display);
            return;
        }
        if (it->second.hostWindow)
        {
            XUnmapWindow(m_display, it->second.xwindow);
        }
        else
        {
            Withdraw(it->second);
        }
        XDeleteProperty(m_display, it->second.xwindow, XInternAtom(m_display, kFirstBoxProperty, False));
        // Another library's first box may take the keyboard it got back.
        if (!it->second.hostWindow)
        {
            Announce(nullptr);
        }
        WatchHostWindows();
        XFlush(m_display);
    }
}

void CX11Presenter::Drawn(id window)
{
    auto it = m_windows.find(window);
    if (it != m_windows.end())
    {
        Put(window, it->second);
    }
}

void CX11Presenter::Moved(id window)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end() || !it->second.xwindow)
    {
        return;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Place(window, &x, &y, &width, &height);
    if (it->second.hostWindow)
    {
        // Inside a host's window only the size is ours (the place follows the host, below); the host
        // sizes its own window to it.
        if (it->second.size == std::make_pair(width, height))
        {
            return;
        }
        x = 0;
        y = 0;
    }
    else
    {
        KeepOnScreen(&x, &y, width, height);
    }
    it->second.size = {width, height};
    XMoveResizeWindow(m_display, it->second.xwindow, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    it->second.requested.emplace_back(width, height);
    XFlush(m_display);
}

void CX11Presenter::Gone(id window)
{
    m_tips->Forget(window);
    auto it = m_windows.find(window);
    if (it != m_windows.end())
    {
        Destroy(it->second);
        m_windows.erase(it);
        WatchHostWindows();
        XFlush(m_display);
    }
    if (m_mouseWindow == window)
    {
        m_mouseWindow = nullptr;
    }
    // A window made later at the same address (an editor opened again in the host's window) starts its
    // own clicks: a press there is never the second of a click in the window gone.
    if (m_lastWindow == window)
    {
        m_lastWindow = nullptr;
    }
    if (m_pressedIn == window)
    {
        m_pressedIn = nullptr;
    }
    // A key held there is still held: its repeats and release may come to another window of ours.
    for (SHeldKey& held : m_heldKeys)
    {
        if (held.window == window)
        {
            held.window = nullptr;
        }
    }
}

void CX11Presenter::CursorSet(const char* name)
{
    static const std::map<std::string, unsigned> shapes = {{"arrow", XC_left_ptr},
                                                           {"pointingHand", XC_hand2},
                                                           {"crosshair", XC_crosshair},
                                                           {"resizeUp", XC_sb_up_arrow},
                                                           {"resizeLeftRight", XC_sb_h_double_arrow},
                                                           {"resizeUpDown", XC_sb_v_double_arrow},
                                                           {"operationNotAllowed", XC_X_cursor},
                                                           {"IBeam", XC_xterm},
                                                           {"openHand", XC_hand1},
                                                           {"closedHand", XC_fleur}};
    auto shape = shapes.find(name);
    unsigned glyph = shape == shapes.end() ? XC_left_ptr : shape->second;
    Cursor& cursor = m_cursors[glyph];
    if (!cursor)
    {
        cursor = XCreateFontCursor(m_display, glyph);
    }
    // The cursor belongs to every window, so it shows where the pointer is whichever window that is.
    for (const auto& [window, shown] : m_windows)
    {
        if (shown.xwindow)
        {
            XDefineCursor(m_display, shown.xwindow, cursor);
        }
    }
    XFlush(m_display);
}

void CX11Presenter::Pump()
{
    if (Lost())
    {
        return;
    }
    const CFrame frame(m_frames);
    // Events are not read again from inside the handling of one, except by a modal run begun there (an
    // alert opened by a click): its window's events must reach it.
    id modal = ModalWindow();
    if (m_pumping && modal == m_pumpingModal)
    {
        return;
    }
    // While input is held, everything stays queued, in order, for the first pass after; a modal run
    // begun meanwhile still reads its own.
    if (m_inputHolds > 0 && modal == m_inputHoldModal)
    {
        return;
    }
    const bool outerPumping = m_pumping;
    id outerModal = m_pumpingModal;
    m_pumping = true;
    m_pumpingModal = modal;
    // A pass handles what had arrived when it began, no more: input that comes faster than it is
    // handled (a high-rate mouse) must not keep the loop from its posted work (a host's calls). Of a run
    // of pointer motions over one window only the last counts: each would repaint.
    int budget = XEventsQueued(m_display, QueuedAfterReading);
    while (budget > 0 && XEventsQueued(m_display, QueuedAlready) > 0)
    {
        XEvent event;
        XNextEvent(m_display, &event);
        --budget;
        if (event.type == MotionNotify)
        {
            XEvent next;
            while (budget > 0 && XEventsQueued(m_display, QueuedAlready) > 0)
            {
                XPeekEvent(m_display, &next);
                if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
                {
                    break;
                }
                XNextEvent(m_display, &event);
                --budget;
            }
        }
        // The input method takes the keys it composes (a dead key before its letter).
        if (!XFilterEvent(&event, None))
        {
            Handle(event);
        }
        // A hold its handling took (a click whose work was posted) keeps what follows for the pass after it.
        if (m_inputHolds > 0 && ModalWindow() == m_inputHoldModal)
        {
            break;
        }
    }
    // What is left was read off the connection already, so the watcher sees nothing of it: the loop
    // comes back for it once its other work is done.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
    {
        CFRunLoopWakeUp(CFRunLoopGetMain());
    }
    m_pumping = outerPumping;
    m_pumpingModal = outerModal;
    {
        std::lock_guard guard(m_lock);
        m_drained = true;
    }
    m_drainedSignal.notify_all();
}

void CX11Presenter::ScreenSize(int* width, int* height)
{
    Screen* screen = DefaultScreenOfDisplay(m_display);
    *width = WidthOfScreen(screen);
    *height = HeightOfScreen(screen);
}

std::vector<NSInteger> CX11Presenter::TrackMenu(const Private::IMenuPicture& menu, int x, int y,
                                                const bool& cancelled)
{
    const CFrame frame(m_frames);
    // The events of the display are the menu's while it is up: no display pass of the loop below reads
    // them meanwhile, not even one for the modal run the menu itself counts as.
    const bool pumping = m_pumping;
    id outerModal = m_pumpingModal;
    m_pumping = true;
    m_pumpingModal = ModalWindow();
    // The menu also ends as dismissed when the host hides the window that holds its editor.
    bool dismissed = cancelled;
    id root = Private::CurrentWorkRoot();
    auto rootShown = m_windows.find(root);
    id editor = rootShown == m_windows.end()   ? nullptr
                : rootShown->second.hostWindow ? root
                                               : rootShown->second.editor;
    bool* outerDismissed = std::exchange(m_menuDismissed, &dismissed);
    id outerEditor = std::exchange(m_menuEditor, editor);
    WatchHostWindows();
    std::vector<XKeyEvent> keys;
    std::vector<NSInteger> path = Private::TrackMenuOnScreen(
        m_display, *m_visuals.TopLevel(), menu, x, y, dismissed, g_menuWindow,
        [this, &dismissed, &cancelled](XEvent& event)
        {
            Handle(event);
            dismissed = dismissed || cancelled;
        },
        [this, &dismissed, &cancelled]
        {
            {
                std::lock_guard guard(m_lock);
                m_drained = true;
            }
            m_drainedSignal.notify_all();
            // Work posted to the main thread (a host's calls, other editors' drawing) goes on while the
            // menu is up; a short pass notices the display's input soon.
            CFRunLoopRunInMode(NSEventTrackingRunLoopMode, 0.01, true);
            dismissed = dismissed || cancelled;
        },
        keys);
    // A key pressed in the menu and held still is the editor's, its press the menu's: its repeats and its
    // release, which come once the menu is gone, are neither the controls' nor the host's.
    for (const XKeyEvent& press : keys)
    {
        std::erase_if(m_heldKeys, [&](const SHeldKey& held) { return held.press.keycode == press.keycode; });
        m_heldKeys.push_back({nullptr, press, true});
    }
    m_menuDismissed = outerDismissed;
    m_menuEditor = outerEditor;
    WatchHostWindows();
    m_pumping = pumping;
    m_pumpingModal = outerModal;
    XFlush(m_display);
    return path;
}

void CX11Presenter::HoldInput(bool hold)
{
    if (hold && m_inputHolds++ == 0)
    {
        m_inputHoldModal = ModalWindow();
    }
    else if (!hold && m_inputHolds > 0 && --m_inputHolds == 0)
    {
        // What waited is read at the loop's next pass.
        CFRunLoopWakeUp(CFRunLoopGetMain());
    }
}

unsigned long CX11Presenter::XWindowOf(id window) const
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? 0 : it->second.xwindow;
}

void CX11Presenter::ConnectionLost(Display* display, void* presenter)
{
    XUnlockDisplay(display);
    static_cast<CX11Presenter*>(presenter)->m_lost.store(true, std::memory_order_release);
}

void CX11Presenter::KeepOnScreen(int* x, int* y, int width, int height)
{
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenSize(&screenWidth, &screenHeight);
    *x = std::max(0, std::min(*x, screenWidth - width));
    *y = std::max(0, std::min(*y, screenHeight - height));
}

void CX11Presenter::Place(id window, int* x, int* y, int* width, int* height)
{
    NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
    bool visible = false;
    Private::WindowPresentState(window, width, height, &visible);
    *x = static_cast<int>(content.origin.x);
    *y = static_cast<int>(kScreenHeight - (content.origin.y + content.size.height));
    *width = std::max(*width, 1);
    *height = std::max(*height, 1);
}

CX11Presenter::Presented& CX11Presenter::Ensure(id window)
{
    Presented& shown = m_windows[window];
    if (shown.xwindow)
    {
        return shown;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Place(window, &x, &y, &width, &height);
    Window parent = shown.hostWindow ? shown.hostWindow : DefaultRootWindow(m_display);
    if (shown.hostWindow)
    {
        x = 0;
        y = 0;
    }
    else
    {
        KeepOnScreen(&x, &y, width, height);
    }
    if (!shown.format)
    {
        shown.format = m_visuals.TopLevel();
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask | KeymapStateMask |
                            (shown.hostWindow ? 0 : PropertyChangeMask | VisibilityChangeMask);
    attributes.background_pixel = shown.format->Pixel(0, 0, 0);
    bool menu = kLevel(window) >= NSPopUpMenuWindowLevel && kLevel(window) < NSScreenSaverWindowLevel;
    attributes.override_redirect = menu ? True : False;
    shown.xwindow = shown.format->CreateWindow(m_display, parent, x, y, width, height,
                                               CWEventMask | CWBackPixel | CWOverrideRedirect, attributes);
    shown.gc = XCreateGC(m_display, shown.xwindow, 0, nullptr);
    if (m_inputMethod)
    {
        shown.input = XCreateIC(m_inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                XNClientWindow, shown.xwindow, XNFocusWindow, shown.xwindow, nullptr);
    }
    shown.size = {width, height};
    if (!shown.hostWindow)
    {
        Private::NameWindowForManager(m_display, shown.xwindow);
        XSetWMProtocols(m_display, shown.xwindow, &m_deleteAtom, 1);
        // A window keeps the place the stand-in gave it, and a parent window stays under its children.
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(m_display, shown.xwindow, &hints);
        shown.editor = EditorOf(window);
        const Window owner = OwnerOf(window);
        BelongTo(shown.xwindow, owner);
        // A window that belongs to another, or a utility panel, is a dialog: it offers minimising and
        // maximising only when its style asks for them.
        const NSUInteger style = kStyleMask(window);
        if (!menu && (owner || (style & NSWindowStyleMaskUtilityWindow)))
        {
            Private::MarkAsDialog(m_display, shown.xwindow, (style & NSWindowStyleMaskMiniaturizable) != 0,
                                  (style & NSWindowStyleMaskResizable) != 0);
        }
        // No window asks to stay above all others, whatever its level: a host's own prompt (save before
        // quitting) must never come up beneath one of ours; a window that belongs to another stays above
        // that one alone. A modal window is modal for the one it belongs to (as it maps, if that one shows):
        // a window manager then hands it the focus whenever that window is activated.
        shown.modal = owner && !menu && window == ModalWindow();
        if (shown.modal)
        {
            MarkWithThisProcess(m_display, shown.xwindow, kModalBoxProperty);
        }
        if (id title = kWindowTitle(window))
        {
            if (const char* text = kUTF8String(title))
            {
                SetTitle(m_display, shown.xwindow, text);
            }
        }
    }
    return shown;
}

void CX11Presenter::Destroy(Presented& shown)
{
    if (shown.xwindow)
    {
        m_focus.GiveBack(m_display, shown.xwindow);
    }
    if (shown.xwindow && shown.xwindow == m_keyboard.box)
    {
        m_keyboard.box = 0;
    }
    if (shown.hostWindow)
    {
        m_firstBoxes.Closed(shown.editor);
        if (m_keyboard.chainOf == shown.editor)
        {
            m_keyboard.chainOf = nullptr;
        }
    }
    else if (shown.xwindow)
    {
        m_firstBoxes.WindowGone(shown.editor, shown.xwindow);
    }
    if (shown.input)
    {
        XDestroyIC(shown.input);
    }
    if (shown.gc)
    {
        XFreeGC(m_display, shown.gc);
    }
    if (shown.xwindow)
    {
        XDestroyWindow(m_display, shown.xwindow);
    }
    shown = Presented{};
}

bool CX11Presenter::Inside(int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

void CX11Presenter::Put(id window, const Presented& shown)
{
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (shown.xwindow && NSWindowGetPixels(window, &pixels, &width, &height) && pixels)
    {
        shown.format->Put(m_display, shown.xwindow, shown.gc, pixels, width, height);
    }
}

id CX11Presenter::ModalWindow()
{
    return objc_msgSend<id>(NSApp(), sel_registerName("modalWindow"));
}

void CX11Presenter::Watch()
{
    int fd = m_fd;
    for (;;)
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
        {
            continue;
        }
        std::unique_lock guard(m_lock);
        if (m_stopping || (fds[1].revents & POLLIN))
        {
            return;
        }
        if (fds[0].revents & (POLLHUP | POLLERR))
        {
            return;
        }
        m_drained = false;
        guard.unlock();
        CFRunLoopWakeUp(CFRunLoopGetMain());
        guard.lock();
        // The main loop reads what arrived; a short timeout keeps a busy loop from missing input.
        m_drainedSignal.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_drained; });
        if (m_stopping)
        {
            return;
        }
    }
}

} // namespace Private

namespace
{

using Private::CX11Presenter;

// The presenter goes when the process ends (the library that made it, its error handler installed, is never
// unloaded before), after the library's main thread, which may still be using it; the error handler stays,
// with no display of ours. It belongs to the process that opened it: a forked child shares the parent's
// connection, its stop pipe and its watcher's lock, and leaves them all alone (closing the connection would
// end the parent's). Main thread only.
struct PresenterHolder
{
    std::unique_ptr<CX11Presenter> presenter;
    unsigned long generation = 0;       // the process it was opened in (Private::ForkGeneration)
    bool tried = false;                 // whether this process tried to open one
    CX11Presenter* inherited = nullptr; // the parent process's, kept as it was, never destroyed

    // What the process inherited is forgotten, not closed.
    void ForgetInherited()
    {
        if (generation != Private::ForkGeneration())
        {
            if (presenter)
            {
                inherited = presenter.release();
            }
            generation = Private::ForkGeneration();
            tried = false;
        }
    }

    // A lost connection is closed, unless one of its calls is still on the stack (a menu tracked over an
    // editor, which ends when the editor closes): it then stays until a later try. Its windows are forgotten.
    void DropLost()
    {
        if (presenter && presenter->Lost() && !presenter->Busy())
        {
            presenter.reset();
            Private::ForgetOwnDisplay();
        }
    }

    ~PresenterHolder()
    {
        Private::EndOwnMainThread();
        ForgetInherited();
        if (presenter)
        {
            presenter.reset();
            Private::ForgetOwnDisplay();
        }
    }
};

PresenterHolder& Holder()
{
    static PresenterHolder holder;
    return holder;
}

std::unique_ptr<CX11Presenter>& PresenterSlot()
{
    Holder().ForgetInherited();
    return Holder().presenter;
}

// Opens the connection named by DISPLAY, or leaves the slot empty.
void OpenPresenter(std::unique_ptr<CX11Presenter>& slot)
{
    const char* name = std::getenv("DISPLAY");
    if (name && *name)
    {
        // Every window of ours is of a TrueColor visual, at whatever depth: a screen without one shows none.
        Display* display = XOpenDisplay(name);
        if (display && Private::HasTrueColorVisual(display))
        {
            Private::InstallXErrorHandler(display);
            slot = std::make_unique<CX11Presenter>(display);
        }
        else if (display)
        {
            XCloseDisplay(display);
        }
    }
}

// The presenter in use: opened on first use; none once its connection is lost (the windows then stay in
// memory), and the lost one closed as soon as none of its calls is under way.
CX11Presenter* X11Presenter()
{
    auto& slot = PresenterSlot();
    PresenterHolder& holder = Holder();
    if (!holder.tried)
    {
        holder.tried = true;
        OpenPresenter(slot);
    }
    holder.DropLost();
    return slot && !slot->Lost() ? slot.get() : nullptr;
}

// The presenter for a new window in a host's: a lost connection is closed and a new one opened, if the
// server (or another one of the same name) is there now.
CX11Presenter* ReopenedX11Presenter()
{
    auto& slot = PresenterSlot();
    PresenterHolder& holder = Holder();
    holder.DropLost();
    if (!slot)
    {
        holder.tried = true;
        OpenPresenter(slot);
    }
    return slot && !slot->Lost() ? slot.get() : nullptr;
}

} // namespace

namespace Private
{

IWindowPresenter* WindowPresenter()
{
    return X11Presenter();
}

} // namespace Private

id NSViewCreateInX11Window(unsigned long hostWindow)
{
    CX11Presenter* presenter = hostWindow ? ReopenedX11Presenter() : nullptr;
    return presenter && hostWindow ? presenter->Embed(hostWindow) : nullptr;
}

id NSWindowInX11Window(unsigned long hostWindow)
{
    CX11Presenter* presenter = PresenterSlot().get();
    return presenter && hostWindow ? presenter->WindowInHost(hostWindow) : nullptr;
}

NSX11InputHold::NSX11InputHold()
{
    if (CX11Presenter* presenter = X11Presenter())
    {
        presenter->HoldInput(true);
        m_held = true;
    }
}

NSX11InputHold::~NSX11InputHold()
{
    CX11Presenter* presenter = PresenterSlot().get();
    if (m_held && presenter)
    {
        presenter->HoldInput(false);
    }
}

int NSX11QueuedEvents()
{
    CX11Presenter* presenter = X11Presenter();
    return presenter ? presenter->QueuedEvents() : 0;
}

unsigned long NSMenuX11Window()
{
    return g_menuWindow.load();
}

unsigned long NSToolTipX11Window()
{
    CX11Presenter* presenter = X11Presenter();
    return presenter ? presenter->ToolTipWindow() : 0;
}

unsigned long NSWindowX11Window(id window)
{
    CX11Presenter* presenter = X11Presenter();
    return presenter ? presenter->XWindowOf(window) : 0;
}

} // namespace Cocoa
