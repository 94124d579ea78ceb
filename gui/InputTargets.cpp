/*
 * Implements the pass-along behaviour of the input chains. Each CMouseTarget and CKeyboardTarget
 * call goes to the next target when one is set and is otherwise dropped. The native ends of the
 * chains give an event's native call to the window procedure through CallDefaultProc.
 */
#include "gui/InputTargets.h"

namespace Orvik::GUI
{

void CallDefaultProc(IWindowProc* windowProc, const IEvent& event)
{
    // A target built without a window procedure drops the event, so no default behaviour runs.
    if (windowProc)
    {
        windowProc->DefaultProc(event.GetNativeEvent());
    }
}

// Each expansion defines one CMouseTarget method that forwards its event unchanged to the next
// target.
#define ORVIK_FORWARD_MOUSE(Name, EventType)                                                                 \
    void CMouseTarget::Name(const EventType& event)                                                          \
    {                                                                                                        \
        if (m_pNext)                                                                                         \
        {                                                                                                    \
            m_pNext->Name(event);                                                                            \
        }                                                                                                    \
    }

// Each method declared in CMouseTarget needs its line here; a missing one leaves that override
// undefined at link time.
ORVIK_FORWARD_MOUSE(OnLeftButtonDown, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnLeftButtonUp, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnLeftClick, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnLeftDoubleClick, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnRightButtonDown, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnRightButtonUp, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnRightClick, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnRightDoubleClick, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnMouseEnter, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnMouseMove, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnMouseOver, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnMouseLeave, IEvent)
ORVIK_FORWARD_MOUSE(OnMouseDrag, IMouseEvent)
ORVIK_FORWARD_MOUSE(OnMouseWheel, IMouseWheelEvent)

#undef ORVIK_FORWARD_MOUSE

void CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (m_pNext)
    {
        m_pNext->OnKeyDown(event);
    }
}

void CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (m_pNext)
    {
        m_pNext->OnKeyUp(event);
    }
}

void CKeyboardTarget::OnKeyEvent(const IKeyEvent& event)
{
    if (m_pNext)
    {
        m_pNext->OnKeyEvent(event);
    }
}

bool CKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    return m_pNext && m_pNext->AcceptsKey(event);
}

void CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    if (m_pNext)
    {
        m_pNext->OnSetFocus(event);
    }
}

void CKeyboardTarget::OnKillFocus(const IEvent& event)
{
    if (m_pNext)
    {
        m_pNext->OnKillFocus(event);
    }
}

void CNativeMouseTarget::Default(const IEvent& event)
{
    // Both native ends go through CallDefaultProc, so a null window procedure is handled in one
    // place.
    CallDefaultProc(m_pWindowProc, event);
}

void CNativeKeyboardTarget::Default(const IEvent& event)
{
    CallDefaultProc(m_pWindowProc, event);
}

void CNativeWidgetEventsHandler::OnNativeEvent(const IEvent& event)
{
    // A subclass that overrides this also changes where OnMoveToWindow's event goes, since that
    // method calls this one.
    CallDefaultProc(m_pWindowProc, event);
}

} // namespace Orvik::GUI
