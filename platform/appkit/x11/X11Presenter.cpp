#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/foundation/RunLoopInternals.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/appkit/x11/X11Internals.h"
#include "platform/appkit/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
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
#include <vector>

namespace Cocoa
{

namespace
{

using Private::IWindowPresenter;

const TMessage<NSRect(NSRect)> kContentRectForFrameRect("contentRectForFrameRect:");
const TMessage<NSRect(NSRect)> kFrameRectForContentRect("frameRectForContentRect:");
const TMessage<void(NSRect, BOOL)> kSetFrameDisplay("setFrame:display:");
const TMessage<NSInteger()> kLevel("level");
const TMessage<NSUInteger()> kStyleMask("styleMask");
const TMessage<id()> kParentWindow("parentWindow");
const TMessage<id()> kWindowTitle("title");
const TMessage<const char*()> kUTF8String("UTF8String");
const TMessage<void(id)> kOrderFrontMsg("orderFront:");
const TMessage<void()> kBecomeKey("makeKeyWindow");

// The menu being tracked; read by tests from other threads, so not the presenter's (made on first use).
std::atomic<unsigned long> g_menuWindow{0};

// How long a host's window the server does not know yet is looked for, and how often.
constexpr std::chrono::milliseconds kHostWindowWait{2000};
constexpr std::chrono::milliseconds kHostWindowPoll{10};

// Two presses of one button make a double click when this close in time (ms) and place (pixels).
constexpr Time kMultiClickTime = 400;
constexpr int kMultiClickDistance = 4;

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

// One X window per shown top-level window; a pipe and a thread wake the main loop when the X connection has
// something to read, so the loop sleeps in its own wait as before. A connection whose server went away is
// marked lost by Xlib's exit handler: its windows are forgotten and it makes no more X calls but the close.
class CX11Presenter final : public IWindowPresenter
{
    struct Presented
    {
        Window xwindow = 0;
        Window hostWindow = 0;      // the host's window it lives in, 0 for a top-level window
        Window hostTopLevel = 0;    // the host's top-level window that held it when last looked at
        unsigned long embedded = 0; // the order it was put in a host's window by (from 1), 0 for a top-level
        std::pair<int, int> size;   // the X window's size as last asked
        Private::CPixelFormat* format = nullptr; // the visual: the host window's, else the screen's
        GC gc = nullptr;
        XIC input = nullptr;                       // turns its key presses into text
        std::deque<std::pair<int, int>> requested; // sizes asked of the server and not yet confirmed
    };

public:
    explicit CX11Presenter(Display* display) : m_display(display)
    {
        XSetIOErrorExitHandler(m_display, &CX11Presenter::ConnectionLost, this);
        m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        m_tips = std::make_unique<Private::CToolTipTracker>(m_display);
        // Xlib's own input method composes text from the keyboard's symbols whatever the process's locale.
        m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
        m_fd = ConnectionNumber(m_display);
        if (pipe(m_stopPipe) == 0)
        {
            m_watcher = std::thread([this] { Watch(); });
        }
    }

    ~CX11Presenter() override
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

    void Shown(id window) override
    {
        Presented& shown = Ensure(window);
        if (shown.xwindow)
        {
            WatchHostTopLevel(shown);
            XMapRaised(m_display, shown.xwindow);
            XFlush(m_display);
        }
    }

    void Hidden(id window) override
    {
        auto it = m_windows.find(window);
        if (it != m_windows.end() && it->second.xwindow)
        {
            m_focus.GiveBack(m_display, it->second.xwindow);
            XUnmapWindow(m_display, it->second.xwindow);
            XFlush(m_display);
        }
    }

    void Drawn(id window) override
    {
        auto it = m_windows.find(window);
        if (it != m_windows.end())
        {
            Put(window, it->second);
        }
    }

    void Moved(id window) override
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

