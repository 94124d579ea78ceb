#include "widgets/controls/ParamScratchPad.h"

#include "core/numbers/FloatToInt.h"
#include "widgets/controls/GUIImageParamKnob.h"

#include <utility>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

int RoundedRange(float range)
{
    return Core::FloatToInt(static_cast<double>(range) + 0.5);
}

// A fine drag slows both axes together, each by its own ratio, even one that could not take a fine step
// count of its own: the pointer keeps one direction while Shift is held.
float DragFineFactor(const Controls::IParamControl& control)
{
    return control.GetFineRatio() > 0 ? 1.0f / static_cast<float>(control.GetFineRatio()) : 1.0f;
}

} // namespace

// ---- mouse ----

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& owner,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z)
    : CMouseTarget(next), m_owner(&owner), m_x(&x), m_y(&y), m_z(&z)
{
}

bool CScratchPadMouseControl::UpdateFineMode(bool shiftDown)
{
    m_x->SetFineMode(shiftDown);
    m_y->SetFineMode(shiftDown);
    return m_x->IsFineMode() || m_y->IsFineMode();
}

void CScratchPadMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (event.IsModifierDown(GUI::kOptionModifier))
    {
        for (Controls::IParamControl* control : {m_x, m_y, m_z})
            control->BeginCapture();
        for (Controls::IParamControl* control : {m_x, m_y, m_z})
            control->ResetToDefault();
        for (Controls::IParamControl* control : {m_x, m_y, m_z})
            control->EndCapture();
    }
    else
    {
        m_dragging = true;
        m_x->BeginCapture();
        m_y->BeginCapture();
        m_startX = m_x->GetPosition();
        m_startY = m_y->GetPosition();
        m_anchor = event.GetPosition();
        m_lastPoint = m_anchor;
        m_fineAtAnchor = UpdateFineMode(event.IsModifierDown(GUI::kShiftModifier));
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CScratchPadMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        const bool fine = UpdateFineMode(event.IsModifierDown(GUI::kShiftModifier));
        if (fine != m_fineAtAnchor)
        {
            m_anchor = m_lastPoint;
            m_startX = m_x->GetPosition();
            m_startY = m_y->GetPosition();
        }
        const float fx = fine ? DragFineFactor(*m_x) : 1.0f;
        const float fy = fine ? DragFineFactor(*m_y) : 1.0f;
        const Core::C2DPoint point = event.GetPosition();
        if (m_xRange != 0.0f)
            m_x->SetPosition(m_startX + static_cast<float>(point.x - m_anchor.x) * fx / m_xRange);
        if (m_yRange != 0.0f)
            m_y->SetPosition(m_startY + static_cast<float>(m_anchor.y - point.y) * fy / m_yRange);
        m_lastPoint = point;
        m_fineAtAnchor = fine;
    }
    CMouseTarget::OnMouseDrag(event);
}

void CScratchPadMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        m_dragging = false;
        m_x->EndCapture();
        m_y->EndCapture();
    }
    UpdateFineMode(event.IsModifierDown(GUI::kShiftModifier));
    CMouseTarget::OnLeftButtonUp(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (m_zEnabled)
    {
        Core::C2DPoint point = event.GetPosition();
        GUI::LightWidgetToScreen(*m_owner, point);
        OpenFineEditDialog(m_editDialog, *m_z, *m_owner, point);
    }
    CMouseTarget::OnLeftDoubleClick(event);
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    for (Controls::IParamControl* control : {m_x, m_y, m_z})
    {
        control->BeginCapture();
        control->ResetToDefault();
    }
    CMouseTarget::OnRightButtonDown(event);
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    for (Controls::IParamControl* control : {m_x, m_y, m_z})
        control->EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    m_z->BeginCapture();
    const float factor = UpdateFineFactor(*m_z, event.IsModifierDown(GUI::kShiftModifier));
    const float increment = static_cast<float>(event.GetDelta()) * ParamStepSize(*m_z, m_zRange, factor);
    m_z->SetPosition(m_z->GetPosition() + increment);
    m_z->SetFineMode(false);
    m_z->EndCapture();
    CMouseTarget::OnMouseWheel(event);
}

// ---- keyboard ----

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& owner,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z)
    : CKeyboardTarget(next), m_owner(&owner), m_x(&x), m_y(&y), m_z(&z)
{
}

float CScratchPadKeyboardControl::GetStep(Controls::IParamControl& control, float pixelRange)
{
    return ParamStepSize(control, pixelRange, FineFactor(control));
}

namespace
{

void StepBy(Controls::IParamControl& control, float steps, float pixelRange)
{
    control.BeginCapture();
    control.SetPosition(control.GetPosition() +
                        steps * CScratchPadKeyboardControl::GetStep(control, pixelRange));
}

} // namespace

