#pragma once

#include "core/events/Command.h"
#include "core/values/Value.h"
#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/FineEditDialog.h"
#include "widgets/controls/ParamFilmStripGraphics.h"
#include "widgets/parameters/GestureHold.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

#include <cstdint>
#include <memory>

namespace Orvik::DataModel::GUIWidgets
{

// The knob's film strip: five strips, one per pushable state (disabled, normal, focus, mouse over, pushed).
class CParamKnobGraphics : public TParamFilmStripGraphics<PushableWidget::EStateValue>
{
public:
    CParamKnobGraphics(Controls::IParamViewer& viewer,
                       Core::TIConstValue<PushableWidget::EStateValue>& state);

protected:
    int CatalogSlots(int) const override { return 5; }
};

// The knob's mouse handling, which the slider and the text control reuse: a left drag moves the position by
// the pointer's travel over the pixel range (vertical upward or horizontal rightward), Shift divides it by
// the fine ratio and may be pressed mid-drag without a jump, a wheel notch moves one visible position (or
// one pixel's worth on a continuous axis), Option-click and the right button reset to the default, and a
// double click opens the fine edit dialog. Each gesture is bracketed by BeginCapture and EndCapture, held by
// the button that began it: other buttons, wheel notches and double clicks meanwhile take no part. Borrows
// the owner, the state and the control; owns the dialog it opened. User-interface thread only.
class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& owner, CPushableWidgetState& state,
                           Controls::IParamControl& control);

    void SetPixelRange(int pixels) { m_pixelRange = static_cast<float>(pixels); }
    float GetPixelRange() const { return m_pixelRange; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsDragging() const { return m_dragging; }
    IParamFineEditDialog* GetEditDialog() const { return m_editDialog.get(); }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

protected:
    Controls::IParamControl& GetControl() const { return *m_control; }
    // Opens the left button's gesture (ending the value entry this control opened); false when another
    // input's gesture goes on, in which the press takes no part.
    bool TakeLeftGesture();

private:
    GUI::ILightWidget* m_owner;
    Controls::IParamControl* m_control;
    CPushableWidgetState* m_state;
    bool m_dragging = false;
    Controls::CGestureHold m_leftHold;
    Controls::CGestureHold m_rightHold;
    bool m_fineAtAnchor = false;
    Core::C2DPoint m_anchor;
    Core::C2DPoint m_lastPoint;
    float m_startPosition = 0.0f;
    float m_pixelRange = 60.0f;
    bool m_horizontal = false;
    std::unique_ptr<IParamFineEditDialog> m_editDialog;
};

// The knob's keys, which the slider and the text control reuse: '+' and '-' step along the axis as shown
// (reversed axes step the other way), the arrows step up or down, the page keys five steps, 'd' resets
// inside a gesture of its own (one undo step) and 'e' opens the fine edit dialog. Shift switches fine mode. A
// step is one visible position, or 1 / pixel range of the range on a continuous axis. Stepping keys open a
// gesture at key down that the key up of the same key ends, or the loss of the keyboard (to another window,
// or to another control the pointer moved onto), whichever comes first. Borrows the owner and the control;
// owns the dialog it opened.
class CParamKnobKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& owner,
                              Controls::IParamControl& control);

    void SetPixelRange(int pixels) { m_pixelRange = static_cast<float>(pixels); }
    float GetPixelRange() const { return m_pixelRange; }
    // One keyboard step in position units.
    float GetStep() const;
    IParamFineEditDialog* GetEditDialog() const { return m_editDialog.get(); }

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    // Opens the keys' gesture (or goes on with it) and moves the position by steps; nothing while another
    // input's gesture goes on.
    void Step(float steps, const GUI::IKeyEvent& key);
    void StepPages(int pages, const GUI::IKeyEvent& key);

    Controls::IParamControl* m_control;
    Controls::CGestureHold m_keyHold;
    int m_holdingKey = 0; // the key whose release ends the keys' gesture
    float m_pixelRange = 60.0f;
    std::unique_ptr<IParamFineEditDialog> m_editDialog;
    GUI::ILightWidget* m_owner;
};

// The skin's rotary control: a parameter shown as one frame of a film strip and edited by dragging, the
// wheel, keys and a typed value. It owns its control, state, graphics and input controls; the skin builder
// connects the real parameter to the control, which borrows it. User-interface thread only.
class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamKnob(Controls::IParamObject& param);
    ~CGUIImageParamKnob() override;

    void SetHorizontal(bool horizontal) { m_mouseControl.SetHorizontal(horizontal); }
    void SetPixelRange(int pixels);

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardControl; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state{*this};
    CParamKnobGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

// The factor of drags and continuous steps: 1 / fine ratio in fine mode (with a ratio above 0), else 1.
float FineFactor(const Controls::IParamControl& control);
// Whether Shift is held decides the control's fine mode; the factor follows.
float UpdateFineFactor(Controls::IParamControl& control, bool shiftDown);
// Whether the key is one of the knob's characters: '+', '-', 'd', 'D', 'e' or 'E'.
bool IsKnobCharacterKey(const GUI::IKeyEvent& event);
// One wheel notch or key step in position units: one visible position on a stepped axis (none when at most
// one position is visible), else the share of the range that one pixel of the pixel range is worth.
float ParamStepSize(Controls::IParamControl& control, float pixelRange, float share);

} // namespace Orvik::DataModel::GUIWidgets
