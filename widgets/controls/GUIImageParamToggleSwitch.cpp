#include "widgets/controls/GUIImageParamToggleSwitch.h"

namespace Orvik::DataModel::GUIWidgets
{

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse,
                                                   GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::ILightWidget& /*widget*/,
                                                   Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_control(&control), m_state(&state)
{
}

void CToggleSwitchUserControl::SetOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on)
    {
        m_control->BeginCapture();
        m_control->SetPosition(1.0f);
    }
    else
    {
        m_control->SetPosition(0.0f);
        m_control->EndCapture();
    }
    m_state->SetPushed(on);
}

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    SetOn(true);
    CMouseTarget::OnLeftButtonDown(event);
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    SetOn(false);
    m_leftWhileOn = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    OnLeftButtonDown(event);
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    SetOn(m_leftWhileOn);
    CMouseTarget::OnMouseEnter(event);
}

void CToggleSwitchUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    m_leftWhileOn = m_on;
    SetOn(false);
    CMouseTarget::OnMouseLeave(event);
}

bool CToggleSwitchUserControl::IsSwitchKey(int key)
{
    return key == GUI::kReturn || (key >= GUI::kUp && key <= GUI::kPageDown);
}

bool CToggleSwitchUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return IsSwitchKey(event.GetKey()) || CKeyboardTarget::AcceptsKey(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        SetOn(true);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        SetOn(false);
    CKeyboardTarget::OnKeyUp(event);
}

} // namespace Orvik::DataModel::GUIWidgets