    void Gone(id window) override
    {
        m_tips->Forget(window);
        auto it = m_windows.find(window);
        if (it != m_windows.end())
        {
            Destroy(it->second);
            m_windows.erase(it);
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
    }

    void CursorSet(const char* name) override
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

    void Pump() override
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

    void ScreenSize(int* width, int* height) override
    {
        Screen* screen = DefaultScreenOfDisplay(m_display);
        *width = WidthOfScreen(screen);
        *height = HeightOfScreen(screen);
    }

    std::vector<NSInteger> TrackMenu(const Private::IMenuPicture& menu, int x, int y,
                                     const bool& cancelled) override
    {
        const CFrame frame(m_frames);
        // The events of the display are the menu's while it is up: no display pass of the loop below reads
        // them meanwhile, not even one for the modal run the menu itself counts as.
        const bool pumping = m_pumping;
        id outerModal = m_pumpingModal;
        m_pumping = true;
        m_pumpingModal = ModalWindow();
        std::vector<NSInteger> path = Private::TrackMenuOnScreen(
            m_display, *m_visuals.TopLevel(), menu, x, y, cancelled, g_menuWindow,
            [this](XEvent& event) { Handle(event); },
            [this]
            {
                {
                    std::lock_guard guard(m_lock);
                    m_drained = true;
                }
                m_drainedSignal.notify_all();
                // Work posted to the main thread (a host's calls, other editors' drawing) goes on while the
                // menu is up; a short pass notices the display's input soon.
                CFRunLoopRunInMode(NSEventTrackingRunLoopMode, 0.01, true);
            });
        m_pumping = pumping;
        m_pumpingModal = outerModal;
        XFlush(m_display);
        return path;
    }

    void RestartClicks() override { m_lastWindow = nullptr; }

    // A window inside the host's, of the host window's visual; nil when this connection cannot find the
    // host's window (a bad id, one destroyed, one the host has not sent to the server yet and does not send
    // soon), or cannot make a window in it.
    id Embed(unsigned long hostWindow)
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

    // The window put in the host's window last: an editor's window closed there before may live on a while
    // (something still holds it), and is not the one a host's call for that window means.
    id WindowInHost(unsigned long hostWindow) const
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

    unsigned long ToolTipWindow() const { return m_tips ? m_tips->Shown() : 0; }

    int QueuedEvents() { return XEventsQueued(m_display, QueuedAfterReading); }

    void HoldInput(bool hold)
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

    unsigned long XWindowOf(id window) const
    {
        auto it = m_windows.find(window);
        return it == m_windows.end() ? 0 : it->second.xwindow;
    }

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
    static void ConnectionLost(Display* display, void* presenter)
    {
        XUnlockDisplay(display);
        static_cast<CX11Presenter*>(presenter)->m_lost.store(true, std::memory_order_release);
    }

    // The host's window as this connection sees it. A host may make its window on its own connection and
    // call before that connection sent it to the server: the window is looked for again for a short while
    // before it counts as missing. A window the server knows is found at once.
    bool AwaitHostWindow(Window hostWindow, XWindowAttributes* attributes)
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

    // The top-level X window a window of ours stays above: its parent's, or, for a window inside a host's
    // window (or one of its windows), the host's top-level window that holds it. A window without a parent
    // (an alert, a panel, the value entry) belongs to the editor the main thread works for.
    Window OwnerOf(id window)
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

    // The host's top-level window that holds the X window: the ancestor a window manager manages (it carries
    // WM_STATE), or without a window manager the ancestor that is a child of the root window.
    Window TopLevelOf(Window xwindow)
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

    bool HasWMState(Window xwindow)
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

    // A top-level window of ours is placed fully on the screen when it fits (its top-left corner first when
    // it does not).
    void KeepOnScreen(int* x, int* y, int width, int height)
    {
        int screenWidth = 0;
        int screenHeight = 0;
        ScreenSize(&screenWidth, &screenHeight);
        *x = std::max(0, std::min(*x, screenWidth - width));
        *y = std::max(0, std::min(*y, screenHeight - height));
    }

    // Where the window's content goes on the X screen (top-left origin).
    void Place(id window, int* x, int* y, int* width, int* height)
    {
        NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
        bool visible = false;
        Private::WindowPresentState(window, width, height, &visible);
        *x = static_cast<int>(content.origin.x);
        *y = static_cast<int>(kScreenHeight - (content.origin.y + content.size.height));
        *width = std::max(*width, 1);
        *height = std::max(*height, 1);
    }

    Presented& Ensure(id window)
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
                                KeyReleaseMask | FocusChangeMask;
        attributes.background_pixel = shown.format->Pixel(0, 0, 0);
        bool menu = kLevel(window) >= NSPopUpMenuWindowLevel && kLevel(window) < NSScreenSaverWindowLevel;
        attributes.override_redirect = menu ? True : False;
        shown.xwindow =
            shown.format->CreateWindow(m_display, parent, x, y, width, height,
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
            const Window owner = OwnerOf(window);
            if (owner)
            {
                XSetTransientForHint(m_display, shown.xwindow, owner);
            }
            // A window that belongs to another, or a utility panel, is a dialog: it offers minimising and
            // maximising only when its style asks for them.
            const NSUInteger style = kStyleMask(window);
            if (!menu && (owner || (style & NSWindowStyleMaskUtilityWindow)))
            {
                Private::MarkAsDialog(m_display, shown.xwindow,
                                      (style & NSWindowStyleMaskMiniaturizable) != 0,
                                      (style & NSWindowStyleMaskResizable) != 0);
            }
            // Floating and screen-saver windows stay above the others. A modal window is modal for the one it
            // belongs to: a window manager then hands it the focus whenever that window is activated, such as
            // a host's plug-in window shown only after the editor in it opened an alert.
            std::vector<Atom> states;
            if (kLevel(window) >= NSFloatingWindowLevel && !menu)
            {
                states.push_back(XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False));
            }
            if (owner && !menu && window == ModalWindow())
            {
                states.push_back(XInternAtom(m_display, "_NET_WM_STATE_MODAL", False));
            }
            if (!states.empty())
            {
                XChangeProperty(m_display, shown.xwindow, XInternAtom(m_display, "_NET_WM_STATE", False),
                                XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(states.data()),
                                static_cast<int>(states.size()));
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

    void Destroy(Presented& shown)
    {
        if (shown.xwindow)
        {
            m_focus.GiveBack(m_display, shown.xwindow);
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

    static bool Inside(int x, int y, int width, int height)
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }

    void Put(id window, const Presented& shown)
    {
        const uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        if (shown.xwindow && NSWindowGetPixels(window, &pixels, &width, &height) && pixels)
        {
            shown.format->Put(m_display, shown.xwindow, shown.gc, pixels, width, height);
        }
    }

    static id ModalWindow() { return objc_msgSend<id>(NSApp(), sel_registerName("modalWindow")); }

    // While a modal window runs, the others do not become key.
    static bool BlockedByModal(id window)
    {
        id modal = ModalWindow();
        return modal && modal != window;
    }

    // Whether one of our windows holds the X keyboard focus.
    bool OwnsInputFocus() const
    {
        Window current = 0;
        int revert = 0;
        XGetInputFocus(m_display, &current, &revert);
        return current != 0 && WindowFor(current) != nullptr;
    }

    id WindowFor(Window xwindow) const
    {
        for (const auto& [window, shown] : m_windows)
        {
            if (shown.xwindow == xwindow)
            {
                return window;
            }
        }
        return nullptr;
    }

    // A pixel of the content area becomes the base point the toolkit's row rule turns back into it.
    NSPoint BasePoint(id window, int column, int row)
    {
        int width = 0;
        int height = 0;
        bool visible = false;
        Private::WindowPresentState(window, &width, &height, &visible);
        NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
        NSEventSetMouseLocation(NSPoint{content.origin.x + column, content.origin.y + height - 1 - row});
        return NSPoint{static_cast<CGFloat>(column), static_cast<CGFloat>(height - 1 - row)};
    }

    void Send(id event)
    {
        objc_msgSend<void, id>(NSApp(), sel_registerName("sendEvent:"), event);
        Release(event);
    }

    void Handle(XEvent& event)
    {
        // The keyboard changed (another layout, a key remapped): keys are read with the new one.
        if (event.type == MappingNotify)
        {
            XRefreshKeyboardMapping(&event.xmapping);
            return;
        }
        id window = WindowFor(event.xany.window);
        if (!window)
        {
            if (event.type == MapNotify)
            {
                HostTopLevelShown(event.xmap.window);
            }
            else if (event.type == ReparentNotify)
            {
                HostWindowMoved(event.xreparent);
            }
            else if (event.type == FocusIn)
            {
                HostTopLevelFocused(event.xfocus);
            }
            return;
        }
        switch (event.type)
        {
        case Expose:
            if (event.xexpose.count == 0)
            {
                Put(window, m_windows[window]);
            }
            break;
        case ConfigureNotify:
        {
            // The answers to our own resizes come back in order and are not news; a size nobody here asked
            // for is the user's (or the window manager's), and outdates the ones still on their way.
            auto& shown = m_windows[window];
            std::pair<int, int> size{event.xconfigure.width, event.xconfigure.height};
            auto mine = std::find(shown.requested.begin(), shown.requested.end(), size);
            if (mine != shown.requested.end())
            {
                shown.requested.erase(shown.requested.begin(), mine + 1);
            }
            else if (!shown.hostWindow)
            {
                shown.requested.clear();
                Resize(window, size.first, size.second);
            }
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteAtom)
            {
                objc_msgSend<void>(window, sel_registerName("close"));
            }
            break;
        case ButtonPress:
        case ButtonRelease:
            m_tips->Hide();
            if (event.type == ButtonPress && m_windows[window].hostWindow)
            {
                // A click in the editor takes the keyboard from the host, so keys reach its controls.
                m_focus.Take(m_display, event.xany.window);
                WatchHostTopLevel(m_windows[window]);
            }
            if (event.type == ButtonPress)
            {
                RaiseModalOver(window);
            }
            FollowHostPlace(window, event.xbutton.x_root - event.xbutton.x,
                            event.xbutton.y_root - event.xbutton.y);
            Button(window, event.xbutton);
            break;
        case MotionNotify:
        {
            FollowHostPlace(window, event.xmotion.x_root - event.xmotion.x,
                            event.xmotion.y_root - event.xmotion.y);
            NSEventType type = NSEventTypeMouseMoved;
            if (event.xmotion.state & Button1Mask)
            {
                type = NSEventTypeLeftMouseDragged;
            }
            else if (event.xmotion.state & Button3Mask)
            {
                type = NSEventTypeRightMouseDragged;
            }
            else if (event.xmotion.state & Button2Mask)
            {
                type = NSEventTypeOtherMouseDragged;
            }
            const NSPoint base = BasePoint(window, event.xmotion.x, event.xmotion.y);
            Send(NSEventCreateMouse(type, base, Private::ModifierFlagsOf(event.xmotion.state), 0, window));
            if (type == NSEventTypeMouseMoved && m_tips)
            {
                m_tips->Moved(window, base, event.xmotion.x_root, event.xmotion.y_root,
                              *m_visuals.TopLevel());
            }
            break;
        }
        case EnterNotify:
            m_mouseWindow = window;
            // An editor inside the host's window is part of the window the user works in, as a view in the
            // key window is: with no window of ours holding the keyboard, it is key while the pointer is over
            // it, so the control under the pointer takes the wheel.
            if (m_windows[window].hostWindow && !OwnsInputFocus() && !BlockedByModal(window))
            {
                kBecomeKey(window);
            }
            Send(NSEventCreateMouse(NSEventTypeMouseMoved,
                                    BasePoint(window, event.xcrossing.x, event.xcrossing.y),
                                    Private::ModifierFlagsOf(event.xcrossing.state), 0, window));
            break;
        case LeaveNotify:
            m_mouseWindow = nullptr;
            m_tips->Hide();
            Send(NSEventCreateMouse(NSEventTypeMouseExited, NSPoint{-1, -1},
                                    Private::ModifierFlagsOf(event.xcrossing.state), 0, window));
            if (m_windows[window].hostWindow && !OwnsInputFocus() && event.xcrossing.detail != NotifyInferior)
            {
                Private::WindowResignKey(window);
            }
            break;
        case KeyPress:
        case KeyRelease:
        {
            m_tips->Hide();
            if (Private::IsModifierKeyAlone(XLookupKeysym(&event.xkey, 0)))
            {
                Send(NSEventCreateKey(NSEventTypeFlagsChanged, "", "",
                                      Private::ModifierFlagsAfter(event.xkey),
                                      static_cast<unsigned short>(event.xkey.keycode), window));
                break;
            }
            XIC input = m_windows[window].input;
            std::string text = Private::KeyText(event.xkey, input);
            XKeyEvent plain = event.xkey;
            plain.state &= ~static_cast<unsigned>(ControlMask | Mod1Mask | Mod4Mask);
            std::string ignoring = Private::KeyText(plain, input);
            Send(NSEventCreateKey(event.type == KeyPress ? NSEventTypeKeyDown : NSEventTypeKeyUp,
                                  text.c_str(), ignoring.c_str(), Private::ModifierFlagsOf(event.xkey.state),
                                  static_cast<unsigned short>(event.xkey.keycode), window));
            break;
        }
        case FocusIn:
            // A focus change that a later one already overtook makes no window key, nor does one while a
            // modal window runs. An editor inside a host's window is made key by its own clicks as they are
            // handled, so the focus following such a click is old news (a dialog the click opened may be key
            // by now).
            if (!m_windows[window].hostWindow && Private::HasInputFocus(m_display, event.xany.window) &&
                !BlockedByModal(window))
            {
                kBecomeKey(window);
            }
            break;
        case MapNotify:
            RaiseModalOver(window);
            // A window of our own made key (a dialog, an alert, a file panel) takes the keyboard as it shows.
            if (!m_windows[window].hostWindow &&
                (objc_msgSend<BOOL>(window, sel_registerName("isKeyWindow")) || window == ModalWindow()))
            {
                m_focus.Take(m_display, event.xany.window);
            }
            break;
        case FocusOut:
            // A grab (a menu being tracked) takes the keyboard for a while without the window losing it. The
            // window under the pointer hears of the focus moving between other windows (the host's own)
            // without ever having had it.
            if (event.xfocus.mode != NotifyGrab && event.xfocus.detail != NotifyInferior &&
                event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyPointerRoot &&
                event.xfocus.detail != NotifyDetailNone)
            {
                Private::WindowResignKey(window);
            }
            break;
        default:
            break;
        }
    }

    // The host's top-level window that holds the window inside it is watched for being shown again; one that
    // the host moved the window to replaces the one before.
    void WatchHostTopLevel(Presented& shown)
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

    // The host put its window that holds an editor inside another one (a host embeds the window it opened
    // the editor in, as a socket takes in its plug, often after boxes of the open already show): the editor
    // belongs to the top-level window holding it now, and so do our windows that belonged to the one before.
    // A window manager framing the window changes nothing: the window stays the top-level the manager keeps.
    void HostWindowMoved(const XReparentEvent& moved)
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
                if (!ours.hostWindow && ours.xwindow &&
                    XGetTransientForHint(m_display, ours.xwindow, &owner) && owner == before)
                {
                    XSetTransientForHint(m_display, ours.xwindow, shown.hostTopLevel);
                }
            }
        }
        XFlush(m_display);
    }

