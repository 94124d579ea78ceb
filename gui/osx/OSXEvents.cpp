/*
 * Turns NSEvent data into the toolkit's key codes, modifier flags, positions and deltas, and
 * implements default processing for each native-event shape. Every CallDefault first passes
 * CanCallSuper. It then replays the intercepted selector on the given superclass through
 * objc_msgSendSuper, with the same receiver and the stored argument, so AppKit's own handling
 * runs. The hit-test and BOOL-answering events write the superclass's answer back into the event.
 * Typed events read lazily from the wrapped NSEvent, and the queries that read it answer 0, -1,
 * false or kUnknown when it is null.
 */
#include "gui/osx/OSXEvents.h"

#include "core/numbers/FloatToInt.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/ObjCClasses.h"

namespace Orvik::GUI
{

namespace
{

// Character codes of the keys with a code of their own.
int TranslateCharacter(Cocoa::unichar c)
{
    switch (c)
    {
    // Only the codes listed map to a key of their own; for example, 13 gives kReturn.
    case 13:
        return kReturn;
    case 32:
        return kSpace;
    case 27:
        return kEscape;
    case 0xF700:
        return kUp;
    case 0xF701:
        return kDown;
    case 0xF702:
        return kLeft;
    case 0xF703:
        return kRight;
    case 0xF72C:
        return kPageUp;
    case 0xF72D:
        return kPageDown;
    case 0xF735:
        return kOption;
    default:
        break;
    }
    // Codes in these two ranges give kUnknown rather than kCharacter; every other code, such as
    // 'a', gives kCharacter.
    if ((c >= 0xF736 && c <= 0xF73B) || (c >= 0xF73F && c <= 0xF747))
    {
        return kUnknown;
    }
    return kCharacter;
}

} // namespace

int TranslateKey(Cocoa::id event)
{
    event = AsNSEvent(event);
    if (!event)
    {
        return kUnknown;
    }
    Cocoa::NSUInteger type = OSX::kType(event);
    // Key-down, key-up and flags-changed are consecutive event types, so one range test rejects
    // mouse and other events before any key message is sent.
    if (type < Cocoa::NSEventTypeKeyDown || type > Cocoa::NSEventTypeFlagsChanged)
    {
        return kUnknown;
    }
    if (type == Cocoa::NSEventTypeFlagsChanged)
    {
        Cocoa::NSUInteger flags = OSX::kModifierFlags(event);
        // Option is tested before Shift, so with both held the event reports kOption; releasing
        // the last modifier leaves no flag and gives kUnknown.
        if (flags & Cocoa::NSEventModifierFlagOption)
        {
            return kOption;
        }
        if (flags & Cocoa::NSEventModifierFlagShift)
        {
            return kShift;
        }
        return kUnknown;
    }
    // Uses the text without modifiers applied, so Option combinations still give the key's own
    // character; empty or multi-unit text gives kUnknown.
    Cocoa::id text = OSX::kCharactersIgnoringModifiers(event);
    if (!text || OSX::kLength(text) != 1)
    {
        return kUnknown;
    }
    return TranslateCharacter(OSX::kCharacterAtIndex(text, 0));
}

bool IsModifierDown(int modifier, Cocoa::id event)
{
    event = AsNSEvent(event);
    if (!event)
    {
        return false;
    }
    Cocoa::NSUInteger mask = 0;
    switch (modifier)
    {
    case kOptionModifier:
        mask = Cocoa::NSEventModifierFlagOption;
        break;
    case kShiftModifier:
        mask = Cocoa::NSEventModifierFlagShift;
        break;
    case kControlModifier:
        mask = Cocoa::NSEventModifierFlagControl;
        break;
    default:
        return false;
    }
    return (OSX::kModifierFlags(event) & mask) != 0;
}

namespace Private
{

bool COSXNativeEvent::CanCallSuper(Cocoa::Class superclass) const
{
    // class_respondsToSelector also finds inherited methods, so an implementation higher up the
    // superclass chain counts.
    return m_selector && superclass && Cocoa::class_respondsToSelector(superclass, m_selector);
}

void COSXNativeEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        // objc_super pairs the original receiver with the class where lookup starts, so the
        // superclass implementation runs with self unchanged.
        Cocoa::objc_super super = Super(superclass);
        Cocoa::objc_msgSendSuper<void>(&super, GetSelector());
    }
}

void COSXNativeNotificationEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        Cocoa::objc_msgSendSuper<void, Cocoa::id>(&super, GetSelector(), m_notification);
    }
}

COSXNativeNSEvent::COSXNativeNSEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::id argument)
    : COSXNativeEvent(receiver, selector), m_event(AsNSEvent(argument))
{
}

