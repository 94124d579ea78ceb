#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/proxies/CurveFactory.h"
#include "datamodel/proxies/TimerProxyTick.h"

namespace Orvik::DataModel::Objects
{

// A read-only curve that stands in for a curve factory changing on another thread. It keeps its own copy of
// the curve and takes a new one from its timer tick, on the timer provider's thread, after the factory
// reported a change; its events fire from that tick, as those of CConstCaptureParamTimerProxy. The factory
// and the timer provider must outlive the proxy.
class CConstCaptureCurveTimerProxy : public CTimerProxyTick,
                                     public virtual TIConstCaptureObjectTimerProxy<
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
    bool IsCapturing() const override { return m_capturing.load(); }
    // After a reported change, replaces the copy by a new one from the factory and notifies; not affected by
    // the pause.
    void UpdateValue() override;

private:
    Math::IFunction* m_snapshot = nullptr;
    IConstCaptureCurveFactory* m_source;
};

} // namespace Orvik::DataModel::Objects
