#include "datamodel/proxies/CaptureParamTimerProxy.h"

#include <algorithm>

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialRefreshTime = 50;

} // namespace

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(CSource* source,
                                                           System::ITimerProvider* timerProvider)
    : m_source(source), m_timerProvider(timerProvider),
      m_valueListener(new Core::TCommand<CConstCaptureParamTimerProxy>(
          this, &CConstCaptureParamTimerProxy::OnSourceValueChanged)),
      m_beginListener(new Core::TCommand<CConstCaptureParamTimerProxy>(
          this, &CConstCaptureParamTimerProxy::OnSourceBeginCapture)),
      m_endListener(new Core::TCommand<CConstCaptureParamTimerProxy>(
          this, &CConstCaptureParamTimerProxy::OnSourceEndCapture))
{
    m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_source->GetEndCaptureEvent()->AddListener(m_endListener);
    m_source->GetValueChangedEvent()->AddListener(m_valueListener);
    const bool capturing = m_source->IsCapturing();
    m_capturing.store(capturing);
    m_sourceCapturing.store(capturing);
    SetRefreshTime(kInitialRefreshTime);
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    m_source->GetBeginCaptureEvent()->RemoveListenerRef(m_beginListener, true);
    m_source->GetEndCaptureEvent()->RemoveListenerRef(m_endListener, true);
    m_source->GetValueChangedEvent()->RemoveListenerRef(m_valueListener, true);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
}

void CConstCaptureParamTimerProxy::SetRefreshTime(int milliseconds)
{
    const int period = std::max(milliseconds, 1);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
    m_timerCommand =
        new Core::TCommand<CConstCaptureParamTimerProxy>(this, &CConstCaptureParamTimerProxy::OnTimer);
    m_timerProvider->AddTimer(period, m_timerCommand);
    m_refreshTime = period;
}

void CConstCaptureParamTimerProxy::UpdateValue()
{
    if (m_valueDirty.exchange(false))
        m_valueChanged.Notify();
}

void CConstCaptureParamTimerProxy::OnTimer()
{
    if (!m_running.load())
        return;
    const bool wasCapturing = m_capturing.load();
    const bool capturing = m_sourceCapturing.load();
    m_capturing.store(capturing);
    if (wasCapturing == capturing)
    {
        UpdateValue();
        return;
    }
    if (capturing)
        m_beginCapture.Notify();
    UpdateValue();
    if (!m_capturing.load())
        m_endCapture.Notify();
}

CCaptureParamTimerProxy::CCaptureParamTimerProxy(CSettableSource* source,
                                                 System::ITimerProvider* timerProvider)
    : CConstCaptureParamTimerProxy(source, timerProvider), m_settableSource(source)
{
}

void CCaptureParamTimerProxy::SetValue(float value)
{
    const float old = m_settableSource->GetValue();
    const bool wasDirty = m_valueDirty.load();
    m_settableSource->SetValue(value);
    m_valueDirty.store(false);
    if (old < value || old > value || wasDirty)
        m_valueChanged.Notify();
}

void CCaptureParamTimerProxy::BeginCapture()
{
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
