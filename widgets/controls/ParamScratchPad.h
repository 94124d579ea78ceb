#pragma once

#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/FineEditDialog.h"
#include "widgets/controls/InvisibleGraphics.h"
#include "widgets/parameters/GestureHold.h"
#include "widgets/parameters/ParamControl.h"

#include <array>
#include <memory>

namespace Orvik::DataModel::GUIWidgets
{

// The pad's mouse handling, which the joystick reuses: a left drag moves x with horizontal and y with
// upward pointer travel over each axis' pixel range (Shift for fine mode, re-anchored without a jump when it
// changes), the wheel moves z one notch at a time, Option-click and the right button reset all three, and a
// double click opens the fine edit dialog for z while z is enabled. Each gesture is the button's that began
// it: other buttons, wheel notches and double clicks meanwhile take no part. Borrows the owner and the
// controls; owns the dialog it opened. User-interface thread only.
class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& owner, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z);

    void SetXPixelRange(int pixels) { m_xRange = static_cast<float>(pixels); }
    void SetYPixelRange(int pixels) { m_yRange = static_cast<float>(pixels); }
    void SetZPixelRange(int pixels) { m_zRange = static_cast<float>(pixels); }
    float GetXPixelRange() const { return m_xRange; }
    float GetYPixelRange() const { return m_yRange; }
    float GetZPixelRange() const { return m_zRange; }
    void SetZEnabled(bool enabled) { m_zEnabled = enabled; }
    IParamFineEditDialog* GetEditDialog() const { return m_editDialog.get(); }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

private:
    // Sets fine mode on x and y; whether either is in fine mode.
    bool UpdateFineMode(bool shiftDown);
    std::array<Core::ICapture*, 3> All() const { return {m_x, m_y, m_z}; }

    GUI::ILightWidget* m_owner;
    Controls::IParamControl* m_x;
    Controls::IParamControl* m_y;
    Controls::IParamControl* m_z;
    bool m_dragging = false;
    std::array<Controls::CGestureHold, 2> m_dragHolds; // x and y
    std::array<Controls::CGestureHold, 3> m_resetHolds;
    bool m_fineAtAnchor = false;
    Core::C2DPoint m_anchor;
    Core::C2DPoint m_lastPoint;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    float m_xRange = 40.0f;
    float m_yRange = 40.0f;
    float m_zRange = 40.0f;
    bool m_zEnabled = true;
    std::unique_ptr<IParamFineEditDialog> m_editDialog;
};

// The pad's keys, which the joystick reuses: the arrows step x and y, the page keys five steps of y, '+' and
// '-' step z along its shown direction, 'd' resets all three inside one gesture and 'e' opens the fine edit
// dialog for z at the owner's centre while z is enabled. The keys' gestures end at the release of the key
// that began them, or at the loss of the keyboard (to another window, or to another control the pointer
// moved onto); another input's gesture goes on untouched. Borrows the owner and the controls; owns the
// dialog it opened. User-interface thread only.
class CScratchPadKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& owner,
                               Controls::IParamControl& x, Controls::IParamControl& y,
                               Controls::IParamControl& z);

    void SetXPixelRange(int pixels) { m_xRange = static_cast<float>(pixels); }
    void SetYPixelRange(int pixels) { m_yRange = static_cast<float>(pixels); }
    void SetZPixelRange(int pixels) { m_zRange = static_cast<float>(pixels); }
    float GetXPixelRange() const { return m_xRange; }
    float GetYPixelRange() const { return m_yRange; }
    void SetZEnabled(bool enabled) { m_zEnabled = enabled; }
    IParamFineEditDialog* GetEditDialog() const { return m_editDialog.get(); }

    // One keyboard step of the control with its pixel range.
    static float GetStep(Controls::IParamControl& control, float pixelRange);

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    void SetFineMode(bool shiftDown);
    // Opens the keys' gesture of the axis (0 x, 1 y, 2 z; or goes on with it) and moves it by steps; nothing
    // while another input's gesture of it goes on.
    void Step(std::size_t axis, float steps, const GUI::IKeyEvent& key);
    void StepPages(std::size_t axis, int pages, const GUI::IKeyEvent& key);
    std::array<Core::ICapture*, 3> All() const { return {m_x, m_y, m_z}; }

    GUI::ILightWidget* m_owner;
    Controls::IParamControl* m_x;
    Controls::IParamControl* m_y;
    Controls::IParamControl* m_z;
    float m_xRange = 40.0f;
    float m_yRange = 40.0f;
    float m_zRange = 40.0f;
    bool m_zEnabled = true;
    // The keys' gestures of x, y and z.
    std::array<Controls::CGestureHold, 3> m_keyHolds;
    int m_holdingKey = 0; // the key whose release ends the keys' gestures
    std::unique_ptr<IParamFineEditDialog> m_editDialog;
};

// An invisible skin pad that edits up to three parameters at once: x and y by dragging, z by the wheel, all
// three by keys. Owns its members; the skin builder connects the real parameters to the controls, which
// borrow them. User-interface thread only.
class CParamScratchPad : public GUI::CLightWidget
{
public:
    CParamScratchPad(Controls::IParamObject& x, Controls::IParamObject& y, Controls::IParamObject& z);

    void SetXPixelRange(int pixels);
    void SetYPixelRange(int pixels);
    void SetZPixelRange(int pixels);
    int GetXPixelRange() const;
    int GetYPixelRange() const;
    int GetZPixelRange() const;
    void SetZEnabled(bool enabled);

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetZControl() { return m_z; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardControl; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CInvisibleGraphics m_graphics;
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
};

} // namespace Orvik::DataModel::GUIWidgets
