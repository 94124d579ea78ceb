/*
 * Routes the host's native mouse and keyboard calls into one tree of light widgets, and keeps that
 * tree's focus, capture and hover widget. CMouseTarget picks a target (the capture, else the
 * topmost shown widget under the point found by FindWidgetAt), translates positions into the
 * target's coordinates, and makes up enter and leave calls so that a widget hears its entry before
 * moves and its leave once the pointer is off it. CKeyboardTarget forwards keys to the focused
 * widget's light keyboard target. CInputManager stores focus and capture, mirrors focus onto the
 * native host, and Forget drops focus, capture and hover together.
 */
#include "gui/lightwidgets/LightWidgetInput.h"

#include "gui/Events.h"
#include "gui/osx/OSXEvents.h"

#include <memory>

namespace Orvik::GUI
{

namespace
{

// The event as the widget sees it: positions in its own coordinates.
Private::CTranslatedMouseEvent Translated(const IMouseEvent& event, ILightWidget& widget)
{
    // The offset is the widget's position in the host, negated, so the wrapped position becomes
    // local: with the widget at (30,20) and the event at (35,25), the widget reads (5,5).
    Private::CTranslatedMouseEvent translated(const_cast<IMouseEvent&>(event));
    translated.offset = widget.GetPositionInHost();
    translated.offset.Negate();
    return translated;
}

bool HitsAt(ILightWidget& widget, const IMouseEvent& event)
{
    // Asks the widget itself, not its subtree, in its own coordinates; this decides enter and
    // leave for a captured widget, which FindWidgetAt no longer chooses.
    return widget.HitTest(Translated(event, widget).GetPosition());
}

void Send(ILightWidget& widget, void (IMouseTarget::*call)(const IMouseEvent&), const IMouseEvent& event)
{
    const Private::CTranslatedMouseEvent translated = Translated(event, widget);
    (widget.GetLightMouseTarget()->*call)(translated);
}

void SendLeave(ILightWidget& widget, const IEvent& event)
{
    // A leave carries no position, so it is passed on untranslated.
    widget.GetLightMouseTarget()->OnMouseLeave(event);
}

} // namespace

ILightWidget* FindWidgetAt(ILightWidget& widget, const Core::C2DPoint& point)
{
    // A hidden widget hides its whole subtree from the pointer.
    if (!widget.IsShown())
        return nullptr;
    std::unique_ptr<Containers::TI2WaysIterator<ILightWidget>> children(widget.GetChildren());
    // Children are tried from the last, the one drawn on top. Bounds are half-open: a child at
    // x=10 with width 5 takes 10 to 14, and 15 falls outside.
    for (children->Last(); !children->IsDone(); children->Previous())
    {
        ILightWidget& child = children->GetCurrentRef();
        if (!child.IsShown())
            continue;
        const Core::C2DPoint origin = child.GetPosition();
        const Core::C2DSize size = child.GetSize();
        if (point.x < origin.x || point.x >= origin.x + size.width || point.y < origin.y ||
            point.y >= origin.y + size.height)
            continue;
        Core::C2DPoint local = point;
        local.x -= origin.x;
        local.y -= origin.y;
        // A child whose box holds the point but whose subtree declines it lets the siblings below,
        // and then this widget, try.
        if (ILightWidget* found = FindWidgetAt(child, local))
            return found;
    }
    // The widget itself is tried only after all its children, and only when it is enabled and
    // mouse sensitive.
    if (widget.IsEnabled() && widget.IsMouseSensitive() && widget.HitTest(point))
        return &widget;
    return nullptr;
}

// m_inputManager is built before the two targets, which keep references to it.
CLightWidgetInput::CLightWidgetInput(IWidget& host, ILightWidget& root)
    : m_host(&host), m_inputManager(*this), m_mouseTarget(root, m_inputManager),
      m_keyboardTarget(m_inputManager)
{
}

// ---- focus and capture ----

ILightWidget* CLightWidgetInput::CInputManager::SetFocus(ILightWidget* widget)
{
    ILightWidget* old = focus;
    focus = widget;
    // A new focus must see a fresh key press before repeats reach it; see
    // CKeyboardTarget::OnKeyDown.
    if (widget != old)
        pressReachedFocus = false;
    Private::CDummyEvent event;
    // The old holder hears that it lost focus before the host's native focus is touched.
    if (widget != old && old != nullptr)
        old->GetLightKeyboardTarget()->OnKillFocus(event);
    IWidget* host = input->m_host;
    // While the native view resigns, it still answers that it has the focus; asking it to resign again would
    // start the resignation over.
    if (resigning)
        return old;
    // When the native view's focus must change, the host is asked to change it, and the widget is
    // not told directly; only when the host already has focus is the new widget told here.
    if (host->HasFocus() != (widget != nullptr))
        host->SetFocus(widget != nullptr);
    else if (host->HasFocus() && widget != nullptr)
        widget->GetLightKeyboardTarget()->OnSetFocus(event);
    return old;
}

ILightWidget* CLightWidgetInput::CInputManager::SetCapture(ILightWidget* widget)
{
    ILightWidget* old = capture;
    // Capture only redirects mouse events; nobody is notified.
    capture = widget;
    return old;
}

void CLightWidgetInput::CInputManager::Forget(ILightWidget* widget)
{
    if (widget == nullptr)
        return;
    if (focus == widget)
        focus = nullptr;
    if (capture == widget)
        capture = nullptr;
    // Hover is cleared without a leave, since the widget is leaving its tree.
    if (input->m_mouseTarget.hover == widget)
        input->m_mouseTarget.hover = nullptr;
}

// ---- mouse ----

ILightWidget* CLightWidgetInput::CMouseTarget::Target(const IMouseEvent& event) const
{
    // A captured widget gets every event, even with the pointer outside it or over another widget.
    if (manager->capture != nullptr)
        return manager->capture;
    return FindWidgetAt(*root, event.GetPosition());
}

void CLightWidgetInput::CMouseTarget::Press(const IMouseEvent& event, Call call)
{
    ILightWidget* widget = Target(event);
    // A press on empty space stores null, clearing any earlier capture.
    manager->SetCapture(widget);
    if (widget == nullptr)
        return;
    // A press can be the first pointer event the host sees (the pointer arrived with no motion reported, or
    // came from a window that had the grab). The pressed widget takes the pointer over as a move would have
    // given it, so that the drag reports its leave and the widget's entry does not come in the middle of
    // the press.
    if (hover != widget && HitsAt(*widget, event))
    {
        if (ILightWidget* left = hover)
        {
            hover = nullptr;
            const Private::CEvent bare(event.GetNativeEvent());
            SendLeave(*left, bare);
        }
        hover = widget;
        Send(*widget, &IMouseTarget::OnMouseEnter, event);
    }
    // The press comes after any entry, so the widget is already over when it is pressed.
    Send(*widget, call, event);
}

void CLightWidgetInput::CMouseTarget::Release(const IMouseEvent& event, Call call, Call click)
{
    ILightWidget* widget = Target(event);
    if (widget != nullptr)
    {
        // A release can arrive away from the pressed widget with no drag reporting the way out: the widget
        // learns that the pointer left it before it hears the release.
        if (widget == hover && widget->IsMouseOver() && !HitsAt(*widget, event))
        {
            hover = nullptr;
            SendLeave(*widget, Translated(event, *widget));
        }
        // The release goes to the target even without capture; only the click needs the capture
        // still held.
        Send(*widget, call, event);
        // The press may have ended the widget's place in the tree: only a capture still held gets the click.
        if (widget == manager->capture)
            Send(*widget, click, event);
    }
    // Capture lasts until every button is up: releasing the left button while the right is still
    // held keeps it.
    if (!event.IsAnyButtonDown())
        manager->SetCapture(nullptr);
}

void CLightWidgetInput::CMouseTarget::DoubleClick(const IMouseEvent& event, Call call)
{
    // A double click neither changes capture nor hover.
    if (ILightWidget* widget = Target(event))
        Send(*widget, call, event);
}

void CLightWidgetInput::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    Press(event, &IMouseTarget::OnLeftButtonDown);
}

