/*
 * Turns mouse and key presses into steps of a parameter for a skin button. A press takes a gesture
 * hold on the control and shows pushed through the shared state. The matching release steps the
 * parameter to its next visible position, then lets the hold go. Every handler goes through
 * SetPushed, which alone changes m_pressed and m_pressedBy and which ignores releases by the other
 * input. Leaving while pressed sets m_leftWhilePushed, so that entering again presses anew without
 * a step.
 */
#include "widgets/controls/GUIImageParamButton.h"

#include "core/numbers/FloatToInt.h"

namespace Orvik::DataModel::GUIWidgets
{

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::ILightWidget& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_widget(&widget), m_control(&control),
      m_state(&state)
{
}

void CButtonUserControl::StepToNext()
{
    // With one visible position or none there is nowhere to step, and last would be 0 in the
    // division below.
    const int visible = Core::FloatToInt(m_control->GetVisiblePositions());
    if (visible <= 1)
        return;
    const float last = static_cast<float>(visible - 1);
    const float scaled = m_control->GetPosition() * last;
    // Rounds to the nearest position index: with 5 visible positions, last is 4, and a position of
    // 0.49 gives 1.96, so current is 2 and the next position is 3/4 = 0.75.
    const int current = Core::FloatToInt(static_cast<double>(scaled) + 0.5);
    // At the last index the parameter wraps to 0 only when looping; otherwise it stays.
    if (static_cast<float>(current) < last)
        m_control->SetPosition(static_cast<float>(current + 1) / last);
    else if (m_loop)
        m_control->SetPosition(0.0f);
}

void CButtonUserControl::SetPushed(bool pushed, bool step, EInput by)
{
    // Key auto-repeat sends more key downs while pressed; they end here, so the hold is taken
    // once.
    if (pushed == m_pressed)
        return;
    if (pushed)
    {
        // Fails while another input's gesture goes on; the button then does not show pushed
        // either.
        if (!m_pressHold.Take(*m_control))
            return;
        m_pressedBy = by;
    }
    else
    {
        // A release from the input that did not press (such as losing focus during a mouse press)
        // leaves the press standing.
        if (by != m_pressedBy)
            return;
        // The step comes before Let so that it falls inside the open gesture.
        if (step)
            StepToNext();
        m_pressHold.Let();
    }
    m_pressed = pushed;
    m_state->SetPushed(pushed);
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    m_control->SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    // Option-click resets in a gesture of its own and does not push, so the later release finds
    // nothing pressed and does not step.
    if (event.IsModifierDown(GUI::kOptionModifier))
        Controls::ChangeInOwnGesture(*m_control, [this] { m_control->ResetToDefault(); });
    else
        SetPushed(true, true, EInput::kMouse);
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    m_control->SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    // The release steps only over the widget; releasing outside ends the press unstepped.
    SetPushed(false, m_widget->IsMouseOver(), EInput::kMouse);
    // Cleared so that a later enter without a button held does not press again.
    m_leftWhilePushed = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // Runs a full press and release so that the second click of a double click steps as well.
    OnLeftButtonDown(event);
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    // The reset happens only when the right button's hold could be taken.
    if (m_rightHold.Take(*m_control))
        m_control->ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_rightHold.Let();
    CMouseTarget::OnRightButtonUp(event);
}

void CButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // Re-presses only a mouse press that the pointer took away; otherwise this is a release that
    // SetPushed ignores.
    SetPushed(m_leftWhilePushed, false, EInput::kMouse);
    CMouseTarget::OnMouseEnter(event);
}

void CButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    // Read before SetPushed, which clears m_pressed.
    m_leftWhilePushed = m_pressed && m_pressedBy == EInput::kMouse;
    SetPushed(false, false, EInput::kMouse);
    CMouseTarget::OnMouseLeave(event);
}

bool CButtonUserControl::IsStepKey(int key)
{
    // Relies on kUp through kPageDown being one contiguous range of key codes.
    return key == GUI::kReturn || (key >= GUI::kUp && key <= GUI::kPageDown);
}

bool CButtonUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    if (IsStepKey(event.GetKey()) || (event.GetKey() == GUI::kCharacter && event.GetChar() == 'd'))
        return true;
    return CKeyboardTarget::AcceptsKey(event);
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsStepKey(event.GetKey()))
        SetPushed(true, true, EInput::kKeys);
    else if (event.GetKey() == GUI::kCharacter && event.GetChar() == 'd')
    {
        // As the right click's reset: one gesture for the host, one undo step.
        Controls::ChangeInOwnGesture(*m_control, [this] { m_control->ResetToDefault(); });
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsStepKey(event.GetKey()))
        SetPushed(false, true, EInput::kKeys);
    CKeyboardTarget::OnKeyUp(event);
}

void CButtonUserControl::OnKillFocus(const GUI::IEvent& event)
{
    SetPushed(false, false, EInput::kKeys);
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvik::DataModel::GUIWidgets
