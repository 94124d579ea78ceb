/*
 * Evaluates the connected curve at the connected position's value on each read. Connecting a curve
 * moves the info listener to it and copies its Y axis into the description; the inputs relay value
 * and gesture events.
 */
#include "datamodel/evaluators/CaptureCurveValueParam.h"

namespace Orvik::DataModel::Objects
{

CCaptureCurveValueParam::CCaptureCurveValueParam(CCurve* curve, CPosition* position)
    : m_curve(this, &m_valueChanged, &m_beginCapture, &m_endCapture),
      m_position(this, &m_valueChanged, &m_beginCapture, &m_endCapture),
      m_infoListener(this, &CCaptureCurveValueParam::OnCurveInfoChanged)
{
    ConnectCurve(curve);
    ConnectPosition(position);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    // Runs this class's Disconnect, taking the info listener off the curve before members are
    // destroyed.
    CCaptureCurveValueParam::Disconnect();
}

void CCaptureCurveValueParam::Disconnect()
{
    ConnectCurve(nullptr);
    ConnectPosition(nullptr);
}

float CCaptureCurveValueParam::GetValue() const
{
    const CCurve* curve = m_curve.Get();
    const CPosition* position = m_position.Get();
    if (!curve || !position)
        return m_info.GetDefault();
    return curve->GetValue().Evaluate(position->GetValue());
}

void CCaptureCurveValueParam::ConnectCurve(CCurve* curve)
{
    // Detach first; once m_curve forgets the old curve, the listener could no longer be removed.
    if (CCurve* old = m_curve.Get())
        old->GetInfo().GetChangedEvent()->RemoveListener(&m_infoListener);
    m_curve.Connect(curve);
    if (!curve)
        return;
    m_info.CopyFrom(curve->GetInfo().GetYInfo());
    curve->GetInfo().GetChangedEvent()->AddListener(&m_infoListener);
}

void CCaptureCurveValueParam::ConnectPosition(CPosition* position)
{
    m_position.Connect(position);
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    // Only subscribed while a curve is connected, so Get() is non-null.
    m_info.CopyFrom(m_curve.Get()->GetInfo().GetYInfo());
}

} // namespace Orvik::DataModel::Objects
