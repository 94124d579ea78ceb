#include "platform/appkit/events/NSEvent.h"
#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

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

} // namespace Cocoa::Private

namespace Cocoa::Private
{

Class HostedWindowClass()
{
    static Class hosted = []
    {
        Class cls = objc_allocateClassPair(NSWindowClass(), "_StandInHostedWindow", 0);
        class_addMethod(cls, sel_registerName("canBecomeKeyWindow"),
                        imp_implementationWithFunction(+[](id, SEL) -> BOOL { return YES; }), "c@:");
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

void CFocusKeeper::Take(Display* display, Window ours)
{
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    if (current == ours)
    {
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
    XSetInputFocus(display, ours, RevertToParent, CurrentTime);
    XFlush(display);
}

void CFocusKeeper::GiveBack(Display* display, Window ours)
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
        }
        return;
    }
}

} // namespace Cocoa::Private
