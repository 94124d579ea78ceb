#include "widgets/controls/ParamScratchPad.h"

#include "core/numbers/FloatToInt.h"
#include "widgets/controls/GUIImageParamKnob.h"

#include <algorithm>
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
    // A press ends the value entry the double click opened, as cancelled: what it begins is its own.
    m_editDialog.reset();
    if (event.IsModifierDown(GUI::kOptionModifier))
    {
        std::array<Controls::CGestureHold, 3> holds;
        if (Controls::TakeAll(holds, All()))
        {
            for (Controls::IParamControl* control : {m_x, m_y, m_z})
                control->ResetToDefault();
            Controls::LetAll(holds);
        }
    }
    else if (Controls::TakeAll(m_dragHolds, std::array<Core::ICapture*, 2>{m_x, m_y}))
    {
        m_dragging = true;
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
        Controls::LetAll(m_dragHolds);
    }
    UpdateFineMode(event.IsModifierDown(GUI::kShiftModifier));
    CMouseTarget::OnLeftButtonUp(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The entry's gesture is its own: none opens while another input's goes on.
    if (m_zEnabled && !m_z->IsCapturing())
    {
        Core::C2DPoint point = event.GetPosition();
        GUI::LightWidgetToScreen(*m_owner, point);
        OpenFineEditDialog(m_editDialog, *m_z, *m_owner, point);
    }
    CMouseTarget::OnLeftDoubleClick(event);
}

void CScratchPadMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    if (Controls::TakeAll(m_resetHolds, All()))
    {
        for (Controls::IParamControl* control : {m_x, m_y, m_z})
            control->ResetToDefault();
    }
    CMouseTarget::OnRightButtonDown(event);
}

void CScratchPadMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    Controls::LetAll(m_resetHolds);
    CMouseTarget::OnRightButtonUp(event);
}

void CScratchPadMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    const float factor = UpdateFineFactor(*m_z, event.IsModifierDown(GUI::kShiftModifier));
    const float increment = static_cast<float>(event.GetDelta()) * ParamStepSize(*m_z, m_zRange, factor);
    // A notch is a gesture of its own, never a step inside another input's.
    Controls::ChangeInOwnGesture(*m_z, [&] { m_z->SetPosition(m_z->GetPosition() + increment); });
    m_z->SetFineMode(false);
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

void CScratchPadKeyboardControl::Step(std::size_t axis, float steps, const GUI::IKeyEvent& key)
{
    Controls::IParamControl& control = *std::array<Controls::IParamControl*, 3>{m_x, m_y, m_z}[axis];
    const float range = std::array<float, 3>{m_xRange, m_yRange, m_zRange}[axis];
    const bool held = std::any_of(m_keyHolds.begin(), m_keyHolds.end(),
                                  [](const Controls::CGestureHold& hold) { return hold.Holds(); });
    if (!m_keyHolds[axis].Take(control))
        return;
    // The key that opened the keys' gestures ends them at its release; characters are told apart by kind
    // only (the release of '+' reads '=' when Shift was let go first).
    if (!held)
        m_holdingKey = key.GetKey();
    control.SetPosition(control.GetPosition() + steps * GetStep(control, range));
}

void CScratchPadKeyboardControl::StepPages(std::size_t axis, int pages, const GUI::IKeyEvent& key)
{
    Controls::IParamControl& control = axis == 0 ? *m_x : axis == 1 ? *m_y : *m_z;
    Step(axis, static_cast<float>(pages) * control.GetPageFactor(), key);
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
    switch (event.GetKey())
    {
    case GUI::kUp:
        Step(1, count, event);
        break;
    case GUI::kDown:
        Step(1, -count, event);
        break;
    case GUI::kLeft:
        Step(0, -count, event);
        break;
    case GUI::kRight:
        Step(0, count, event);
        break;
    case GUI::kPageUp:
        StepPages(1, event.GetRepeatCount(), event);
        break;
    case GUI::kPageDown:
        StepPages(1, -event.GetRepeatCount(), event);
        break;
    case GUI::kCharacter:
        switch (event.GetChar())
        {
        case '+':
            Step(2, zDirection * count, event);
            break;
        case '-':
            Step(2, -zDirection * count, event);
            break;
        case 'd':
        case 'D':
        {
            // As the right click's reset: one gesture for the host, one undo step (inside the keys' own
            // gestures when a stepping key is held).
            const bool held = std::any_of(m_keyHolds.begin(), m_keyHolds.end(),
                                          [](const Controls::CGestureHold& hold) { return hold.Holds(); });
            std::array<Controls::CGestureHold, 3> own;
            std::array<Controls::CGestureHold, 3>& holds = held ? m_keyHolds : own;
            if (Controls::TakeAll(holds, All()))
            {
                for (Controls::IParamControl* control : {m_x, m_y, m_z})
                    control->ResetToDefault();
                if (!held)
                    Controls::LetAll(own);
            }
            break;
        }
        case 'e':
        case 'E':
            // The entry's gesture is its own from here on (it continues a step of z still held); none opens
            // while another input's gesture of z goes on.
            if (m_zEnabled && (m_keyHolds[2].Holds() || !m_z->IsCapturing()))
            {
                m_keyHolds[2].HandOver();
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
    // Only the release of the key that began the keys' gestures ends them: never the value entry's, which
    // the release of the key that opened it reaches before the entry has the keyboard, nor another input's.
    if (event.GetKey() == m_holdingKey)
        Controls::LetAll(m_keyHolds);
    SetFineMode(event.IsModifierDown(GUI::kShiftModifier));
    CKeyboardTarget::OnKeyUp(event);
}

void CScratchPadKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // The key's release goes to whoever has the keyboard now: the hold ends here, once.
    Controls::LetAll(m_keyHolds);
    CKeyboardTarget::OnKillFocus(event);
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
