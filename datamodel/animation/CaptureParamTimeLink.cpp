/*
 * Gives float parameters the two steps of a glide. PrepareGlide fixes the start (the destination's
 * current value) and the clamped goal (the source's value), and Interpolate moves the destination
 * along the straight line between them.
 */
#include "datamodel/animation/CaptureParamTimeLink.h"

namespace Orvik::DataModel::Objects
{

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timerProvider, Source* source,
                                             Destination* destination, const ITickClock* clock)
    : TCaptureObjectTimeLink(timerProvider, source, destination, clock)
{
}

CCaptureParamTimeLink::~CCaptureParamTimeLink() = default;

bool CCaptureParamTimeLink::PrepareGlide()
{
    if (!m_destination || !m_source)
        return false;
    m_startValue = m_destination->GetValue();
    m_targetValue = m_source->GetValue();
    // The maximum first: with a minimum above the maximum, the minimum wins.
    const IConstParamInfo& info = m_destination->GetInfo();
    if (info.GetMax() < m_targetValue)
        m_targetValue = info.GetMax();
    if (m_targetValue < info.GetMin())
        m_targetValue = info.GetMin();
    // Reports whether there is any distance to cover. A start and goal of 0.5 and 0.5 gives false.
    return m_targetValue != m_startValue;
}

bool CCaptureParamTimeLink::Interpolate(double fraction)
{
    if (!m_destination)
        return true;
    // Once the destination holds the goal, whether set here or by someone else, the glide reports
    // that it is over.
    if (m_destination->GetValue() == m_targetValue)
        return false;
    // Start 0.2, goal 0.8 and fraction 0.5 give 0.5 × 0.6 + 0.2 = 0.5.
    m_destination->SetValue(static_cast<float>(fraction) * (m_targetValue - m_startValue) + m_startValue);
    return true;
}

} // namespace Orvik::DataModel::Objects
