/*
 * Records a curve over time as a surface. The constructor hands the clock a sample command bound
 * to OnTimer, which the clock owns. It then connects the curve, sets the period and the duration,
 * and starts the stopwatch last. Each running tick converts the elapsed milliseconds to seconds
 * and appends a copy of the curve to the history.
 */
#include "datamodel/recorders/CaptureSurfaceFromCurveOverTime.h"

#include "datamodel/recorders/RecorderTiming.h"
#include "math/functions/ConstantFunction.h"

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialSurfaceRefreshTime = 100;
constexpr int kInitialSurfaceDuration = 10000;

} // namespace

// m_history is declared before m_clock, so it already exists when the clock takes a reference to
// it here.
CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(CSource& source,
                                                                   System::ITimerProvider* timerProvider)
    : m_clock(m_history, timerProvider,
              new Core::TCommand<CCaptureSurfaceFromCurveOverTime>(
                  this, &CCaptureSurfaceFromCurveOverTime::OnTimer))
{
    Connect(source);
    // The period comes before the duration. With the duration still 0 this sizes the history to 0
    // samples. SetDuration then sizes it to 10000 / 100 = 100 samples.
    SetRefreshTime(kInitialSurfaceRefreshTime);
    SetDuration(kInitialSurfaceDuration);
    // Elapsed time, and so every sample's time stamp, counts from here.
    m_clock.Start();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    // The qualified call runs this class's Disconnect and not any override, which would already be
    // destroyed. It notifies one last time.
    CCaptureSurfaceFromCurveOverTime::Disconnect();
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
    // Until the history has copies, it answers the curve's default Y as a constant.
    m_history.SetDefaultCurve(Math::CConstantFunction(curveInfo.GetYInfo().GetDefault()));
    // The curve's X axis becomes the surface's Y axis, and its Y axis becomes Z.
    m_info.SetYInfo(curveInfo.GetXInfo());
    m_info.SetZInfo(curveInfo.GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int milliseconds)
{
    // The clock answers the clamped duration: 10000 gives a time axis from -10 s to 0, and -5
    // gives 0 to 0.
    m_info.SetXInfo(RecorderTiming::TimeAxis(m_clock.SetDuration(milliseconds)));
    m_valueChanged.Notify();
}

double CCaptureSurfaceFromCurveOverTime::GetElapsedMilliseconds() const
{
    return m_clock.GetElapsedMilliseconds();
}

void CCaptureSurfaceFromCurveOverTime::OnTimer()
{
    if (!m_source)
        return;
    // For example, 2500 ms stamps the copy at 2.5 s.
    const float time = static_cast<float>(GetElapsedMilliseconds() * 0.001);
    m_history.AddCurve(m_source->GetValue(), time);
    m_valueChanged.Notify();
}

} // namespace Orvik::DataModel::Objects
