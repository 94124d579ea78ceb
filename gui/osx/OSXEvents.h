#pragma once

#include "core/geometry/2DRectangle.h"
#include "gui/Events.h"
#include "platform/appkit/views/Geometry.h"

// The Cocoa layer's events. A native event stands for one intercepted method call on a view or window and
// can replay it on a superclass (default processing); a typed event wraps a native event (or an embedded
// dummy when no native call stands behind it) for the input targets. All are stack objects built by the
// run-time view and window classes for one dispatch; none owns what it points to.

namespace Orvik::GUI
{

// The key code of a key-down, key-up or flags-changed event (EKey); kUnknown for anything else.
int TranslateKey(Cocoa::id event);
// Whether the modifier (EModifier) is down in the event's flags; false for a null event or an unknown id.
bool IsModifierDown(int modifier, Cocoa::id event);

namespace Private
{

// Stands for no native call: default processing does nothing and every query answers null.
class CDummyEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(*this); }
    void CallDefault(Cocoa::Class) override {}
    Cocoa::id GetObject() const override { return nullptr; }
    Cocoa::SEL GetSelector() const override { return nullptr; }
    Cocoa::id GetNSEvent() const override { return nullptr; }
    const void* GetArguments() const override { return nullptr; }
};

// A call without arguments (viewDidMoveToWindow, dealloc, key-window changes).
class COSXNativeEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    COSXNativeEvent(Cocoa::id receiver, Cocoa::SEL selector) : m_receiver(receiver), m_selector(selector) {}

    INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeEvent&>(*this); }
    void CallDefault(Cocoa::Class superclass) override;
    Cocoa::id GetObject() const override { return m_receiver; }
    Cocoa::SEL GetSelector() const override { return m_selector; }
    Cocoa::id GetNSEvent() const override { return nullptr; }
    const void* GetArguments() const override { return nullptr; }

protected:
    // Whether default processing can run: a selector, a superclass, and the superclass answers the selector.
    bool CanCallSuper(Cocoa::Class superclass) const;
    Cocoa::objc_super Super(Cocoa::Class superclass) const
    {
        return Cocoa::objc_super{m_receiver, superclass};
    }

private:
    Cocoa::id m_receiver;
    Cocoa::SEL m_selector;
};

// A call with a notification argument (the text notifications of an edit box).
class COSXNativeNotificationEvent : public COSXNativeEvent
{
public:
    COSXNativeNotificationEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::id notification)
        : COSXNativeEvent(receiver, selector), m_notification(notification)
    {
    }
    void CallDefault(Cocoa::Class superclass) override;

private:
    Cocoa::id m_notification;
};

// A call with an NSEvent argument (mouse, key, flags, wheel and tracking calls). An argument that is not an
// NSEvent is kept as null, and default processing then does nothing.
class COSXNativeNSEvent : public COSXNativeEvent
{
public:
    COSXNativeNSEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::id argument);
    void CallDefault(Cocoa::Class superclass) override;
    Cocoa::id GetNSEvent() const override { return m_event; }

private:
    Cocoa::id m_event;
};

// drawRect: with the rectangle to draw; GetArguments gives the rectangle's address.
class COSXNativeDrawEvent : public COSXNativeEvent
{
public:
    COSXNativeDrawEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::NSRect rect)
        : COSXNativeEvent(receiver, selector), m_rect(rect)
    {
    }
    void CallDefault(Cocoa::Class superclass) override;
    const void* GetArguments() const override { return &m_rect; }

private:
    Cocoa::NSRect m_rect;
};

// hitTest: with the point; default processing stores the view the superclass answers as the result.
class COSXNativeHitTestEvent : public COSXNativeEvent
{
public:
    COSXNativeHitTestEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::NSPoint point)
        : COSXNativeEvent(receiver, selector), m_point(point)
    {
    }
    void CallDefault(Cocoa::Class superclass) override;
    const void* GetArguments() const override { return &m_point; }
    Cocoa::id GetResult() const { return m_result; }
    void SetResult(Cocoa::id result) { m_result = result; }

private:
    Cocoa::NSPoint m_point;
    Cocoa::id m_result = nullptr;
};

// A call with one BOOL argument (setEnabled:).
class COSXNativeBoolEvent : public COSXNativeEvent
{
public:
    COSXNativeBoolEvent(Cocoa::id receiver, Cocoa::SEL selector, Cocoa::BOOL value)
        : COSXNativeEvent(receiver, selector), m_value(value)
    {
    }
    void CallDefault(Cocoa::Class superclass) override;
    Cocoa::BOOL GetValue() const { return m_value; }

private:
    Cocoa::BOOL m_value;
};

// A call answering a BOOL (isOpaque, acceptsFirstResponder, becomeFirstResponder ...): default processing
// stores the superclass's answer; false until then.
class COSXNativeBoolReturnEvent : public COSXNativeEvent
{
public:
    COSXNativeBoolReturnEvent(Cocoa::id receiver, Cocoa::SEL selector) : COSXNativeEvent(receiver, selector)
    {
    }
    void CallDefault(Cocoa::Class superclass) override;
    Cocoa::BOOL GetResult() const { return m_result; }
    void SetResult(Cocoa::BOOL result) { m_result = result; }

private:
    Cocoa::BOOL m_result = Cocoa::NO;
};

