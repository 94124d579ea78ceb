/*
 * Binds a native check box to a parameter through its own control. The control's position-changed
 * event runs Invalidate, which brings the tick in line with the parameter. A click writes the tick
 * back as position 1 or 0.
 */
#include "widgets/system/GUISysParamCheckBox.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysParamCheckBox::CGUISysParamCheckBox(Controls::IParamObject& param)
    : m_control(param), m_positionListener(this, &CGUISysParamCheckBox::Invalidate), m_eventsHandler(*this)
{
    m_control.GetPositionChangedEvent()->AddListener(&m_positionListener);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox()
{
    m_control.GetPositionChangedEvent()->RemoveListener(&m_positionListener);
}

void CGUISysParamCheckBox::Invalidate()
{
    // Strictly above the middle: a parameter sitting exactly at 0.5 shows an empty box.
    const bool on = m_control.GetPosition() > 0.5f;
    if (IsChecked() != on)
        SetChecked(on);
    CCheckBoxBase::Invalidate();
}

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClicked()
{
    Controls::CParamControl& control = m_owner->m_control;
    control.BeginCapture();
    // This reads the tick the click just set. The resulting position change runs Invalidate, which
    // then finds the box already matching and only redraws.
    control.SetPosition(m_owner->IsChecked() ? 1.0f : 0.0f);
    control.EndCapture();
}

} // namespace Orvik::DataModel::GUIWidgets
