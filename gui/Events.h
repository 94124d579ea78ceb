#pragma once

#include "core/geometry/2DPoint.h"
#include "core/geometry/2DSize.h"
#include "platform/appkit/runtime/Runtime.h"

namespace Orvik::GUI
{

class INativeEvent;

// Every input or notification that reaches a widget or window. Events are stack objects built for one
// dispatch; nobody stores, owns or frees them.
class IEvent
{
public:
    // The native call behind the event (a dummy when there is none); handlers that do not consume the event
    // give it to the window procedure for the platform's own behaviour.
    virtual INativeEvent& GetNativeEvent() const = 0;
    virtual ~IEvent() = default;
};

// One intercepted method call on a native view or window: receiver, selector and arguments. It can replay the
// call on a superclass's implementation, which is the default processing of an event nobody consumed.
class INativeEvent
{
public:
    virtual void CallDefault(Cocoa::Class superclass) = 0;
    virtual Cocoa::id GetObject() const = 0;
    virtual Cocoa::SEL GetSelector() const = 0;
    virtual Cocoa::id GetNSEvent() const = 0;
    // The address of the call's argument data, for handlers that know which native class they hold; or null.
    virtual const void* GetArguments() const = 0;
    virtual ~INativeEvent() = default;
};

class IPositionEvent : public virtual IEvent
{
public:
    virtual Core::C2DPoint GetPosition() const = 0;
};

// Mouse buttons (argument of IsButtonDown).
enum EMouseButton
{
    kLeftButton = 0,
    kRightButton = 1,
    kThirdButton = 2,
};

// Modifier ids (argument of every IsModifierDown). The Command key has none.
enum EModifier
{
    kOptionModifier = 0,
    kShiftModifier = 1,
    kControlModifier = 2,
};

// Key codes of IKeyEvent::GetKey. The numbers are fixed: handlers compare against them and build bit masks
// from them. 3, 13 and 14 are never produced.
enum EKey
{
    kCharacter = 0,
    kReturn = 1,
    kSpace = 2,
    kEscape = 4,
    kShift = 5,
    kOption = 6,
    kUp = 7,
    kDown = 8,
    kLeft = 9,
    kRight = 10,
    kPageUp = 11,
    kPageDown = 12,
    kUnknown = 15,
};

// Positions are integer pixels from the receiving view's top-left corner, y downwards.
class IMouseEvent : public virtual IPositionEvent
{
public:
    virtual bool IsModifierDown(int modifier) const = 0;
    virtual bool IsButtonDown(int button) const = 0;
    virtual bool IsAnyButtonDown() const = 0;
};

class IKeyEvent : public virtual IEvent
{
public:
    virtual int GetKey() const = 0;
    // The typed character, or -1 when the key's text is not one character.
    virtual int GetChar() const = 0;
    virtual bool IsModifierDown(int modifier) const = 0;
    virtual int GetRepeatCount() const = 0;
    // True for a key down that is the auto-repeat of a key held down since an earlier one: no press.
    virtual bool IsRepeat() const = 0;
};

class IMouseWheelEvent : public virtual IEvent
{
public:
    virtual int GetDelta() const = 0;
    virtual bool IsModifierDown(int modifier) const = 0;
};

class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize GetSize() const = 0;
};

class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};

class IWindowCreateEvent : public virtual IEvent
{
};

namespace Private
{

// An event that only carries a native event, for passing a bare native call (the pointer leaving a view)
// where an IEvent is expected.
class CEvent : public virtual IEvent
{
public:
    explicit CEvent(INativeEvent& nativeEvent) : m_pNativeEvent(&nativeEvent) {}
    INativeEvent& GetNativeEvent() const override { return *m_pNativeEvent; }

private:
    INativeEvent* m_pNativeEvent;
};

// A mouse event seen from a child's coordinates: every call goes to the inner event, and the position is
// moved by the offset (the negated origin of the child).
class CTranslatedMouseEvent : public virtual IMouseEvent
{
public:
    explicit CTranslatedMouseEvent(IMouseEvent& inner) : m_pInner(&inner) {}
    INativeEvent& GetNativeEvent() const override { return m_pInner->GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override
    {
        Core::C2DPoint position = m_pInner->GetPosition();
        position.Offset(offset);
        return position;
    }
    bool IsModifierDown(int modifier) const override { return m_pInner->IsModifierDown(modifier); }
    bool IsButtonDown(int button) const override { return m_pInner->IsButtonDown(button); }
    bool IsAnyButtonDown() const override { return m_pInner->IsAnyButtonDown(); }

    Core::C2DPoint offset;

private:
    IMouseEvent* m_pInner;
};

} // namespace Private

} // namespace Orvik::GUI
