/*
 * Keeps a copy of a curve factory's curve behind a timer. The constructor listens to the factory's
 * change and capture events and takes a first copy, falling back to an identity clone, so the copy
 * is never null. UpdateValue replaces the copy only when the dirty flag was set, then notifies.
 */
#include "datamodel/proxies/CaptureCurveTimerProxy.h"

#include "math/functions/Function.h"

namespace Orvik::DataModel::Objects
{

CConstCaptureCurveTimerProxy::CConstCaptureCurveTimerProxy(IConstCaptureCurveFactory* source,
                                                           System::ITimerProvider* timerProvider)
    : CTimerProxyTick(timerProvider), m_source(source)
{
    Listen(m_source->GetChangedEvent(), m_source->GetBeginCaptureEvent(), m_source->GetEndCaptureEvent());
    m_snapshot = m_source->CreateCurve();
    if (!m_snapshot)
        m_snapshot = Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone();
    Start(m_source->IsCapturing());
}

// The tick reads the copy: it stops before the copy goes.
CConstCaptureCurveTimerProxy::~CConstCaptureCurveTimerProxy()
{
    StopListening(m_source->GetChangedEvent(), m_source->GetBeginCaptureEvent(),
                  m_source->GetEndCaptureEvent());
    StopTimer();
    delete m_snapshot;
}

void CConstCaptureCurveTimerProxy::UpdateValue()
{
    // The exchange reads and clears the flag in one step, so a mark set after it stays for the
    // next call.
    if (!m_valueDirty.exchange(false))
        return;
    // A factory that gives nothing leaves the last copy in place.
    Math::IFunction* snapshot = m_source->CreateCurve();
    if (snapshot)
    {
        delete m_snapshot;
        m_snapshot = snapshot;
    }
    // Notifies even when the factory gave nothing and the old copy stayed.
    m_valueChanged.Notify();
}

} // namespace Orvik::DataModel::Objects
