#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/recorders/RecorderClock.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"
#include "math/swept/SweptValues.h"

namespace Orvik::DataModel::Objects
{

// A curve that records a float parameter over time: on each tick of its timer (every 50 ms at first) it
// samples the parameter and notifies; its value is the history of the samples as a function of the time
// offset in seconds, from minus the duration (10 s at first) to 0, the newest sample. Before the first
// sample, and while disconnected, the history answers the parameter's default (0 when disconnected). The
// description's X axis is the time axis, its Y axis a copy of the parameter's description. Everything runs on
// the timer provider's thread; the timer provider must outlive the recorder, the parameter must outlive it or
// be disconnected first. Changing the duration or the period clears the history.
class CCurveFromParamOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
      public virtual Core::IRefreshTime
{
public:
    using CSource = TIConstCaptureObject<float, IConstParamInfo>;

    CCurveFromParamOverTime(CSource& source, System::ITimerProvider* timerProvider);
    ~CCurveFromParamOverTime() override;

    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;

    // Stops sampling; the history stays and answers 0 where it has no sample. Notifies nothing.
    void Disconnect() override;
    // Registers the tick anew with the period (at least 1 ms) and resizes the history.
    void SetRefreshTime(int milliseconds) override { m_clock.SetRefreshTime(milliseconds); }
    int GetRefreshTime() const override { return m_clock.GetRefreshTime(); }
    CCurveInfo& GetInfo() override { return m_info; }
    const CCurveInfo& GetInfo() const override { return m_info; }
    const Math::IFunction& GetValue() const override { return m_history; }
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // Never fired.
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return false; }

    // Samples this parameter from now on; the history recorded so far stays. Notifies nothing.
    void Connect(CSource& source);
    // The time span of the history; a negative duration counts as 0.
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
    Math::CSweptValues m_history;
    CCurveInfo m_info{"", ""};
    // Last: its destructor removes the tick before the members the tick touches go.
    TRecorderClock<Math::CSweptValues> m_clock;
};

} // namespace Orvik::DataModel::Objects