void CLightWidgetInput::CMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    Press(event, &IMouseTarget::OnRightButtonDown);
}

void CLightWidgetInput::CMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    Release(event, &IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick);
}

void CLightWidgetInput::CMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    Release(event, &IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick);
}

void CLightWidgetInput::CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    DoubleClick(event, &IMouseTarget::OnLeftDoubleClick);
}

void CLightWidgetInput::CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    DoubleClick(event, &IMouseTarget::OnRightDoubleClick);
}

void CLightWidgetInput::CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    // The host has only just been entered, so any stale hover is dropped without a leave.
    hover = nullptr;
    if (ILightWidget* widget = FindWidgetAt(*root, event.GetPosition()))
    {
        hover = widget;
        Send(*widget, &IMouseTarget::OnMouseEnter, event);
    }
}

void CLightWidgetInput::CMouseTarget::OnMouseOver(const IMouseEvent& event)
{
    // Hover is not updated here; enter and move do that.
    if (ILightWidget* widget = FindWidgetAt(*root, event.GetPosition()))
        Send(*widget, &IMouseTarget::OnMouseOver, event);
}

void CLightWidgetInput::CMouseTarget::OnMouseLeave(const IEvent& event)
{
    ILightWidget* widget = hover;
    hover = nullptr;
    if (widget != nullptr)
        SendLeave(*widget, event);
}

