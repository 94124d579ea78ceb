#include "datamodel/recorders/CurveFromParamOverTime.h"

#include "core/numbers/FloatToInt.h"
#include "datamodel/recorders/RecorderTiming.h"

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialRefreshTime = 50;
constexpr int kInitialDuration = 10000;

} // namespace

CCurveFromParamOverTime::CCurveFromParamOverTime(CSource& source, System::ITimerProvider* timerProvider)
    : m_timerProvider(timerProvider)
{
    Connect(source);
    SetRefreshTime(kInitialRefreshTime);
    SetDuration(kInitialDuration);
    m_watch.Start();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    m_source = nullptr;
    m_history.SetDefaultValue(0.0f);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
}

void CCurveFromParamOverTime::Disconnect()
{
    m_source = nullptr;
    m_history.SetDefaultValue(0.0f);
}

void CCurveFromParamOverTime::Connect(CSource& source)
{
    Disconnect();
    m_source = &source;
    m_history.SetDefaultValue(source.GetInfo().GetDefault());
    m_info.SetYInfo(source.GetInfo());
}

void CCurveFromParamOverTime::SetRefreshTime(int milliseconds)
{
    const int period = RecorderTiming::ClampPeriod(milliseconds);
    m_refreshTime = static_cast<float>(period);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
    m_timerCommand = new Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::OnTimer);
    m_timerProvider->AddTimer(period, m_timerCommand);
    ResizeHistory(static_cast<float>(Core::FloatToInt(1000.0f * m_duration)) / m_refreshTime);
}

int CCurveFromParamOverTime::GetRefreshTime() const
{
    return Core::FloatToInt(m_refreshTime);
}

void CCurveFromParamOverTime::SetDuration(int milliseconds)
{
    const int duration = RecorderTiming::ClampDuration(milliseconds);
    m_duration = static_cast<float>(duration) * 0.001f;
    m_history.SetDuration(m_duration);
    ResizeHistory(m_duration * 1000.0f / m_refreshTime);
    m_info.SetXInfo(RecorderTiming::TimeAxis(duration));
}

void CCurveFromParamOverTime::ResizeHistory(float points)
{
    m_history.SetPointsCount(RecorderTiming::ClampPointsCount(points));
}

double CCurveFromParamOverTime::GetElapsedMilliseconds() const
{
    return m_watch.TicksToMilliseconds(m_watch.GetElapsedTicks());
}

void CCurveFromParamOverTime::OnTimer()
{
    if (!m_running || !m_source)
        return;
    const float time = static_cast<float>(GetElapsedMilliseconds() * 0.001);
    m_history.AddPoint(time, m_source->GetValue());
    m_valueChanged.Notify();
}

} // namespace Orvik::DataModel::Objects
