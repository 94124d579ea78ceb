/*
 * Derives a pushable widget's look from the light widget's state and a pushed flag. The light
 * widget's state-changed event and SetPushed both run Update, which recomputes the look and stores
 * it through SetValue. The listener is added in the constructor and removed in the destructor, so
 * the light widget must still exist when this object is destroyed.
 */
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

using PushableWidget::EStateValue;

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<EStateValue, Core::CEventProvider>(PushableWidget::kNormal),
      m_stateListener(this, &CPushableWidgetState::Update), m_widget(&widget)
{
    m_widget->GetState()->GetValueChangedEvent()->AddListener(&m_stateListener);
    // Nobody listens yet, so storing the first value notifies no one.
    SetValue(Compute());
}

CPushableWidgetState::~CPushableWidgetState()
{
    m_widget->GetState()->GetValueChangedEvent()->RemoveListener(&m_stateListener);
}

void CPushableWidgetState::Update()
{
    SetValue(Compute());
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_pushed)
        return;
    m_pushed = pushed;
    Update();
}

EStateValue CPushableWidgetState::Compute() const
{
    if (!m_widget->IsEnabled())
        return PushableWidget::kDisabled;
    if (m_pushed)
        return PushableWidget::kPushed;
    if (m_widget->IsMouseOver())
        return PushableWidget::kMouseOver;
    if (m_widget->HasFocus())
        return PushableWidget::kFocus;
    return PushableWidget::kNormal;
}

} // namespace Orvik::DataModel::GUIWidgets
