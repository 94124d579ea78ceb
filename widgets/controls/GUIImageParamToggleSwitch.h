#pragma once

#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/InvisibleGraphics.h"
#include "widgets/controls/ParamUserControlWidget.h"
#include "widgets/drawers/PushableImageWidgetGraphics.h"
#include "widgets/parameters/GestureHold.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// The input of the toggle switches: holding the left button or an accepted key (Return, arrows, page keys)
// puts the parameter at position 1 inside one gesture; releasing, or leaving the widget, puts it back to 0
// and closes the gesture; entering again while the button is still held switches on again. Only the input
// that switched on (the mouse or the keys) switches off. Modifiers, the
// right button, the wheel and characters do nothing. Borrows the widget, control and state. User-interface
// thread only.
class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::ILightWidget& widget, Controls::IParamControl& control,
                             CPushableWidgetState& state);

    bool IsOn() const { return m_on; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // Switched on by keys, the switch goes off: its key's release goes elsewhere.
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    enum class EInput
    {
        kMouse,
        kKeys
    };
    static bool IsSwitchKey(int key);
    // The one state change of the switch: on opens a gesture at position 1 for the input (nothing while
    // another input's gesture goes on), off by the same input returns to 0 and closes it.
    void SetOn(bool on, EInput by);

    bool m_on = false;
    EInput m_onBy = EInput::kMouse;
    Controls::CGestureHold m_hold;
    bool m_leftWhileOn = false;
    Controls::IParamControl* m_control;
    CPushableWidgetState* m_state;
};

// The image switch's graphics: the image of the current pushable state.
class CPushableParamGraphics : public CPushableImageWidgetGraphics
{
public:
    CPushableParamGraphics(Controls::IParamViewer&, Core::TIConstValue<PushableWidget::EStateValue>& state)
        : CPushableImageWidgetGraphics(state)
    {
    }
};

// A momentary two-position skin switch over a parameter (two positions unless the skin sets others): the
// image switch shows one image per pushable state, the invisible one nothing.
template <class TGraphics>
class TGUIParamToggleSwitch : public TParamUserControlWidget<TGraphics, CToggleSwitchUserControl>
{
public:
    explicit TGUIParamToggleSwitch(Controls::IParamObject& param)
        : TParamUserControlWidget<TGraphics, CToggleSwitchUserControl>(param, 2)
    {
    }

    TGraphics& GetSwitchGraphics() { return this->m_graphics; }
};

class CGUIImageParamToggleSwitch : public TGUIParamToggleSwitch<CPushableParamGraphics>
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
