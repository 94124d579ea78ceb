/*
 * Implements the float timer proxies. The constructor connects the source's three events to the
 * tick's flag-raising listeners and starts the tick with the source's gesture state. The tick
 * calls UpdateValue, which notifies only a flagged change; the settable form forwards to the
 * source and notifies at once.
 */
#include "datamodel/proxies/CaptureParamTimerProxy.h"

namespace Orvik::DataModel::Objects
{

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(CSource* source,
                                                           System::ITimerProvider* timerProvider)
    : CTimerProxyTick(timerProvider), m_source(source)
{
    Listen(m_source->GetValueChangedEvent(), m_source->GetBeginCaptureEvent(),
           m_source->GetEndCaptureEvent());
    Start(m_source->IsCapturing());
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    // Unhooked and stopped before the derived object is gone, so no listener or tick can run
    // UpdateValue on a half-destroyed proxy.
    StopListening(m_source->GetValueChangedEvent(), m_source->GetBeginCaptureEvent(),
                  m_source->GetEndCaptureEvent());
    StopTimer();
}

void CConstCaptureParamTimerProxy::UpdateValue()
{
    if (m_valueDirty.exchange(false))
        m_valueChanged.Notify();
}

CCaptureParamTimerProxy::CCaptureParamTimerProxy(CSettableSource* source,
                                                 System::ITimerProvider* timerProvider)
    : CConstCaptureParamTimerProxy(source, timerProvider), m_settableSource(source)
{
}

void CCaptureParamTimerProxy::SetValue(float value)
{
    const float old = m_settableSource->GetValue();
    // Read before clearing, so a source change the tick has not yet announced goes out with this
    // notification instead of again at the next tick.
    const bool wasDirty = m_valueDirty.load();
    m_settableSource->SetValue(value);
    m_valueDirty.store(false);
    if (old < value || old > value || wasDirty)
        m_valueChanged.Notify();
}

void CCaptureParamTimerProxy::BeginCapture()
{
    // Setting m_capturing before the source's begin event lets the tick see no change and not
    // announce the gesture twice.
    const bool was = m_capturing.exchange(true);
    m_settableSource->BeginCapture();
    if (!was)
        m_beginCapture.Notify();
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool was = m_capturing.exchange(false);
    m_settableSource->EndCapture();
    if (was)
        m_endCapture.Notify();
}

} // namespace Orvik::DataModel::Objects
