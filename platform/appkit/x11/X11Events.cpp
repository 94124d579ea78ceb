#include "platform/appkit/x11/X11Presenter.h"

#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

// The presenter's reading of X events: pointer, keys, focus and sizes turned into the toolkit's events.

namespace Cocoa::Private
{

namespace
{

const TMessage<NSRect(NSRect)> kFrameRectForContentRect("frameRectForContentRect:");
const TMessage<void(NSRect, BOOL)> kSetFrameDisplay("setFrame:display:");
const TMessage<void()> kBecomeKey("makeKeyWindow");

// Two presses of one button make a double click when this close in time (ms) and place (pixels).
constexpr Time kMultiClickTime = 400;
constexpr int kMultiClickDistance = 4;

// The buttons whose press the pointer's grab follows until their release (the wheel's are over at once).
constexpr unsigned kHeldButtons = Button1Mask | Button2Mask | Button3Mask;

// Buttons 4 to 7 are the wheel's notches, up, down and sideways.
bool IsWheelButton(unsigned button)
{
    return button >= 4 && button <= 7;
}

// Whether a held key is let go for the user when its window loses the keyboard: not a modifier, nor a key
// that activates a button on its release (Return, Enter, space), whose release let go would act for a user
// who never finished the press.
bool HeldKeyToLetGo(KeySym keysym)
{
    return !Private::IsModifierKeyAlone(keysym) && keysym != XK_Return && keysym != XK_KP_Enter &&
           keysym != XK_space;
}

} // namespace

bool CX11Presenter::BlockedByModal(id window)
{
    id modal = ModalWindow();
    return modal && modal != window;
}

bool CX11Presenter::OwnsInputFocus() const
{
    Window current = 0;
    int revert = 0;
    XGetInputFocus(m_display, &current, &revert);
    return current != 0 && WindowFor(current) != nullptr;
}

id CX11Presenter::WindowFor(Window xwindow) const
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

NSPoint CX11Presenter::BasePoint(id window, int column, int row)
{
    int width = 0;
    int height = 0;
    bool visible = false;
    Private::WindowPresentState(window, &width, &height, &visible);
    NSRect content = kContentRectForFrameRect(window, Private::kFrame(window));
    NSEventSetMouseLocation(NSPoint{content.origin.x + column, content.origin.y + height - 1 - row});
    return NSPoint{static_cast<CGFloat>(column), static_cast<CGFloat>(height - 1 - row)};
}

void CX11Presenter::Send(id event)
{
    objc_msgSend<void, id>(NSApp(), sel_registerName("sendEvent:"), event);
    Release(event);
}

void CX11Presenter::Handle(XEvent& event)
{
    // The keyboard changed (another layout, a key remapped): keys are read with the new one.
    if (event.type == MappingNotify)
    {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (event.type == GenericEvent)
    {
        NoteRawInput(event);
        return;
    }
    // Follows each EnterNotify and FocusIn of a window of ours, with the keyboard's state then.
    if (event.type == KeymapNotify)
    {
        ForgetReleasedKeys(event.xkeymap);
        return;
    }
    id window = WindowFor(event.xany.window);
    if (!window)
    {
        if (event.type == MapNotify)
        {
            FollowHostShowing();
            HostTopLevelShown(event.xmap.window);
        }
        else if (event.type == UnmapNotify)
        {
            FollowHostShowing();
        }
        else if (event.type == ReparentNotify)
        {
            HostWindowMoved(event.xreparent);
        }
        else if (event.type == DestroyNotify &&
                 std::any_of(m_windows.begin(), m_windows.end(),
                             [&](const auto& shown)
                             { return shown.second.hostTopLevel == event.xdestroywindow.window; }))
        {
            WatchHostWindows();
        }
        else if (event.type == FocusIn)
        {
            HostTopLevelFocused(event.xfocus);
        }
        else if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(m_display))
        {
            RootPropertyChanged(event.xproperty);
        }
        else if (event.type == PropertyNotify)
        {
            HostPropertyChanged(event.xproperty);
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
        TakeKeyboardOnShowing(window);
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
    case DestroyNotify:
        // The host destroyed the window that held the editor, the editor's own with it.
        if (m_windows[window].hostWindow && event.xdestroywindow.window == event.xany.window)
        {
            EndEditorWindows(window);
        }
        break;
    case PropertyNotify:
        if (event.xproperty.atom == XInternAtom(m_display, "WM_STATE", False))
        {
            ManagerStateChanged(window, false);
        }
        else if (event.xproperty.atom == XInternAtom(m_display, Private::kMapStampProperty, False))
        {
            m_windows[window].mapStamp = event.xproperty.time;
        }
        else if (event.xproperty.atom == XInternAtom(m_display, "_NET_WM_STATE", False))
        {
            KeepModalMark(m_windows[window]);
        }
        break;
    case ReparentNotify:
        // The host moved the editor's window into another of its windows.
        if (m_windows[window].hostWindow && event.xreparent.window == event.xany.window)
        {
            m_windows[window].holder = event.xreparent.parent;
            WatchHostWindows();
        }
        else if (!m_windows[window].hostWindow && event.xreparent.window == event.xany.window &&
                 event.xreparent.parent == DefaultRootWindow(m_display))
        {
            ManagerStateChanged(window, true);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        m_tips->Hide();
        if (event.type == ButtonPress)
        {
            UserActed(m_windows[window], event.xbutton.time);
        }
        if (event.type == ButtonPress && !IsWheelButton(event.xbutton.button) && !ModalOver(window) &&
            (m_windows[window].hostWindow || !ManagedScreen()))
        {
            // A click in the editor takes the keyboard from the host, so keys reach its controls; those
            // they do not use go on to the host's window. Where no window manager gives a window clicked the
            // keyboard, a click on a box or dialog of ours takes it too. A wheel notch is no click: the
            // control under the pointer takes it without the keyboard, which stays where it is (with the
            // value entry a double click just opened, on its way to the screen).
            m_focus.Take(m_display, event.xany.window);
        }
        if (event.type == ButtonPress)
        {
            // A click on a window that a modal window is over brings that one forward with the keyboard.
            RaiseModalOver(window, true);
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
            m_tips->Moved(window, base, event.xmotion.x_root, event.xmotion.y_root, *m_visuals.TopLevel());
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
            // The keys reached the editor only through the pointer (the host's window or PointerRoot has the
            // keyboard): from here on their releases go to the window the pointer is over, so a key held is
            // let go here, as when a window loses the keyboard.
            HeldCutShort(window, false, true);
            Private::WindowResignKey(window);
        }
        // The grab ended without a release (the window went away under the pointer: hidden, destroyed).
        if (window == m_pressedIn &&
            (event.xcrossing.mode == NotifyUngrab || !Viewable(m_display, event.xany.window)))
        {
            HeldCutShort(window, true, false, Private::ModifierFlagsOf(event.xcrossing.state));
        }
        break;
    case UnmapNotify:
        // An unmapped window (the host took it out, or moved it into another window) loses the pointer's
        // grab and the keyboard: the release of a press in it goes elsewhere.
        HeldCutShort(window, true, true);
        m_windows[window].mapStamp = CurrentTime;
        if (m_windows[window].hostWindow)
        {
            FollowHostShowing();
        }
        else
        {
            IconifiedByManager(window);
        }
        break;
    case KeyPress:
    case KeyRelease:
    {
        // A key held down is one press: the releases of its auto-repeat are none.
        if (event.type == KeyRelease && m_repeatReleases && RepeatFollows(event.xkey))
        {
            break;
        }
        m_tips->Hide();
        if (event.type == KeyPress)
        {
            UserActed(m_windows[window], event.xkey.time);
        }
        Key(window, event.xkey);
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
        if (event.xfocus.mode == NotifyNormal && m_firstBoxes.IsFirstBox(event.xany.window))
        {
            FirstBoxFocused(window);
        }
        // Given the keyboard while another of the libraries' windows covers it (the window manager gave it
        // to a box that the host's window brought back beneath another box), it comes above: no change of
        // its visibility tells of that.
        if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyPointer)
        {
            KeepKeyboardOnTop(window);
        }
        break;
    case VisibilityNotify:
        if (event.xvisibility.state != VisibilityUnobscured)
        {
            KeepKeyboardOnTop(window);
        }
        break;
    case MapNotify:
    {
        // The time we asked for it to show, if we did; the window manager may show it of its own.
        const Time asked = std::exchange(m_windows[window].mapStamp, CurrentTime);
        m_windows[window].mapPending = false;
        // A modal window back with the host's window comes on top with the keyboard, whatever runs over it.
        const bool back =
            m_windows[window].showing == EShowing::BackWithHost && Private::RunsModalSession(window);
        if (m_windows[window].showing == EShowing::BackWithHost)
        {
            m_windows[window].showing = EShowing::Shown;
        }
        if (m_windows[window].hostWindow)
        {
            FollowHostShowing();
        }
        else
        {
            StackAboveOurOwn(event.xany.window);
        }
        RaiseModalOver(window);
        // A window of our own made key (a dialog, an alert, a file panel) takes the keyboard as it shows,
        // unless a window manager gave it the keyboard already and the user moved it on since (a click on
        // another window before this showing was handled): the user's later choice stands. Only the queue
        // read so far tells of such a move; one on its way yet, or made while the keyboard is being taken,
        // is the server's to weigh: the take carries the time the window was asked to show, and the server
        // drops it when the keyboard moved after that time, to the window itself too (the manager gave it).
        // That is for a move to a window of the user's choice: where another of the plug-ins' windows has the
        // keyboard (a first box of the other library's or of ours took it meanwhile, or the manager gave it
        // to the window that holds an editor), the window takes it as it shows whatever happened since, unless
        // it had the keyboard since it showed: a showing read late (the main thread was busy) is old news once
        // the manager gave the window the keyboard and the keyboard went on to another box after it. Not so
        // for a box back with its host's window: the host showing it is the user turning to it, and the other
        // box the keyboard went on to (a first box keeping it from the host's window) is no choice of theirs.
        if (!m_windows[window].hostWindow &&
            (objc_msgSend<BOOL>(window, sel_registerName("isKeyWindow")) || window == ModalWindow() || back))
        {
            // Asked first: its round trip brings every focus change the server made so far into the queue,
            // which the look for the window's loss below reads through.
            const Time since = KeyboardWithAnotherPluginWindow(event.xany.window) ? CurrentTime : asked;
            if (back || !Private::LostInputFocusSince(m_display, event.xany.window))
            {
                // A window manager may map the window inside its frame before the frame: the server gives no
                // keyboard to a window that does not show, so it is taken again as the window shows (it is
                // exposed), unless it moved on meanwhile.
                Presented& shown = m_windows[window];
                shown.keyboardOnShowing = !Viewable(m_display, event.xany.window);
                if (shown.keyboardOnShowing)
                {
                    int revert = 0;
                    XGetInputFocus(m_display, &shown.keyboardWasWith, &revert);
                }
                if (back)
                {
                    KeepKeyboardBack(event.xany.window);
                }
                m_focus.Take(m_display, event.xany.window, since);
            }
            // The first box after an open keeps the keyboard from the host's plug-in windows until the user
            // acts; the root tells from now on of the window a window manager activates and of the user's
            // presses.
            if (window == ModalWindow() && m_firstBoxes.Shown(m_windows[window].editor, event.xany.window))
            {
                const long mark = 1;
                XChangeProperty(m_display, event.xany.window,
                                XInternAtom(m_display, kFirstBoxProperty, False), XA_CARDINAL, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&mark), 1);
                WatchHostWindows();
            }
        }
        break;
    }
    case FocusOut:
        // The window had the keyboard (or the pointer in it did) and lost it, to a grab too: the keys held
        // there are released elsewhere.
        if (event.xfocus.detail == NotifyAncestor || event.xfocus.detail == NotifyInferior ||
            event.xfocus.detail == NotifyNonlinear || event.xfocus.detail == NotifyPointer)
        {
            HeldCutShort(window, false, true);
        }
        // A grab (a menu being tracked) takes the keyboard for a while without the window losing it. The
        // window under the pointer hears of the focus moving between other windows (the host's own)
        // without ever having had it.
        if (event.xfocus.mode != NotifyGrab && event.xfocus.detail != NotifyInferior &&
            event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyPointerRoot &&
            event.xfocus.detail != NotifyDetailNone)
        {
            Private::WindowResignKey(window);
            if (m_firstBoxes.IsFirstBox(event.xany.window) && event.xfocus.mode != NotifyUngrab)
            {
                TakeBackFirstBox();
            }
            if (event.xany.window == m_keyboard.box && event.xfocus.mode != NotifyUngrab)
            {
                KeepHandedKeyboard();
            }
        }
        break;
    default:
        break;
    }
}

void CX11Presenter::TakeKeyboardOnShowing(id window)
{
    Presented& shown = m_windows[window];
    if (!shown.keyboardOnShowing || !shown.Asked() || !Viewable(m_display, shown.xwindow))
    {
        return;
    }
    shown.keyboardOnShowing = false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // Only from the editor's own windows (the value entry over its knob): a host's window that has it now
    // may be the user's choice since, which the server cannot tell apart from where it was.
    const id with = WindowFor(focus);
    if (focus == shown.keyboardWasWith && with && m_windows[with].editor == shown.editor)
    {
        m_focus.Take(m_display, shown.xwindow);
    }
}

void CX11Presenter::UserActed(const Presented& shown, Time time)
{
    if (!shown.hostWindow)
    {
        Announce(&time);
    }
    // A press in a box or dialog answers its own editor's first box alone; one in an editor's window is the
    // user's turning to that window, after which no box is the first any more.
    const bool firstBoxes = m_firstBoxes.Any();
    m_firstBoxes.UserActed(shown.hostWindow ? nullptr : shown.editor);
    if (firstBoxes != m_firstBoxes.Any())
    {
        WatchHostWindows();
    }
}

void CX11Presenter::PassKeyToHost(const Presented& shown, const XKeyEvent& key)
{
    // The key goes where the server would have reported it had the editor's window not had the keyboard: to
    // the nearest window, from the one holding the editor up to its top-level, on which the host selected
    // keys. The server's own propagation of a sent event cannot serve: it never reaches an ancestor of the
    // window with the focus, and the editor's window has it.
    const long mask = key.type == KeyPress ? KeyPressMask : KeyReleaseMask;
    Window below = shown.xwindow;
    for (const Window xwindow : PathToTopLevel(shown.holder))
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display, xwindow, &attributes) && (attributes.all_event_masks & mask) != 0)
        {
            XEvent passed{};
            passed.xkey = key;
            passed.xkey.window = xwindow;
            passed.xkey.subwindow = below;
            Window child = 0;
            XTranslateCoordinates(m_display, key.window, xwindow, key.x, key.y, &passed.xkey.x, &passed.xkey.y,
                                  &child);
            XSendEvent(m_display, xwindow, False, mask, &passed);
            XFlush(m_display);
            return;
        }
        below = xwindow;
    }
}