// A mouse event; positions from the receiving view's top-left corner. Button flags are the widget's own
// tracking, not the NSEvent's.
class COSXMouseEvent : public virtual IMouseEvent
{
public:
    COSXMouseEvent(COSXNativeNSEvent& nativeEvent, bool leftDown, bool thirdDown, bool rightDown)
        : m_pNativeEvent(&nativeEvent), m_rightDown(rightDown), m_leftDown(leftDown), m_thirdDown(thirdDown)
    {
    }
    INativeEvent& GetNativeEvent() const override { return *m_pNativeEvent; }
    Core::C2DPoint GetPosition() const override;
    bool IsModifierDown(int modifier) const override;
    bool IsButtonDown(int button) const override;
    bool IsAnyButtonDown() const override;

private:
    COSXNativeNSEvent* m_pNativeEvent;
    bool m_rightDown;
    bool m_leftDown;
    bool m_thirdDown;
};

class COSXKeyEvent : public virtual IKeyEvent
{
public:
    explicit COSXKeyEvent(COSXNativeNSEvent& nativeEvent) : m_pNativeEvent(&nativeEvent) {}
    INativeEvent& GetNativeEvent() const override { return *m_pNativeEvent; }
    int GetKey() const override { return TranslateKey(m_pNativeEvent->GetNSEvent()); }
    int GetChar() const override;
    bool IsModifierDown(int modifier) const override;
    int GetRepeatCount() const override { return 1; }
    bool IsRepeat() const override;

private:
    COSXNativeNSEvent* m_pNativeEvent;
};

// Option or Shift going down or up (code kOption or kShift). Its native event is a dummy: the flags change
// goes to default processing once, by the widget, whatever the targets do.
class COSXModifierKeyEvent : public virtual IKeyEvent
{
public:
    COSXModifierKeyEvent(COSXNativeNSEvent& nativeEvent, int key) : m_pNativeEvent(&nativeEvent), m_key(key)
    {
    }
    INativeEvent& GetNativeEvent() const override { return m_dummy.GetNativeEvent(); }
    int GetKey() const override { return m_key; }
    int GetChar() const override { return -1; }
    bool IsModifierDown(int modifier) const override;
    int GetRepeatCount() const override { return 1; }
    bool IsRepeat() const override { return false; }

private:
    COSXNativeNSEvent* m_pNativeEvent;
    CDummyEvent m_dummy;
    int m_key;
};

class COSXMouseWheelEvent : public virtual IMouseWheelEvent
{
public:
    explicit COSXMouseWheelEvent(COSXNativeNSEvent& nativeEvent) : m_pNativeEvent(&nativeEvent) {}
    INativeEvent& GetNativeEvent() const override { return *m_pNativeEvent; }
    // The vertical delta truncated toward zero: a notch below one line gives 0.
    int GetDelta() const override;
    bool IsModifierDown(int modifier) const override;

private:
    COSXNativeNSEvent* m_pNativeEvent;
};

class COSXEnableEvent : public virtual IEnableEvent
{
public:
    explicit COSXEnableEvent(COSXNativeBoolEvent& nativeEvent) : m_pNativeEvent(&nativeEvent) {}
    INativeEvent& GetNativeEvent() const override { return *m_pNativeEvent; }
    bool IsEnabled() const override { return m_pNativeEvent->GetValue() != 0; }

private:
    COSXNativeBoolEvent* m_pNativeEvent;
};

class COSXSizeEvent : public virtual ISizeEvent
{
public:
    explicit COSXSizeEvent(const Core::C2DSize& size) : m_size(size) {}
    INativeEvent& GetNativeEvent() const override { return m_dummy.GetNativeEvent(); }
    Core::C2DSize GetSize() const override { return m_size; }

private:
    CDummyEvent m_dummy;
    Core::C2DSize m_size;
};

// The widget's new top-left position in toolkit coordinates (in its parent view).
class COSXPositionEvent : public virtual IPositionEvent
{
public:
    explicit COSXPositionEvent(const Core::C2DPoint& position) : m_position(position) {}
    INativeEvent& GetNativeEvent() const override { return m_dummy.GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override { return m_position; }

private:
    CDummyEvent m_dummy;
    Core::C2DPoint m_position;
};

class COSXOpenEvent : public virtual IWindowCreateEvent
{
public:
    explicit COSXOpenEvent(const Core::C2DRectangle& rect) : m_rect(rect) {}
    INativeEvent& GetNativeEvent() const override { return m_dummy.GetNativeEvent(); }
    // The rectangle in which the widget or window is being created.
    virtual Core::C2DRectangle GetRect() const { return m_rect; }

private:
    CDummyEvent m_dummy;
    Core::C2DRectangle m_rect;
};

} // namespace Private

} // namespace Orvik::GUI
