#include "widgets/controls/GUIImageParamKnob.h"

#include <utility>

namespace Orvik::DataModel::GUIWidgets
{

float FineFactor(const Controls::IParamControl& control)
{
    if (control.IsFineMode() && control.GetFineRatio() > 0)
        return 1.0f / static_cast<float>(control.GetFineRatio());
    return 1.0f;
}

float UpdateFineFactor(Controls::IParamControl& control, bool shiftDown)
{
    control.SetFineMode(shiftDown);
    return FineFactor(control);
}

float ParamStepSize(Controls::IParamControl& control, float pixelRange, float share)
{
    const float visible = control.GetVisiblePositions();
    if (visible > 1.0f)
        return 1.0f / (visible - 1.0f);
    if (visible > 0.0f || pixelRange == 0.0f)
        return 0.0f;
    return share / pixelRange;
}

bool IsKnobCharacterKey(const GUI::IKeyEvent& event)
{
    if (event.GetKey() != GUI::kCharacter)
        return false;
    switch (event.GetChar())
    {
    case '+':
    case '-':
    case 'd':
    case 'D':
    case 'e':
    case 'E':
        return true;
    default:
        return false;
    }
}

namespace
{

bool IsShiftDown(const GUI::IMouseEvent& event)
{
    return event.IsModifierDown(GUI::kShiftModifier);
}

} // namespace

// ---- graphics ----

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : TParamFilmStripGraphics(viewer, state, 1)
{
    GetDrawer().GetCatalog().SetCount(CatalogSlots(1));
}

// ---- mouse ----

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& owner,
                                               CPushableWidgetState& state, Controls::IParamControl& control)
    : CMouseTarget(next), m_owner(&owner), m_control(&control), m_state(&state)
{
}

bool CParamKnobMouseControl::TakeLeftGesture()
{
    // A press on the control ends the value entry its double click opened, as cancelled: what the press
    // begins is a gesture of its own.
    m_editDialog.reset();
    return m_leftHold.Take(*m_control);
}

void CParamKnobMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    UpdateFineFactor(*m_control, IsShiftDown(event));
    if (!TakeLeftGesture())
    {
        // Another input's gesture goes on (the right button or a key held): the press takes no part in it.
    }
    else if (event.IsModifierDown(GUI::kOptionModifier))
    {
        m_control->ResetToDefault();
        m_leftHold.Let();
    }
    else
    {
        m_dragging = true;
        m_startPosition = m_control->GetPosition();
        m_anchor = event.GetPosition();
        m_lastPoint = m_anchor;
        m_fineAtAnchor = m_control->IsFineMode();
        m_state->SetPushed(true);
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CParamKnobMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    UpdateFineFactor(*m_control, IsShiftDown(event));
    m_dragging = false;
    m_leftHold.Let();
    m_state->SetPushed(false);
    CMouseTarget::OnLeftButtonUp(event);
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    UpdateFineFactor(*m_control, IsShiftDown(event));
    Core::C2DPoint point = event.GetPosition();
    GUI::LightWidgetToScreen(*m_owner, point);
    // The entry's gesture is its own: none opens while another input's goes on.
    if (!m_control->IsCapturing())
        OpenFineEditDialog(m_editDialog, *m_control, *m_owner, point);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CParamKnobMouseControl::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    UpdateFineFactor(*m_control, IsShiftDown(event));
    if (m_rightHold.Take(*m_control))
        m_control->ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CParamKnobMouseControl::OnRightButtonUp(const GUI::IMouseEvent& event)
{
    UpdateFineFactor(*m_control, IsShiftDown(event));
    m_rightHold.Let();
    CMouseTarget::OnRightButtonUp(event);
}

void CParamKnobMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    const float factor = UpdateFineFactor(*m_control, IsShiftDown(event));
    if (m_dragging)
    {
        // Re-anchoring where fine mode changed keeps the value where it is.
        const bool fine = m_control->IsFineMode();
        if (fine != m_fineAtAnchor)
        {
            m_anchor = m_lastPoint;
            m_startPosition = m_control->GetPosition();
        }
        const Core::C2DPoint point = event.GetPosition();
        if (m_pixelRange != 0.0f)
        {
            const int distance = m_horizontal ? point.x - m_anchor.x : m_anchor.y - point.y;
            m_control->SetPosition(m_startPosition + factor * static_cast<float>(distance) / m_pixelRange);
        }
        m_lastPoint = point;
        m_fineAtAnchor = fine;
    }
    CMouseTarget::OnMouseDrag(event);
}

