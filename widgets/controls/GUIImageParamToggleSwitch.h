#pragma once

#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/InvisibleGraphics.h"
#include "widgets/drawers/PushableImageWidgetGraphics.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// The input of the toggle switches: holding the left button or an accepted key (Return, arrows, page keys)
// puts the parameter at position 1 inside one gesture; releasing, or leaving the widget, puts it back to 0
// and closes the gesture; entering again while the button is still held switches on again. Modifiers, the
// right button, the wheel and characters do nothing. Borrows the widget, control and state. User-interface
// thread only.
class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::ILightWidget& widget, Controls::IParamControl& control,
                             CPushableWidgetState& state);

    // The one state change of the switch: on opens a gesture at position 1, off returns to 0 and closes it.
    void SetOn(bool on);
    bool IsOn() const { return m_on; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override { CKeyboardTarget::OnKillFocus(event); }

private:
    static bool IsSwitchKey(int key);

    GUI::ILightWidget* m_widget;
    bool m_on = false;
    bool m_leftWhileOn = false;
    Controls::IParamControl* m_control;
    CPushableWidgetState* m_state;
};

// A momentary two-position skin switch over a parameter; TGraphics shows one image per pushable state, or
// nothing. Owns its members; the skin builder connects the real parameter to the control, which borrows it.
// User-interface thread only.
template <class TGraphics> class TGUIParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit TGUIParamToggleSwitch(Controls::IParamObject& param);
    ~TGUIParamToggleSwitch() override;

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    TGraphics& GetSwitchGraphics() { return m_graphics; }
    CToggleSwitchUserControl& GetUserControl() { return m_userControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_userControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_userControl; }

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state{*this};
    TGraphics m_graphics;
    CToggleSwitchUserControl m_userControl;
};

class CGUIImageParamToggleSwitch : public TGUIParamToggleSwitch<CPushableImageWidgetGraphics>
{
public:
    using TGUIParamToggleSwitch::TGUIParamToggleSwitch;
};

class CGUIInvisibleParamToggleSwitch : public TGUIParamToggleSwitch<CInvisibleGraphics>
{
public:
    using TGUIParamToggleSwitch::TGUIParamToggleSwitch;
};

} // namespace Orvik::DataModel::GUIWidgets
