#pragma once

#include "gui/GUIObject.h"

// Mouse and keyboard input reach a widget through one mouse target and one keyboard target. Controls are
// written as chains: a handler derives from CMouseTarget or CKeyboardTarget, overrides what it cares about
// and lets the base pass every other call to the next target. The native targets end a native widget's chain
// and hand calls back to the platform's own behaviour through the window procedure. None of these classes
// owns the next target or the window procedure. User-interface thread only.

namespace Orvik::GUI
{

class IMouseTarget
{
public:
    virtual void OnLeftButtonDown(const IMouseEvent& event) = 0;
    virtual void OnLeftButtonUp(const IMouseEvent& event) = 0;
    virtual void OnLeftClick(const IMouseEvent& event) = 0;
    virtual void OnLeftDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnRightButtonDown(const IMouseEvent& event) = 0;
    virtual void OnRightButtonUp(const IMouseEvent& event) = 0;
    virtual void OnRightClick(const IMouseEvent& event) = 0;
    virtual void OnRightDoubleClick(const IMouseEvent& event) = 0;
    virtual void OnMouseEnter(const IMouseEvent& event) = 0;
    virtual void OnMouseMove(const IMouseEvent& event) = 0;
    virtual void OnMouseOver(const IMouseEvent& event) = 0;
    // The argument is the mouse event when the pointer moved out, a bare event when it left the view.
    virtual void OnMouseLeave(const IEvent& event) = 0;
    virtual void OnMouseDrag(const IMouseEvent& event) = 0;
    virtual void OnMouseWheel(const IMouseWheelEvent& event) = 0;
    virtual ~IMouseTarget() = default;
};

class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnKeyEvent(const IKeyEvent& event) = 0;
    // Asked before every key call; false sends the key to default processing instead.
    virtual bool AcceptsKey(const IKeyEvent& event) = 0;
    virtual void OnSetFocus(const IEvent& event) = 0;
    virtual void OnKillFocus(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};

// Passes every call to the next target; without one, ignores it.
class CMouseTarget : public virtual IMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* next = nullptr) : m_pNext(next) {}

    void OnLeftButtonDown(const IMouseEvent& event) override;
    void OnLeftButtonUp(const IMouseEvent& event) override;
    void OnLeftClick(const IMouseEvent& event) override;
    void OnLeftDoubleClick(const IMouseEvent& event) override;
    void OnRightButtonDown(const IMouseEvent& event) override;
    void OnRightButtonUp(const IMouseEvent& event) override;
    void OnRightClick(const IMouseEvent& event) override;
    void OnRightDoubleClick(const IMouseEvent& event) override;
    void OnMouseEnter(const IMouseEvent& event) override;
    void OnMouseMove(const IMouseEvent& event) override;
    void OnMouseOver(const IMouseEvent& event) override;
    void OnMouseLeave(const IEvent& event) override;
    void OnMouseDrag(const IMouseEvent& event) override;
    void OnMouseWheel(const IMouseWheelEvent& event) override;

    void SetNextMouseTarget(IMouseTarget* next) { m_pNext = next; }
    IMouseTarget* GetNextMouseTarget() const { return m_pNext; }

private:
    IMouseTarget* m_pNext;
};

// Passes every call to the next target; without one, refuses every key and ignores the rest.
class CKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* next = nullptr) : m_pNext(next) {}

    void OnKeyDown(const IKeyEvent& event) override;
    void OnKeyUp(const IKeyEvent& event) override;
    void OnKeyEvent(const IKeyEvent& event) override;
    bool AcceptsKey(const IKeyEvent& event) override;
    void OnSetFocus(const IEvent& event) override;
    void OnKillFocus(const IEvent& event) override;

    void SetNextKeyboardTarget(IKeyboardTarget* next) { m_pNext = next; }
    IKeyboardTarget* GetNextKeyboardTarget() const { return m_pNext; }

private:
    IKeyboardTarget* m_pNext;
};

// The end of a native widget's mouse chain: button, click, drag and wheel calls go to default processing;
// entering, moving, leaving and the right click do nothing.
class CNativeMouseTarget : public virtual IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc* windowProc) : m_pWindowProc(windowProc) {}

    void OnLeftButtonDown(const IMouseEvent& event) override { Default(event); }
    void OnLeftButtonUp(const IMouseEvent& event) override { Default(event); }
    void OnLeftClick(const IMouseEvent& event) override { Default(event); }
    void OnLeftDoubleClick(const IMouseEvent& event) override { Default(event); }
    void OnRightButtonDown(const IMouseEvent& event) override { Default(event); }
    void OnRightButtonUp(const IMouseEvent& event) override { Default(event); }
    // A right click has no default behaviour of its own: the release already went to default processing.
    void OnRightClick(const IMouseEvent&) override {}
    void OnRightDoubleClick(const IMouseEvent& event) override { Default(event); }
    void OnMouseEnter(const IMouseEvent&) override {}
    void OnMouseMove(const IMouseEvent&) override {}
    void OnMouseOver(const IMouseEvent& event) override { Default(event); }
    void OnMouseLeave(const IEvent&) override {}
    void OnMouseDrag(const IMouseEvent& event) override { Default(event); }
    void OnMouseWheel(const IMouseWheelEvent& event) override { Default(event); }

private:
    void Default(const IEvent& event);

    IWindowProc* m_pWindowProc;
};

// The end of a native widget's keyboard chain: refuses every key, so keys reach the responder chain; every
// other call goes to default processing.
class CNativeKeyboardTarget : public virtual IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc* windowProc) : m_pWindowProc(windowProc) {}

    void OnKeyDown(const IKeyEvent& event) override { Default(event); }
    void OnKeyUp(const IKeyEvent& event) override { Default(event); }
    void OnKeyEvent(const IKeyEvent& event) override { Default(event); }
    bool AcceptsKey(const IKeyEvent&) override { return false; }
    void OnSetFocus(const IEvent& event) override { Default(event); }
    void OnKillFocus(const IEvent& event) override { Default(event); }

private:
    void Default(const IEvent& event);

    IWindowProc* m_pWindowProc;
};

// The end of a native widget's events-target chain: accepts the creation, ignores size, position, enable
// and destruction, and gives the move to a window (and any other native event) to default processing.
class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc* windowProc) : m_pWindowProc(windowProc) {}

    void OnSize(const ISizeEvent&) override {}
    void OnPosition(const IPositionEvent&) override {}
    void OnEnable(const IEnableEvent&) override {}
    void OnReserved(const IEvent&) override {}
    bool OnCreate(const IWindowCreateEvent&) override { return true; }
    void OnDestroy(const IEvent&) override {}
    void OnMoveToWindow(const IEvent& event) override { OnNativeEvent(event); }
    virtual void OnNativeEvent(const IEvent& event);

private:
    IWindowProc* m_pWindowProc;
};

// Hands an event's native call to the window procedure, when there is one.
void CallDefaultProc(IWindowProc* windowProc, const IEvent& event);

} // namespace Orvik::GUI