    // Whether the window's new parent is a window manager's frame: a child of the root on a screen that a
    // window manager manages (it owns the screen's WM_Sn selection).
    bool FramedByManager(const XReparentEvent& moved)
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

    void HostTopLevelShown(Window top)
    {
        for (const auto& [window, shown] : m_windows)
        {
            if (shown.hostTopLevel == top)
            {
                RaiseModalOver(window);
            }
        }
    }

    // The host's top-level window that holds an editor took the keyboard while a modal window of ours belongs
    // to it (a host activates its plug-in window once the editor in it opened, after the editor's first box
    // came up): the modal window takes it back, so that Return and Escape reach the box the user sees. Focus
    // moved by a grab (a menu of the host's) is left alone.
    void HostTopLevelFocused(const XFocusChangeEvent& focus)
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

    // A window that a modal run blocks, shown again or clicked, brings the modal window back above it, and
    // above the host's top-level window that holds it now, so the user sees what holds the input.
    void RaiseModalOver(id window)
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

    void Resize(id window, int width, int height)
    {
        int oldWidth = 0;
        int oldHeight = 0;
        bool visible = false;
        Private::WindowPresentState(window, &oldWidth, &oldHeight, &visible);
        if (width == oldWidth && height == oldHeight)
        {
            return;
        }
        // The top edge stays put, as when the user drags the bottom corner.
        NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
        content.origin.y += content.size.height - height;
        content.size = NSSize{static_cast<CGFloat>(width), static_cast<CGFloat>(height)};
        kSetFrameDisplay(window, kFrameRectForContentRect(window, content), YES);
    }

