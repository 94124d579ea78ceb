/*
 * Turns mouse and Return-key input into a pushed look and runs the bound action on a release; the
 * button template keeps the widget's enabled state tied to its action. The button owns the action
 * pointer and the pushable state, and its user control borrows both.
 */
#include "widgets/controls/GUIImageActionButton.h"

namespace Orvik::DataModel::GUIWidgets
{

// Each event goes on to the next mouse or keyboard target after this control's own handling.
CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::ILightWidget& widget, IActionPointer& action,
                                                   CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_widget(&widget), m_action(&action),
      m_state(&state)
{
}

bool CActionButtonUserControl::Release()
{
    // A widget disabled while pressed shows no pushed look and runs nothing, but its flag is cleared so that
    // it does not come back pushed once enabled.
    const bool shown = IsPushedShown();
    m_state->SetPushed(false);
    return shown;
}

void CActionButtonUserControl::Run()
{
    if (m_action->object != nullptr)
        m_action->object->Execute();
}

// Sets the pushed look only when it is not already shown, then always passes the event on.
void CActionButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (!IsPushedShown())
        m_state->SetPushed(true);
    CMouseTarget::OnLeftButtonDown(event);
}

// Runs only when the button was shown pushed and the mouse is still over it; clearing the flag
// stops a later enter from showing it pushed again.
void CActionButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (Release() && m_widget->IsMouseOver())
        Run();
    m_leftWhilePushed = false;
    CMouseTarget::OnLeftButtonUp(event);
}

// Handled as a full press and release, so the second click of a double click runs the action
// again.
void CActionButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    OnLeftButtonDown(event);
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

// Remembers that the button was pushed and shows it released, so a release outside runs nothing.
void CActionButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    m_leftWhilePushed = IsPushedShown();
    if (m_leftWhilePushed)
        m_state->SetPushed(false);
    CMouseTarget::OnMouseLeave(event);
}

// Restores the pushed look saved on leaving: press, leave, enter, then release runs the action.
void CActionButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    if (m_leftWhilePushed != IsPushedShown())
        m_state->SetPushed(m_leftWhilePushed);
    CMouseTarget::OnMouseEnter(event);
}

// Return is accepted on top of whatever the base target accepts.
bool CActionButtonUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::kReturn || CKeyboardTarget::AcceptsKey(event);
}

void CActionButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (event.GetKey() == GUI::kReturn && !IsPushedShown())
        m_state->SetPushed(true);
    CKeyboardTarget::OnKeyDown(event);
}

// Unlike the mouse, a Return release runs the action without checking the mouse position.
void CActionButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (event.GetKey() == GUI::kReturn && Release())
        Run();
    CKeyboardTarget::OnKeyUp(event);
}

// Members start in declaration order, so m_state exists before m_graphics and m_userControl are
// handed it.
template <class TGraphics>
TGUIActionButton<TGraphics>::TGUIActionButton(Objects::IConstAction* action)
    : m_action(action), m_graphics(m_state),
      m_userControl(CLightWidget::GetMouseTarget(), CLightWidget::GetKeyboardTarget(), *this, m_action,
                    m_state),
      m_connectedListener(this, &TGUIActionButton::OnActionConnected),
      m_disconnectingListener(this, &TGUIActionButton::OnActionDisconnecting),
      m_enableListener(this, &TGUIActionButton::OnActionEnableChanged)
{
    // Listens to the initial action and matches the enabled state before any rebinding can happen
    // through the pointer's change events.
    ConnectGraphics();
    if (m_action.object != nullptr)
        m_action.object->GetEnableChangedEvent()->AddListener(&m_enableListener);
    OnActionEnableChanged();
    SetAutoFocus(true);
    m_action.afterChange.AddListener(&m_connectedListener);
    m_action.beforeChange.AddListener(&m_disconnectingListener);
}

// Removes every listener it added, including the one on the action bound last.
template <class TGraphics> TGUIActionButton<TGraphics>::~TGUIActionButton()
{
    DisconnectGraphics();
    m_action.afterChange.RemoveListener(&m_connectedListener);
    m_action.beforeChange.RemoveListener(&m_disconnectingListener);
    if (m_action.object != nullptr)
        m_action.object->GetEnableChangedEvent()->RemoveListener(&m_enableListener);
}

// Runs before rebinding, so the listener leaves the old action.
template <class TGraphics> void TGUIActionButton<TGraphics>::OnActionDisconnecting()
{
    if (m_action.object != nullptr)
        m_action.object->GetEnableChangedEvent()->RemoveListener(&m_enableListener);
}

// Runs after rebinding: listens to the new action and matches its enabled state.
template <class TGraphics> void TGUIActionButton<TGraphics>::OnActionConnected()
{
    if (m_action.object != nullptr)
        m_action.object->GetEnableChangedEvent()->AddListener(&m_enableListener);
    OnActionEnableChanged();
}

template <class TGraphics> void TGUIActionButton<TGraphics>::OnActionEnableChanged()
{
    // Without an action there is nothing to run.
    Enable(m_action.object != nullptr && m_action.object->IsEnabled());
}

// The template bodies live in this file, so both graphics variants used by the button classes are
// built here.
template class TGUIActionButton<CPushableImageWidgetGraphics>;
template class TGUIActionButton<CInvisibleGraphics>;

} // namespace Orvik::DataModel::GUIWidgets
