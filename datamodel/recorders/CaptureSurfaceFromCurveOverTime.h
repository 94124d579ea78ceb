#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "datamodel/recorders/RecorderClock.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"
#include "math/functions/BinaryFunction.h"
#include "math/swept/SweptCurvesFunction.h"

namespace Orvik::DataModel::Objects
{

// A surface that records a curve over time: on each tick of its timer (every 100 ms at first) it keeps a copy
// of the curve and notifies; its value is the history as a function of the time offset in seconds (from minus
// the duration, 10 s at first, to 0) and of the curve's own abscissa. Where the history has no copy it
// answers the constant of the curve's default (0 when disconnected). The description's X axis is the time
// axis, its Y and Z axes copies of the curve's X and Y axes. Everything runs on the timer provider's thread;
// the timer provider must outlive the recorder, the curve must outlive it or be disconnected first. Changing
// the duration or the period clears the history.
class CCaptureSurfaceFromCurveOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
      public virtual Core::IRefreshTime
{
public:
    using CSource = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;

    CCaptureSurfaceFromCurveOverTime(CSource& source, System::ITimerProvider* timerProvider);
    ~CCaptureSurfaceFromCurveOverTime() override;

    CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
    CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;

    // Stops sampling; the history stays and answers 0 where it has no copy. Notifies.
    void Disconnect() override;
    // Registers the tick anew with the period (at least 1 ms) and resizes the history.
    void SetRefreshTime(int milliseconds) override { m_clock.SetRefreshTime(milliseconds); }
    int GetRefreshTime() const override { return m_clock.GetRefreshTime(); }
    CSurfaceInfo& GetInfo() override { return m_info; }
    const CSurfaceInfo& GetInfo() const override { return m_info; }
    const Math::IBinaryFunction& GetValue() const override { return m_history; }
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // Never fired.
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return false; }

    // Disconnects (which notifies), then records this curve from now on; the history recorded so far stays.
    void Connect(CSource& source);
    // The time span of the history (a negative duration counts as 0); notifies.
    void SetDuration(int milliseconds);
    // While paused the ticks record nothing and the time goes on, leaving a gap in the history.
    bool IsPaused() const { return m_clock.IsPaused(); }
    void SetPaused(bool paused) { m_clock.SetPaused(paused); }

protected:
    // The time of a sample: milliseconds since construction.
    virtual double GetElapsedMilliseconds() const;

private:
    void OnTimer();

    CSource* m_source = nullptr;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Math::CSweptCurvesFunction m_history;
    CSurfaceInfo m_info{"", ""};
    // Last: its destructor removes the tick before the members the tick touches go.
    TRecorderClock<Math::CSweptCurvesFunction> m_clock;
};

} // namespace Orvik::DataModel::Objects