void COSXNativeNSEvent::CallDefault(Cocoa::Class superclass)
{
    // A null NSEvent, left by an argument that was not an NSEvent, skips the super call instead of
    // passing null on.
    if (m_event && CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        Cocoa::objc_msgSendSuper<void, Cocoa::id>(&super, GetSelector(), m_event);
    }
}

void COSXNativeDrawEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        Cocoa::objc_msgSendSuper<void, Cocoa::NSRect>(&super, GetSelector(), m_rect);
    }
}

void COSXNativeHitTestEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        // Overwrites any result a handler stored earlier with SetResult; to answer differently, a
        // handler must set the result after default processing.
        m_result = Cocoa::objc_msgSendSuper<Cocoa::id, Cocoa::NSPoint>(&super, GetSelector(), m_point);
    }
}

void COSXNativeBoolEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        Cocoa::objc_msgSendSuper<void, Cocoa::BOOL>(&super, GetSelector(), m_value);
    }
}

void COSXNativeBoolReturnEvent::CallDefault(Cocoa::Class superclass)
{
    if (CanCallSuper(superclass))
    {
        Cocoa::objc_super super = Super(superclass);
        // As with hit tests, the superclass's answer replaces whatever SetResult stored before.
        m_result = Cocoa::objc_msgSendSuper<Cocoa::BOOL>(&super, GetSelector());
    }
}

Core::C2DPoint COSXMouseEvent::GetPosition() const
{
    Cocoa::id event = m_pNativeEvent->GetNSEvent();
    Cocoa::id view = AsNSView(m_pNativeEvent->GetObject());
    if (!event || !view)
    {
        return Core::C2DPoint(0, 0);
    }
    // locationInWindow is in window base coordinates; converting from a null view brings the point
    // into the receiving view. For example, in an unflipped 100-high view, Cocoa y 99 becomes
    // toolkit row 0.
    Cocoa::NSPoint local = OSX::kConvertPointFromView(view, OSX::kLocationInWindow(event), nullptr);
    OSX::CReference reference = OSX::kIsFlipped(view)
                                    ? OSX::CReference::None()
                                    : OSX::CReference::Height(OSX::kFrame(view).size.height);
    return OSX::PointFromCocoa(local, reference);
}

bool COSXMouseEvent::IsModifierDown(int modifier) const
{
    return GUI::IsModifierDown(modifier, m_pNativeEvent->GetNSEvent());
}

bool COSXMouseEvent::IsButtonDown(int button) const
{
    // Without an NSEvent, every button answers false whatever the stored flags say.
    if (!m_pNativeEvent->GetNSEvent())
    {
        return false;
    }
    switch (button)
    {
    case kLeftButton:
        return m_leftDown;
    case kRightButton:
        return m_rightDown;
    case kThirdButton:
        return m_thirdDown;
    default:
        return false;
    }
}

bool COSXMouseEvent::IsAnyButtonDown() const
{
    return IsButtonDown(kLeftButton) || IsButtonDown(kRightButton) || IsButtonDown(kThirdButton);
}

int COSXKeyEvent::GetChar() const
{
    Cocoa::id event = m_pNativeEvent->GetNSEvent();
    Cocoa::id text = event ? OSX::kCharacters(event) : nullptr;
    // Empty or multi-unit text answers -1; otherwise U+00E9 gives -23 and U+0141 gives 0x41, which
    // is 65.
    if (!text || OSX::kLength(text) != 1)
    {
        return -1;
    }
    // The low byte of the character, as a signed char.
    return static_cast<signed char>(static_cast<unsigned char>(OSX::kCharacterAtIndex(text, 0) & 0xFF));
}

bool COSXKeyEvent::IsModifierDown(int modifier) const
{
    return GUI::IsModifierDown(modifier, m_pNativeEvent->GetNSEvent());
}

bool COSXKeyEvent::IsRepeat() const
{
    Cocoa::id event = m_pNativeEvent->GetNSEvent();
    // isARepeat is asked only for key-down, so key-up and other types answer false without sending
    // it.
    return event && OSX::kType(event) == Cocoa::NSEventTypeKeyDown && OSX::kIsARepeat(event);
}

bool COSXModifierKeyEvent::IsModifierDown(int modifier) const
{
    return GUI::IsModifierDown(modifier, m_pNativeEvent->GetNSEvent());
}

int COSXMouseWheelEvent::GetDelta() const
{
    Cocoa::id event = m_pNativeEvent->GetNSEvent();
    // For example, deltaY 2.7 gives 2 and -0.4 gives 0.
    return event ? Core::FloatToInt(OSX::kDeltaY(event)) : 0;
}

bool COSXMouseWheelEvent::IsModifierDown(int modifier) const
{
    return GUI::IsModifierDown(modifier, m_pNativeEvent->GetNSEvent());
}

} // namespace Private

} // namespace Orvik::GUI
