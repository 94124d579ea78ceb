#include "datamodel/recorders/CaptureSurfaceFromCurveOverTime.h"

#include "core/numbers/FloatToInt.h"
#include "datamodel/recorders/RecorderTiming.h"
#include "math/functions/ConstantFunction.h"

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialRefreshTime = 100;
constexpr int kInitialDuration = 10000;

} // namespace

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(CSource& source,
                                                                   System::ITimerProvider* timerProvider)
    : m_timerProvider(timerProvider)
{
    Connect(source);
    SetRefreshTime(kInitialRefreshTime);
    SetDuration(kInitialDuration);
    m_watch.Start();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    CCaptureSurfaceFromCurveOverTime::Disconnect();
    m_timerProvider->RemoveTimer(m_timerCommand, true);
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    m_source = nullptr;
    m_history.SetDefaultCurve(Math::CConstantFunction(0.0f));
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::Connect(CSource& source)
{
    Disconnect();
    m_source = &source;
    const IConstCurveInfo& curveInfo = source.GetInfo();
    m_history.SetDefaultCurve(Math::CConstantFunction(curveInfo.GetYInfo().GetDefault()));
    m_info.SetYInfo(curveInfo.GetXInfo());
    m_info.SetZInfo(curveInfo.GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int milliseconds)
{
    const int period = RecorderTiming::ClampPeriod(milliseconds);
    m_refreshTime = static_cast<float>(period);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
    m_timerCommand = new Core::TCommand<CCaptureSurfaceFromCurveOverTime>(
        this, &CCaptureSurfaceFromCurveOverTime::OnTimer);
    m_timerProvider->AddTimer(period, m_timerCommand);
    ResizeHistory(static_cast<float>(Core::FloatToInt(1000.0f * m_duration)) / m_refreshTime);
}

int CCaptureSurfaceFromCurveOverTime::GetRefreshTime() const
{
    return Core::FloatToInt(m_refreshTime);
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int milliseconds)
{
    const int duration = RecorderTiming::ClampDuration(milliseconds);
    m_duration = static_cast<float>(duration) * 0.001f;
    m_history.SetDuration(m_duration);
    ResizeHistory(m_duration * 1000.0f / m_refreshTime);
    m_info.SetXInfo(RecorderTiming::TimeAxis(duration));
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::ResizeHistory(float points)
{
    m_history.SetPointsCount(RecorderTiming::ClampPointsCount(points));
}

double CCaptureSurfaceFromCurveOverTime::GetElapsedMilliseconds() const
{
    return m_watch.TicksToMilliseconds(m_watch.GetElapsedTicks());
}

void CCaptureSurfaceFromCurveOverTime::OnTimer()
{
    if (!m_running || !m_source)
        return;
    const float time = static_cast<float>(GetElapsedMilliseconds() * 0.001);
    m_history.AddCurve(m_source->GetValue(), time);
    m_valueChanged.Notify();
}

} // namespace Orvik::DataModel::Objects