void CX11Presenter::Resize(id window, int width, int height)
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

void CX11Presenter::FollowHostPlace(id window, int x, int y)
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

void CX11Presenter::Button(id window, const XButtonEvent& button)
{
    bool press = button.type == ButtonPress;
    if (button.button >= 1 && button.button <= 3)
    {
        // The buttons held once this one went down or up: the state tells those held before it.
        const unsigned self = Button1Mask << (button.button - 1);
        const unsigned before = button.state & kHeldButtons;
        m_pressedButtons = press ? before | self : before & ~self;
        m_pressedIn = m_pressedButtons != 0 ? window : nullptr;
    }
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

void CX11Presenter::Key(id window, XKeyEvent& key)
{
    // A key is held from its press to its release, wherever the keyboard goes meanwhile; a press meanwhile
    // is its auto-repeat, which the controls tell from a press of their own.
    bool repeat = false;
    bool editors = false; // held, and its press was the editor's
    bool letGo = false;   // held, and let go where it was held: the controls heard its release
    if (!Private::IsModifierKeyAlone(XLookupKeysym(&key, 0)))
    {
        const auto held =
            std::find_if(m_heldKeys.begin(), m_heldKeys.end(),
                         [&](const SHeldKey& each) { return each.press.keycode == key.keycode; });
        if (held != m_heldKeys.end())
        {
            repeat = key.type == KeyPress;
            editors = held->taken;
            letGo = held->window == nullptr;
            m_heldKeys.erase(held);
        }
        if (key.type == KeyPress)
        {
            // A press counts as taken until its answer comes: a box it opens reads its repeats and its
            // release meanwhile.
            m_heldKeys.push_back({letGo ? nullptr : window, key, repeat ? editors : true});
        }
    }
    bool unused = !editors;
    if (!letGo)
    {
        // Keys sent from within this one's handling (a dialog it opened) keep their own answer.
        bool& answer = Private::HostedKeyUnused();
        const bool outer = std::exchange(answer, false);
        Send(KeyEvent(window, key, repeat));
        unused = std::exchange(answer, outer) && !editors;
        if (unused && key.type == KeyPress && !repeat)
        {
            for (SHeldKey& held : m_heldKeys)
            {
                if (held.press.keycode == key.keycode && held.press.time == key.time &&
                    held.press.serial == key.serial)
                {
                    held.taken = false;
                }
            }
        }
    }
    // The repeats and the release of a key the editor took are the editor's, though no control takes them
    // (the keyboard moved on to another control or window). A key the host itself sent here (it forwards
    // keys to the window with the focus) never goes back to it: the two would pass it to each other for ever.
    if (unused && !key.send_event)
    {
        auto shown = m_windows.find(window);
        if (shown != m_windows.end() && shown->second.hostWindow)
        {
            PassKeyToHost(shown->second, key);
        }
    }
}

id CX11Presenter::KeyEvent(id window, XKeyEvent& key, bool repeat)
{
    if (Private::IsModifierKeyAlone(XLookupKeysym(&key, 0)))
    {
        return NSEventCreateKey(NSEventTypeFlagsChanged, "", "", Private::ModifierFlagsAfter(key),
                                static_cast<unsigned short>(key.keycode), window);
    }
    XIC input = m_windows[window].input;
    std::string text = Private::KeyText(key, input);
    XKeyEvent plain = key;
    plain.state &= ~static_cast<unsigned>(ControlMask | Mod1Mask | Mod4Mask);
    std::string ignoring = Private::KeyText(plain, input);
    return NSEventCreateKey(key.type == KeyPress ? NSEventTypeKeyDown : NSEventTypeKeyUp, text.c_str(),
                            ignoring.c_str(), Private::ModifierFlagsOf(key.state),
                            static_cast<unsigned short>(key.keycode), window, repeat);
}

void CX11Presenter::HeldCutShort(id window, bool buttons, bool keys, NSUInteger flags)
{
    if (keys)
    {
        // Taken out first: the controls' answers to the releases may read more events.
        std::vector<XKeyEvent> released;
        for (SHeldKey& held : m_heldKeys)
        {
            if (held.window == window)
            {
                if (HeldKeyToLetGo(XLookupKeysym(&held.press, 0)))
                {
                    released.push_back(held.press);
                }
                held.window = nullptr;
            }
        }
        for (XKeyEvent& key : released)
        {
            key.type = KeyRelease;
            // Not the user's key for the host: its answer is no key's to pass on.
            bool& unused = Private::HostedKeyUnused();
            const bool outer = std::exchange(unused, false);
            Send(KeyEvent(window, key));
            unused = outer;
        }
    }
    if (!buttons || window != m_pressedIn)
    {
        return;
    }
    const unsigned held = std::exchange(m_pressedButtons, 0u);
    m_pressedIn = nullptr;
    // Let go outside the window: a press cut short acts on nothing (a button under it is not clicked).
    const NSPoint outside = BasePoint(window, -1, -1);
    const std::pair<unsigned, NSEventType> ups[] = {{Button1Mask, NSEventTypeLeftMouseUp},
                                                    {Button3Mask, NSEventTypeRightMouseUp},
                                                    {Button2Mask, NSEventTypeOtherMouseUp}};
    for (const auto& [mask, type] : ups)
    {
        if (held & mask)
        {
            Send(NSEventCreateMouse(type, outside, flags, m_clicks, window));
        }
    }
}

void CX11Presenter::ForgetReleasedKeys(const XKeymapEvent& keymap)
{
    std::erase_if(m_heldKeys,
                  [&](const SHeldKey& held)
                  {
                      const unsigned code = held.press.keycode;
                      return !held.window && (keymap.key_vector[code / 8] & (1 << (code % 8))) == 0;
                  });
}

bool CX11Presenter::RepeatFollows(const XKeyEvent& release)
{
    if (XEventsQueued(m_display, QueuedAfterReading) == 0)
    {
        return false;
    }
    XEvent next;
    XPeekEvent(m_display, &next);
    return next.type == KeyPress && next.xkey.window == release.window &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

} // namespace Cocoa::Private
