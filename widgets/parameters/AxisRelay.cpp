/*
 * Forwards each followed axis's change and zoom events to the viewer's notifiers, and removes
 * every listener it added when destroyed.
 */
#include "widgets/parameters/AxisRelay.h"

namespace Orvik::DataModel::Controls
{

CAxisRelay::CAxisRelay(const Core::INotify& axisChanged, const Core::INotify& changed,
                       const Core::INotify& zoomChanged)
    : m_axisChanged(axisChanged), m_changed(changed), m_axisListener(this, &CAxisRelay::OnAxisChanged),
      m_zoomListener(&zoomChanged, &Core::INotify::Notify)
{
}

CAxisRelay::~CAxisRelay()
{
    for (int i = 0; i < m_count; ++i)
    {
        m_axes[i]->GetChangedEvent()->RemoveListener(&m_axisListener);
        m_axes[i]->GetZoomChangedEvent()->RemoveListener(&m_zoomListener);
    }
}

void CAxisRelay::Follow(IParamViewerConfig& axis)
{
    // A call beyond kMaxAxes is ignored and adds no listener.
    if (m_count == kMaxAxes)
        return;
    m_axes[m_count++] = &axis;
    axis.GetChangedEvent()->AddListener(&m_axisListener);
    axis.GetZoomChangedEvent()->AddListener(&m_zoomListener);
}

void CAxisRelay::OnAxisChanged()
{
    // Axis-changed fires before the general changed, so listeners of changed see the axis change
    // already reported.
    m_axisChanged.Notify();
    m_changed.Notify();
}

} // namespace Orvik::DataModel::Controls