void CParamKnobMouseControl::OnMouseWheel(const GUI::IMouseWheelEvent& event)
{
    const float factor = UpdateFineFactor(*m_control, event.IsModifierDown(GUI::kShiftModifier));
    const float increment =
        static_cast<float>(event.GetDelta()) * ParamStepSize(*m_control, m_pixelRange, factor);
    // A notch is a gesture of its own, never a step inside another input's (a drag, a key held).
    Controls::ChangeInOwnGesture(*m_control,
                                 [&] { m_control->SetPosition(m_control->GetPosition() + increment); });
    m_control->SetFineMode(false);
    CMouseTarget::OnMouseWheel(event);
}

// ---- keyboard ----

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& owner,
                                                     Controls::IParamControl& control)
    : CKeyboardTarget(next), m_control(&control), m_owner(&owner)
{
}

float CParamKnobKeyboardControl::GetStep() const
{
    return ParamStepSize(*m_control, m_pixelRange, FineFactor(*m_control));
}

void CParamKnobKeyboardControl::Step(float steps, const GUI::IKeyEvent& key)
{
    const bool held = m_keyHold.Holds();
    if (!m_keyHold.Take(*m_control))
        return;
    // The key that opened the gesture ends it at its release. Characters are told apart by kind only: the
    // release of '+' reads '=' when Shift was let go first.
    if (!held)
        m_holdingKey = key.GetKey();
    m_control->SetPosition(m_control->GetPosition() + steps * GetStep());
}

void CParamKnobKeyboardControl::StepPages(int pages, const GUI::IKeyEvent& key)
{
    Step(static_cast<float>(pages) * m_control->GetPageFactor(), key);
}

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    UpdateFineFactor(*m_control, event.IsModifierDown(GUI::kShiftModifier));
    const int count = event.GetRepeatCount();
    const float reverse = m_control->IsReverse() ? -1.0f : 1.0f;
    switch (event.GetKey())
    {
    case GUI::kCharacter:
        switch (event.GetChar())
        {
        case '+':
            Step(reverse * static_cast<float>(count), event);
            break;
        case '-':
            Step(-reverse * static_cast<float>(count), event);
            break;
        case 'd':
        case 'D':
        {
            // As the right click's reset: one gesture for the host, one undo step (inside the keys' own
            // gesture when a stepping key is held).
            const bool held = m_keyHold.Holds();
            if (m_keyHold.Take(*m_control))
            {
                m_control->ResetToDefault();
                if (!held)
                    m_keyHold.Let();
            }
            break;
        }
        case 'e':
        case 'E':
            // The entry's gesture is its own from here on (it continues a step still held); none opens
            // while another input's gesture goes on (a drag).
            if (m_keyHold.Holds() || !m_control->IsCapturing())
            {
                m_keyHold.HandOver();
                OpenFineEditDialog(m_editDialog, *m_control, *m_owner,
                                   GUI::GetLightWidgetScreenPosition(*m_owner));
            }
            break;
        default:
            break;
        }
        break;
    case GUI::kUp:
    case GUI::kRight:
        Step(static_cast<float>(count), event);
        break;
    case GUI::kDown:
    case GUI::kLeft:
        Step(-static_cast<float>(count), event);
        break;
    case GUI::kPageUp:
        StepPages(count, event);
        break;
    case GUI::kPageDown:
        StepPages(-count, event);
        break;
    default:
        break;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    UpdateFineFactor(*m_control, event.IsModifierDown(GUI::kShiftModifier));
    // Only the release of the key that began the keys' gesture ends it: never the value entry's, which the
    // release of the key that opened it reaches before the entry has the keyboard, nor another input's.
    if (m_keyHold.Holds() && event.GetKey() == m_holdingKey)
        m_keyHold.Let();
    CKeyboardTarget::OnKeyUp(event);
}

void CParamKnobKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    // The key's release goes to whoever has the keyboard now: the hold ends here, once.
    m_keyHold.Let();
    CKeyboardTarget::OnKillFocus(event);
}

bool CParamKnobKeyboardControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    const int key = event.GetKey();
    if (key == GUI::kShift || (key >= GUI::kUp && key <= GUI::kPageDown) || IsKnobCharacterKey(event))
        return true;
    return CKeyboardTarget::AcceptsKey(event);
}

// ---- widget ----

CGUIImageParamKnob::CGUIImageParamKnob(Controls::IParamObject& param)
    : m_control(param), m_graphics(m_control, m_state),
      m_mouseControl(CLightWidget::GetMouseTarget(), *this, m_state, m_control),
      m_keyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_control)
{
    ConnectGraphics();
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    DisconnectGraphics();
}

void CGUIImageParamKnob::SetPixelRange(int pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Orvik::DataModel::GUIWidgets
