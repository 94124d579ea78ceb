/*
 * Shows a borrowed curve through two axis configurations. The relays forward the curve's capture
 * events and the axes' changes to the viewer's own events, and Connect points both axes at the
 * current curve's descriptions.
 */
#include "widgets/graphs/CurveViewer.h"

namespace Orvik::DataModel::Controls
{

CCurveViewer::CCurveViewer(IConstCurveObject& curve)
    : m_curve(&curve), m_x(curve.GetInfo().GetXInfo()), m_y(curve.GetInfo().GetYInfo()),
      m_curveRelay(*this, m_beginCapture, m_endCapture),
      m_axisRelay(m_configChanged, m_changed, m_zoomChanged)
{
    m_axisRelay.Follow(m_x);
    m_axisRelay.Follow(m_y);
    Connect(curve);
}

CCurveViewer::~CCurveViewer() = default;

void CCurveViewer::Connect(IConstCurveObject& curve)
{
    m_curve = &curve;
    m_curveRelay.Follow(curve, curve);
    m_x.SetParamInfo(curve.GetInfo().GetXInfo());
    m_y.SetParamInfo(curve.GetInfo().GetYInfo());
    m_changed.Notify();
}

void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    m_configChanged.Notify();
    m_changed.Notify();
}

float CCurveViewer::EvaluateAtPosition(bool clamp, float position) const
{
    // The x position becomes an argument, the curve is evaluated there, and the result becomes a y
    // position; clamp applies only to that last step.
    const float y = m_curve->GetValue().Evaluate(m_x.PositionToValue(position));
    return m_y.ValueToPosition(y, clamp);
}

void CCurveViewer::UpdatePositionsCount()
{
    m_x.UpdatePositionsCount();
    m_y.UpdatePositionsCount();
}

} // namespace Orvik::DataModel::Controls
