#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/proxies/CurveFactory.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{

// A read-only curve that stands in for a curve factory changing on another thread. It keeps its own copy of
// the curve and takes a new one from its timer tick, on the timer provider's thread, after the factory
// reported a change; its events fire from that tick, as those of CConstCaptureParamTimerProxy. The factory
// and the timer provider must outlive the proxy.
class CConstCaptureCurveTimerProxy : public virtual TIConstCaptureObjectTimerProxy<
                                         TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    // Neither argument may be null. Takes a first copy of the curve and the factory's gesture state.
    CConstCaptureCurveTimerProxy(IConstCaptureCurveFactory* source, System::ITimerProvider* timerProvider);
    ~CConstCaptureCurveTimerProxy() override;

    CConstCaptureCurveTimerProxy(const CConstCaptureCurveTimerProxy&) = delete;
    CConstCaptureCurveTimerProxy& operator=(const CConstCaptureCurveTimerProxy&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // The proxy's copy, valid until the next tick that serves a change (or the next UpdateValue).
    const Math::IFunction& GetValue() const override { return *m_snapshot; }
    IConstCurveInfo& GetInfo() override { return m_source->GetInfo(); }
    const IConstCurveInfo& GetInfo() const override { return m_source->GetInfo(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    // Registers the tick anew with the period, also when it is unchanged; a period below 1 ms counts as 1.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_refreshTime; }
    bool IsCapturing() const override { return m_capturing.load(); }
    // After a reported change, replaces the copy by a new one from the factory and notifies; not affected by
    // the pause.
    void UpdateValue() override;

    // While paused the tick notifies nothing and keeps what is pending for the first tick after resuming.
    bool IsPaused() const { return !m_running.load(); }
    void SetPaused(bool paused) { m_running.store(!paused); }

private:
    void OnTimer();
    void OnSourceChanged() { m_valueDirty.store(true); }
    void OnSourceBeginCapture() { m_sourceCapturing.store(true); }
    void OnSourceEndCapture() { m_sourceCapturing.store(false); }

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    std::atomic<bool> m_valueDirty{false};
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_sourceCapturing{false};
    Math::IFunction* m_snapshot = nullptr;
    IConstCaptureCurveFactory* m_source;
    System::ITimerProvider* m_timerProvider;
    Core::ICommand* m_changedListener;
    Core::ICommand* m_timerCommand = nullptr;
    Core::ICommand* m_beginListener;
    Core::ICommand* m_endListener;
    std::atomic<bool> m_running{true};
    int m_refreshTime = 0;
};

} // namespace Orvik::DataModel::Objects
