#pragma once

#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/controls/InvisibleGraphics.h"
#include "widgets/controls/ParamUserControlWidget.h"
#include "widgets/parameters/GestureHold.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// The input of the parameter buttons: a press opens a gesture and shows pushed, the release over the widget
// steps the parameter to its next position (wrapping to the first when looping) and closes it; leaving the
// widget while pressed closes the gesture without a step and entering again reopens it. Return, the arrows
// and the page keys press and release like the mouse; 'd', Option-click and the right button reset inside a
// gesture. Every gesture it opens it closes, whatever the widget's enabled state shows, and only the input
// that opened it closes it: a press of the other input (mouse or keys) or the right button meanwhile does
// nothing. Borrows the widget, control and state. User-interface thread only.
class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                       GUI::ILightWidget& widget, Controls::IParamControl& control,
                       CPushableWidgetState& state);

    void SetLoop(bool loop) { m_loop = loop; }
    bool GetLoop() const { return m_loop; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // A press by keys ends unstepped, as a press the pointer left: its key's release goes elsewhere.
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    enum class EInput
    {
        kMouse,
        kKeys
    };
    static bool IsStepKey(int key);
    void StepToNext();
    // Presses or releases the button for the input; a release with step moves to the next position. A press
    // while another input's gesture goes on, and a release of another input's press, do nothing.
    void SetPushed(bool pushed, bool step, EInput by);

    GUI::ILightWidget* m_widget;
    bool m_leftWhilePushed = false;
    Controls::IParamControl* m_control;
    CPushableWidgetState* m_state;
    bool m_loop = true;
    // Whether this control's press holds a gesture open (the displayed state hides it while disabled), and
    // for which input.
    bool m_pressed = false;
    EInput m_pressedBy = EInput::kMouse;
    Controls::CGestureHold m_pressHold;
    Controls::CGestureHold m_rightHold;
};

// A skin button over a parameter: each click steps the parameter to its next position. The image button
// shows the knob's film strip (one frame per position), the invisible one nothing.
template <class TGraphics>
class TGUIParamButton : public TParamUserControlWidget<TGraphics, CButtonUserControl>
{
public:
    explicit TGUIParamButton(Controls::IParamObject& param)
        : TParamUserControlWidget<TGraphics, CButtonUserControl>(param, 0)
    {
    }

    void SetLoop(bool loop) { this->m_userControl.SetLoop(loop); }
    TGraphics& GetButtonGraphics() { return this->m_graphics; }
};

class CGUIImageParamButton : public TGUIParamButton<CParamKnobGraphics>
{
public:
    using TGUIParamButton::TGUIParamButton;
};

class CGUIInvisibleParamButton : public TGUIParamButton<CInvisibleGraphics>
{
public:
    using TGUIParamButton::TGUIParamButton;
};

} // namespace Orvik::DataModel::GUIWidgets