void CLightWidgetInput::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    ILightWidget* widget = Target(event);
    const bool captured = widget != nullptr && widget == manager->capture;
    // A captured widget still marked over, with the pointer now off it, first hears that it was
    // left.
    if (captured && widget->IsMouseOver() && !HitsAt(*widget, event))
    {
        hover = nullptr;
        SendLeave(*widget, Translated(event, *widget));
    }
    if (hover != nullptr)
    {
        // The same widget as before gets a plain move.
        if (hover == widget)
        {
            Send(*widget, &IMouseTarget::OnMouseMove, event);
            return;
        }
        ILightWidget* left = hover;
        hover = nullptr;
        const Private::CEvent bare(event.GetNativeEvent());
        SendLeave(*left, bare);
    }
    if (widget == nullptr)
        return;
    // A captured widget outside its own shape keeps getting moves but no entry, and hover stays
    // null until the pointer returns.
    if (captured && !HitsAt(*widget, event))
    {
        Send(*widget, &IMouseTarget::OnMouseMove, event);
        return;
    }
    // The first event a newly hit widget gets is its entry, not a move.
    hover = widget;
    Send(*widget, &IMouseTarget::OnMouseEnter, event);
}

void CLightWidgetInput::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    ILightWidget* captured = manager->capture;
    // Drags reach only a captured widget; without a press, nothing is sent.
    if (captured == nullptr)
        return;
    // The pointer has come back onto the captured widget during the drag.
    if (hover == nullptr && HitsAt(*captured, event))
    {
        hover = captured;
        Send(*captured, &IMouseTarget::OnMouseEnter, event);
    }
    Send(*captured, &IMouseTarget::OnMouseDrag, event);
    // The leave comes after the drag, so the widget sees the position that took it out.
    if (hover != nullptr && captured->IsMouseOver() && !HitsAt(*captured, event))
    {
        hover = nullptr;
        SendLeave(*captured, Translated(event, *captured));
    }
}

void CLightWidgetInput::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    // The wheel follows focus, not the pointer.
    if (manager->focus != nullptr)
        manager->focus->GetLightMouseTarget()->OnMouseWheel(event);
}

// ---- keyboard ----

IKeyboardTarget* CLightWidgetInput::CKeyboardTarget::Focused() const
{
    return manager->focus != nullptr ? manager->focus->GetLightKeyboardTarget() : nullptr;
}

void CLightWidgetInput::CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    IKeyboardTarget* target = Focused();
    if (target == nullptr)
        return;
    // Shift or Option going down leaves the held key repeating: it is no press of another key.
    if (event.IsRepeat())
    {
        // With a key held while focus moves, its repeats are dropped until the new focus sees a
        // fresh press of a key other than Shift or Option.
        if (!manager->pressReachedFocus)
            return;
    }
    else if (event.GetKey() != kShift && event.GetKey() != kOption)
        manager->pressReachedFocus = true;
    target->OnKeyDown(event);
}

void CLightWidgetInput::CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyUp(event);
}

void CLightWidgetInput::CKeyboardTarget::OnKeyEvent(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyEvent(event);
}

bool CLightWidgetInput::CKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    IKeyboardTarget* target = Focused();
    // With no focused widget, no key is accepted.
    return target != nullptr && target->AcceptsKey(event);
}

void CLightWidgetInput::CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnSetFocus(event);
}

void CLightWidgetInput::CKeyboardTarget::OnKillFocus(const IEvent&)
{
    // The flag is restored, not cleared, so an outer resignation still in progress stays marked.
    const bool wasResigning = manager->resigning;
    manager->resigning = true;
    manager->SetFocus(nullptr);
    manager->resigning = wasResigning;
}

} // namespace Orvik::GUI