void CScratchPadKeyboardControl::StepPages(Controls::IParamControl& control, int pages, float pixelRange)
{
    StepBy(control, static_cast<float>(pages) * control.GetPageFactor(), pixelRange);
}

void CScratchPadKeyboardControl::SetFineMode(bool shiftDown)
{
    for (Controls::IParamControl* control : {m_x, m_y, m_z})
        control->SetFineMode(shiftDown);
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    const float count = static_cast<float>(event.GetRepeatCount());
    const float zDirection = m_z->IsReverse() ? -1.0f : 1.0f;
    const int key = event.GetKey();
    if ((key >= GUI::kUp && key <= GUI::kPageDown) ||
        (key == GUI::kCharacter && (event.GetChar() == '+' || event.GetChar() == '-')))
        m_stepping = true;
    switch (key)
    {
    case GUI::kUp:
        StepBy(*m_y, count, m_yRange);
        break;
    case GUI::kDown:
        StepBy(*m_y, -count, m_yRange);
        break;
    case GUI::kLeft:
        StepBy(*m_x, -count, m_xRange);
        break;
    case GUI::kRight:
        StepBy(*m_x, count, m_xRange);
        break;
    case GUI::kPageUp:
        StepPages(*m_y, event.GetRepeatCount(), m_yRange);
        break;
    case GUI::kPageDown:
        StepPages(*m_y, -event.GetRepeatCount(), m_yRange);
        break;
    case GUI::kCharacter:
        switch (event.GetChar())
        {
        case '+':
            StepBy(*m_z, zDirection * count, m_zRange);
            break;
        case '-':
            StepBy(*m_z, -zDirection * count, m_zRange);
            break;
        case 'd':
        case 'D':
            // As the right click's reset: one gesture for the host, one undo step.
            for (Controls::IParamControl* control : {m_x, m_y, m_z})
                control->BeginCapture();
            for (Controls::IParamControl* control : {m_x, m_y, m_z})
                control->ResetToDefault();
            for (Controls::IParamControl* control : {m_x, m_y, m_z})
                control->EndCapture();
            break;
        case 'e':
        case 'E':
            if (m_zEnabled)
            {
                // The entry's gesture is its own from here on (it continues a step still held).
                m_stepping = false;
                Core::C2DPoint point = GUI::GetLightWidgetScreenPosition(*m_owner);
                const Core::C2DSize size = m_owner->GetGraphics()->GetSize();
                point.Offset(Core::C2DPoint(size.width / 2, size.height / 2));
                OpenFineEditDialog(m_editDialog, *m_z, *m_owner, point);
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // A release ends only the gestures that the keys' steps began: never the value entry's, which the
    // release of the key that opened it reaches before the entry has the keyboard.
    if (AcceptsKey(event) && std::exchange(m_stepping, false))
    {
        for (Controls::IParamControl* control : {m_x, m_y, m_z})
            control->EndCapture();
    }
    SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    CKeyboardTarget::OnKeyUp(event);
}

bool CScratchPadKeyboardControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    const int key = event.GetKey();
    if ((key >= GUI::kUp && key <= GUI::kPageDown) || IsKnobCharacterKey(event))
        return true;
    return CKeyboardTarget::AcceptsKey(event);
}

// ---- widget ----

CParamScratchPad::CParamScratchPad(Controls::IParamObject& x, Controls::IParamObject& y,
                                   Controls::IParamObject& z)
    : m_x(x), m_y(y), m_z(z), m_mouseControl(CLightWidget::GetMouseTarget(), *this, m_x, m_y, m_z),
      m_keyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_x, m_y, m_z)
{
    SetAutoFocus(true);
}

void CParamScratchPad::SetXPixelRange(int pixels)
{
    m_mouseControl.SetXPixelRange(pixels);
    m_keyboardControl.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(int pixels)
{
    m_mouseControl.SetYPixelRange(pixels);
    m_keyboardControl.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(int pixels)
{
    m_mouseControl.SetZPixelRange(pixels);
    m_keyboardControl.SetZPixelRange(pixels);
}

int CParamScratchPad::GetXPixelRange() const
{
    return RoundedRange(m_mouseControl.GetXPixelRange());
}

int CParamScratchPad::GetYPixelRange() const
{
    return RoundedRange(m_mouseControl.GetYPixelRange());
}

int CParamScratchPad::GetZPixelRange() const
{
    return RoundedRange(m_mouseControl.GetZPixelRange());
}

void CParamScratchPad::SetZEnabled(bool enabled)
{
    m_mouseControl.SetZEnabled(enabled);
    m_keyboardControl.SetZEnabled(enabled);
}

} // namespace Orvik::DataModel::GUIWidgets
