#include "datamodel/proxies/CaptureCurveTimerProxy.h"

#include "math/functions/Function.h"

#include <algorithm>

namespace Orvik::DataModel::Objects
{
namespace
{

constexpr int kInitialRefreshTime = 50;

using CProxyCommand = Core::TCommand<CConstCaptureCurveTimerProxy>;

} // namespace

CConstCaptureCurveTimerProxy::CConstCaptureCurveTimerProxy(IConstCaptureCurveFactory* source,
                                                           System::ITimerProvider* timerProvider)
    : m_source(source), m_timerProvider(timerProvider),
      m_changedListener(new CProxyCommand(this, &CConstCaptureCurveTimerProxy::OnSourceChanged)),
      m_beginListener(new CProxyCommand(this, &CConstCaptureCurveTimerProxy::OnSourceBeginCapture)),
      m_endListener(new CProxyCommand(this, &CConstCaptureCurveTimerProxy::OnSourceEndCapture))
{
    m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_source->GetEndCaptureEvent()->AddListener(m_endListener);
    m_source->GetChangedEvent()->AddListener(m_changedListener);
    m_snapshot = m_source->CreateCurve();
    if (!m_snapshot)
        m_snapshot = Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone();
    const bool capturing = m_source->IsCapturing();
    m_capturing.store(capturing);
    m_sourceCapturing.store(capturing);
    SetRefreshTime(kInitialRefreshTime);
}

CConstCaptureCurveTimerProxy::~CConstCaptureCurveTimerProxy()
{
    m_source->GetBeginCaptureEvent()->RemoveListenerRef(m_beginListener, true);
    m_source->GetEndCaptureEvent()->RemoveListenerRef(m_endListener, true);
    m_source->GetChangedEvent()->RemoveListenerRef(m_changedListener, true);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
    delete m_snapshot;
}

void CConstCaptureCurveTimerProxy::SetRefreshTime(int milliseconds)
{
    const int period = std::max(milliseconds, 1);
    m_timerProvider->RemoveTimer(m_timerCommand, true);
    m_timerCommand = new CProxyCommand(this, &CConstCaptureCurveTimerProxy::OnTimer);
    m_timerProvider->AddTimer(period, m_timerCommand);
    m_refreshTime = period;
}

void CConstCaptureCurveTimerProxy::UpdateValue()
{
    if (!m_valueDirty.exchange(false))
        return;
    // A factory that gives nothing leaves the last copy in place.
    Math::IFunction* snapshot = m_source->CreateCurve();
    if (snapshot)
    {
        delete m_snapshot;
        m_snapshot = snapshot;
    }
    m_valueChanged.Notify();
}

void CConstCaptureCurveTimerProxy::OnTimer()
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

} // namespace Orvik::DataModel::Objects
