/*
 * Records a float parameter over time as a curve. The constructor gives the clock a sample command
 * bound to OnTimer, connects, sets the period, then the duration, and starts the stopwatch. Each
 * running tick adds one point: the time in seconds against the parameter's value.
 */
#include "datamodel/recorders/CurveFromParamOverTime.h"

#include "datamodel/recorders/RecorderTiming.h"

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialCurveRefreshTime = 50;
constexpr int kInitialCurveDuration = 10000;

} // namespace

CCurveFromParamOverTime::CCurveFromParamOverTime(CSource& source, System::ITimerProvider* timerProvider)
    : m_clock(m_history, timerProvider,
              new Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::OnTimer))
{
    Connect(source);
    // Sizing happens in two steps. The period comes first, while the duration is 0, so the history
    // gets 0 points. SetDuration then gives 10000 / 50 = 200 points.
    SetRefreshTime(kInitialCurveRefreshTime);
    SetDuration(kInitialCurveDuration);
    m_clock.Start();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    // Qualified so that overrides are never called during destruction.
    CCurveFromParamOverTime::Disconnect();
}

void CCurveFromParamOverTime::Disconnect()
{
    m_source = nullptr;
    // Unlike the surface recorder, this notifies nothing.
    m_history.SetDefaultValue(0.0f);
}

void CCurveFromParamOverTime::Connect(CSource& source)
{
    Disconnect();
    m_source = &source;
    m_history.SetDefaultValue(source.GetInfo().GetDefault());
    m_info.SetYInfo(source.GetInfo());
}

void CCurveFromParamOverTime::SetDuration(int milliseconds)
{
    m_info.SetXInfo(RecorderTiming::TimeAxis(m_clock.SetDuration(milliseconds)));
}

double CCurveFromParamOverTime::GetElapsedMilliseconds() const
{
    return m_clock.GetElapsedMilliseconds();
}

void CCurveFromParamOverTime::OnTimer()
{
    if (!m_source)
        return;
    const float time = static_cast<float>(GetElapsedMilliseconds() * 0.001);
    // The first argument is the time stamp and the second is the sampled value.
    m_history.AddPoint(time, m_source->GetValue());
    m_valueChanged.Notify();
}

} // namespace Orvik::DataModel::Objects
