#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace Cocoa::Private
{

namespace
{

// The X state bit a modifier key sets, 0 for any other key.
unsigned int StateBitOf(KeySym sym)
{
    switch (sym)
    {
    case XK_Shift_L:
    case XK_Shift_R:
        return ShiftMask;
    case XK_Control_L:
    case XK_Control_R:
        return ControlMask;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return Mod1Mask;
    case XK_Super_L:
    case XK_Super_R:
        return Mod4Mask;
    default:
        return 0;
    }
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character a key stands for as Cocoa writes it: function keys in the private-use range, the editing
// keys as their control characters; 0 when the text of the key is to be used.
uint32_t FunctionCharacter(KeySym sym)
{
    switch (sym)
    {
    case XK_Up:
    case XK_KP_Up:
        return NSUpArrowFunctionKey;
    case XK_Down:
    case XK_KP_Down:
        return NSDownArrowFunctionKey;
    case XK_Left:
    case XK_KP_Left:
        return NSLeftArrowFunctionKey;
    case XK_Right:
    case XK_KP_Right:
        return NSRightArrowFunctionKey;
    case XK_Delete:
    case XK_KP_Delete:
        return NSDeleteFunctionKey;
    case XK_Home:
    case XK_KP_Home:
        return NSHomeFunctionKey;
    case XK_End:
    case XK_KP_End:
        return NSEndFunctionKey;
    case XK_Page_Up:
        return 0xF72C;
    case XK_Page_Down:
        return 0xF72D;
    case XK_BackSpace:
        return 0x7F;
    case XK_Return:
        return '\r';
    case XK_KP_Enter:
        return 0x03;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return '\t';
    case XK_Escape:
        return 0x1B;
    default:
        if (sym >= XK_F1 && sym <= XK_F12)
        {
            return 0xF704 + static_cast<uint32_t>(sym - XK_F1);
        }
        return 0;
    }
}

} // namespace

bool IsModifierKeyAlone(KeySym sym)
{
    return StateBitOf(sym) != 0;
}

NSUInteger ModifierFlagsOf(unsigned int state)
{
    NSUInteger flags = 0;
    if (state & ShiftMask)
    {
        flags |= NSEventModifierFlagShift;
    }
    if (state & ControlMask)
    {
        flags |= NSEventModifierFlagControl;
    }
    if (state & Mod1Mask)
    {
        flags |= NSEventModifierFlagOption;
    }
    if (state & Mod4Mask)
    {
        flags |= NSEventModifierFlagCommand;
    }
    return flags;
}

NSUInteger ModifierFlagsAfter(const XKeyEvent& key)
{
    XKeyEvent copy = key;
    const unsigned int bit = StateBitOf(XLookupKeysym(&copy, 0));
    unsigned int state = key.state;
    if (key.type == KeyPress)
    {
        state |= bit;
    }
    else
    {
        state &= ~bit;
    }
    return ModifierFlagsOf(state);
}

// The key's text as UTF-8, or its function character. The input context, when there is one, reads any
// keyboard's characters (œ, é, €); without one Xlib's Latin-1 text is written as UTF-8. Only a press has text
// of its own: a release, or a press with modifiers cleared, is read as that press would be.
std::string KeyText(XKeyEvent key, XIC context)
{
    char buffer[64] = {};
    KeySym sym = 0;
    int length = 0;
    std::string text;
    if (context)
    {
        key.type = KeyPress;
        Status status = 0;
        length = Xutf8LookupString(context, &key, buffer, sizeof(buffer) - 1, &sym, &status);
        if (status != XLookupChars && status != XLookupBoth)
        {
            length = 0;
        }
    }
    else
    {
        length = XLookupString(&key, buffer, sizeof(buffer) - 1, &sym, nullptr);
    }
    if (uint32_t function = FunctionCharacter(sym))
    {
        AppendUtf8(text, function);
        return text;
    }
    if (context)
    {
        return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
    }
    for (int i = 0; i < length; ++i)
    {
        AppendUtf8(text, static_cast<unsigned char>(buffer[i]));
    }
    return text;
}

} // namespace Cocoa::Private

namespace Cocoa::Private
{

bool& HostedKeyUnused()
{
    static bool unused = false;
    return unused;
}

Class HostedWindowClass()
{
    static Class hosted = []
    {
        Class cls = objc_allocateClassPair(NSWindowClass(), "_StandInHostedWindow", 0);
        class_addMethod(cls, sel_registerName("canBecomeKeyWindow"),
                        imp_implementationWithFunction(+[](id, SEL) -> BOOL { return YES; }), "c@:");
        for (const char* name : {"keyDown:", "keyUp:", "flagsChanged:"})
        {
            class_addMethod(cls, sel_registerName(name),
                            imp_implementationWithFunction(+[](id, SEL, id) { HostedKeyUnused() = true; }),
                            "v@:@");
        }
        objc_registerClassPair(cls);
        return cls;
    }();
    return hosted;
}

bool HasInputFocus(Display* display, Window window)
{
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    return current == window;
}

bool Viewable(Display* display, Window xwindow)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsViewable;
}

bool LostInputFocusSince(Display* display, Window window)
{
    struct SLooked
    {
        Window window;
        bool lost;
    } looked{window, false};
    // The predicate keeps every event where it is: the queue is only read through.
    XEvent unused{};
    XCheckIfEvent(
        display, &unused,
        [](Display*, XEvent* event, XPointer argument) -> Bool
        {
            auto* looked = reinterpret_cast<SLooked*>(argument);
            if (event->type == FocusOut && event->xfocus.window == looked->window &&
                event->xfocus.mode == NotifyNormal && event->xfocus.detail != NotifyInferior &&
                event->xfocus.detail != NotifyPointer)
            {
                looked->lost = true;
            }
            return False;
        },
        reinterpret_cast<XPointer>(&looked));
    return looked.lost;
}

void CFocusKeeper::Take(Display* display, Window ours, Time since)
{
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    if (current == ours)
    {
        // Already there (a window manager gave it first): still the window we meant it for.
        m_lastTaken = ours;
        return;
    }
    // PointerRoot (1) and None (0) name no window to give the focus back to.
    const Window before = current > PointerRoot ? current : 0;
    bool known = false;
    for (auto& [window, previous] : m_previous)
    {
        if (window == ours)
        {
            known = true;
            previous = before ? before : previous;
        }
    }
    if (!known)
    {
        m_previous.emplace_back(ours, before);
    }
    m_lastTaken = ours;
    XSetInputFocus(display, ours, RevertToParent, since);
    XFlush(display);
}

Window CFocusKeeper::GiveBack(Display* display, Window ours)
{
    for (auto it = m_previous.begin(); it != m_previous.end(); ++it)
    {
        if (it->first != ours)
        {
            continue;
        }
        const Window previous = it->second;
        m_previous.erase(it);
        Window current = 0;
        int revert = 0;
        XGetInputFocus(display, &current, &revert);
        if (current == ours && previous)
        {
            // A window gone meanwhile answers with an error, which the presenter's handler drops.
            XSetInputFocus(display, previous, RevertToParent, CurrentTime);
            XFlush(display);
            return previous;
        }
        return 0;
    }
    return 0;
}

} // namespace Cocoa::Private
