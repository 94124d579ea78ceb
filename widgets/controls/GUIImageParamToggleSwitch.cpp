/*
 * Implements the momentary switch's input. Mouse and key handlers all go through SetOn: switching
 * on takes a gesture and sets position 1, and switching off returns to 0 and lets the gesture go.
 * The input that switched on is recorded, so only that input can switch off. m_leftWhileOn
 * remembers a left press carried off the widget, so entering again switches back on. Each handler
 * then passes the event on to its base target.
 */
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

void CToggleSwitchUserControl::SetOn(bool on, EInput by)
{
    // Key auto-repeat while on, and releases while off, end here without touching the gesture.
    if (on == m_on)
        return;
    if (on)
    {
        // Take fails while another input's gesture goes on; the switch then stays off and its
        // pushed state is unchanged.
        if (!m_hold.Take(*m_control))
            return;
        m_onBy = by;
        m_control->SetPosition(1.0f);
    }
    else
    {
        // A mouse release cannot end a switch the keys turned on, nor the other way round.
        if (by != m_onBy)
            return;
        m_control->SetPosition(0.0f);
        m_hold.Let();
    }
    m_on = on;
    m_state->SetPushed(on);
}

void CToggleSwitchUserControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    SetOn(true, EInput::kMouse);
    CMouseTarget::OnLeftButtonDown(event);
}

void CToggleSwitchUserControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    SetOn(false, EInput::kMouse);
    m_leftWhileOn = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // Replayed as a full press and release, so the double click's second press also pulses the
    // switch on and back off.
    OnLeftButtonDown(event);
    OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    // Switches on only if the left button held the switch on when the pointer left; otherwise this
    // is a mouse switch-off, which does nothing while off.
    SetOn(m_leftWhileOn, EInput::kMouse);
    CMouseTarget::OnMouseEnter(event);
}

void CToggleSwitchUserControl::OnMouseLeave(const GUI::IEvent& event)
{
    // Must be read before SetOn below clears m_on.
    m_leftWhileOn = m_on && m_onBy == EInput::kMouse;
    SetOn(false, EInput::kMouse);
    CMouseTarget::OnMouseLeave(event);
}

bool CToggleSwitchUserControl::IsSwitchKey(int key)
{
    // Every key code from kUp through kPageDown counts, in the order GUI defines them.
    return key == GUI::kReturn || (key >= GUI::kUp && key <= GUI::kPageDown);
}

bool CToggleSwitchUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return IsSwitchKey(event.GetKey()) || CKeyboardTarget::AcceptsKey(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        SetOn(true, EInput::kKeys);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        SetOn(false, EInput::kKeys);
    CKeyboardTarget::OnKeyUp(event);
}

void CToggleSwitchUserControl::OnKillFocus(const GUI::IEvent& event)
{
    SetOn(false, EInput::kKeys);
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvik::DataModel::GUIWidgets