    // A window inside a host's goes where the host puts its own window: its frame, from which menus and
    // panels are placed on the screen, follows the place each pointer event reports (rows from the top).
    void FollowHostPlace(id window, int x, int y)
    {
        if (!m_windows[window].hostWindow)
        {
            return;
        }
        NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
        const NSPoint origin{static_cast<CGFloat>(x), kScreenHeight - (y + content.size.height)};
        if (content.origin.x == origin.x && content.origin.y == origin.y)
        {
            return;
        }
        content.origin = origin;
        kSetFrameDisplay(window, kFrameRectForContentRect(window, content), NO);
    }

    void Button(id window, const XButtonEvent& button)
    {
        bool press = button.type == ButtonPress;
        NSPoint base = BasePoint(window, button.x, button.y);
        NSUInteger flags = Private::ModifierFlagsOf(button.state);
        // Buttons 4 and 5 are the wheel: one step up or down per press.
        if (button.button == 4 || button.button == 5)
        {
            if (press)
            {
                Send(NSEventCreateScrollWheel(base, button.button == 4 ? 1 : -1, flags, window));
            }
            return;
        }
        if (button.button > 5)
        {
            return;
        }
        if (press)
        {
            bool again = button.button == m_lastButton && button.time - m_lastPressTime <= kMultiClickTime &&
                         std::abs(button.x - m_lastX) <= kMultiClickDistance &&
                         std::abs(button.y - m_lastY) <= kMultiClickDistance && window == m_lastWindow;
            m_clicks = again ? m_clicks + 1 : 1;
            m_lastButton = button.button;
            m_lastPressTime = button.time;
            m_lastX = button.x;
            m_lastY = button.y;
            m_lastWindow = window;
        }
        NSEventType type = 0;
        switch (button.button)
        {
        case 1:
            type = press ? NSEventTypeLeftMouseDown : NSEventTypeLeftMouseUp;
            break;
        case 3:
            type = press ? NSEventTypeRightMouseDown : NSEventTypeRightMouseUp;
            break;
        default:
            type = press ? NSEventTypeOtherMouseDown : NSEventTypeOtherMouseUp;
            break;
        }
        Send(NSEventCreateMouse(type, base, flags, m_clicks, window));
    }

    // Waits for the connection to have input, wakes the main loop, and waits for it to have read it all.
    void Watch()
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

// The presenter goes when the process ends (the library that made it, its error handler installed, is never
// unloaded before), after the library's main thread, which may still be using it; the error handler goes
// with it. It belongs to the process that opened it: a forked child shares the parent's connection, its
// stop pipe and its watcher's lock, and leaves them all alone (closing the connection would end the
// parent's). Main thread only.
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
            Private::RestoreXErrorHandler();
        }
    }

    ~PresenterHolder()
    {
        Private::EndOwnMainThread();
        ForgetInherited();
        if (presenter)
        {
            presenter.reset();
            Private::RestoreXErrorHandler();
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
