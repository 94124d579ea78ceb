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
    const int visible = Core::FloatToInt(m_control->GetVisiblePositions());
    if (visible <= 1)
        return;
    const float last = static_cast<float>(visible - 1);
    const float scaled = m_control->GetPosition() * last;
    const int current = Core::FloatToInt(static_cast<double>(scaled) + 0.5);
    if (static_cast<float>(current) < last)
        m_control->SetPosition(static_cast<float>(current + 1) / last);
    else if (m_loop)
        m_control->SetPosition(0.0f);
}

void CButtonUserControl::SetPushed(bool pushed, bool step)
{
    if (pushed == m_pressed)
        return;
    m_pressed = pushed;
    if (pushed)
    {
        m_control->BeginCapture();
    }
    else
    {
        if (step)
            StepToNext();
        m_control->EndCapture();
    }
    m_state->SetPushed(pushed);
}

void CButtonUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    m_control->SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    if (event.IsModifierDown(GUI::kOptionModifier))
    {
        m_control->BeginCapture();
        m_control->ResetToDefault();
        m_control->EndCapture();
    }
    else
    {
        SetPushed(true, true);
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    m_control->SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    SetPushed(false, m_widget->IsMouseOver());
    m_leftWhilePushed = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    OnLeftButtonDown(event);
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    m_control->BeginCapture();
    m_control->ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CButtonUserControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    m_control->EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CButtonUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    SetPushed(m_leftWhilePushed, false);
    CMouseTarget::OnMouseEnter(event);
}

void CButtonUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    m_leftWhilePushed = m_pressed;
    SetPushed(false, false);
    CMouseTarget::OnMouseLeave(event);
}

bool CButtonUserControl::IsStepKey(int key)
{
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
        SetPushed(true, true);
    else if (event.GetKey() == GUI::kCharacter && event.GetChar() == 'd')
    {
        // As the right click's reset: one gesture for the host, one undo step.
        m_control->BeginCapture();
        m_control->ResetToDefault();
        m_control->EndCapture();
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsStepKey(event.GetKey()))
        SetPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

} // namespace Orvik::DataModel::GUIWidgets
