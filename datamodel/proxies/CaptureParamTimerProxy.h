#pragma once

#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/proxies/TimerProxyTick.h"

namespace Orvik::DataModel::Objects
{

// A read-only float parameter that stands in for a source parameter changing on another thread. The source's
// events, on whatever thread they fire, only raise flags; the proxy's own events fire from its timer tick, on
// the timer provider's thread, at most once per refresh period (50 ms at first). A gesture that begins is
// announced before the value it carries, one that ends after its last value; a gesture that begins and ends
// within one period is not announced. The value itself is read from the source on every GetValue. A source
// whose events fire on another thread than the one that builds and destroys the proxy must use a
// thread-safe event provider. The source and the timer provider must outlive the proxy.
class CConstCaptureParamTimerProxy
    : public CTimerProxyTick,
      public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<float, IConstParamInfo>>
{
public:
    using CSource = TIConstCaptureObject<float, IConstParamInfo>;

    // Neither argument may be null. Takes the source's gesture state as its own.
    CConstCaptureParamTimerProxy(CSource* source, System::ITimerProvider* timerProvider);
    ~CConstCaptureParamTimerProxy() override;

    CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
    CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_source->GetValue(); }
    IConstParamInfo& GetInfo() override { return m_source->GetInfo(); }
    const IConstParamInfo& GetInfo() const override { return m_source->GetInfo(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing.load(); }
    // Notifies a pending value change now; not affected by the pause.
    void UpdateValue() override;

private:
    CSource* m_source;
};

// The settable form: values and gestures set on the proxy go straight to the source on the caller's thread
// and are notified at once; the tick does not announce them again.
class CCaptureParamTimerProxy
    : public CConstCaptureParamTimerProxy,
      public virtual TICaptureObjectTimerProxy<TIConstCaptureObject<float, IConstParamInfo>,
                                               TICaptureObject<float, IConstParamInfo>>
{
public:
    using CSettableSource = TICaptureObject<float, IConstParamInfo>;

    CCaptureParamTimerProxy(CSettableSource* source, System::ITimerProvider* timerProvider);
    ~CCaptureParamTimerProxy() override = default;

    void BeginCapture() override;
    void EndCapture() override;
    // Notifies when the source's value was different from the given one or a source change was pending.
    void SetValue(float value) override;

private:
    CSettableSource* m_settableSource;
};

} // namespace Orvik::DataModel::Objects
