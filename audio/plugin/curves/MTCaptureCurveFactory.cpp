/*
 * Implements the curve factory's copying, its locked cloning and its capture switches, and builds
 * the collection of factories. Every curve copy is a Clone taken while the shared lock, when there
 * is one, is held. SetCurve releases the lock before it fires the changed event.
 */
#include "audio/plugin/curves/MTCaptureCurveFactory.h"

namespace Orvik::Audio::Plugin
{

CMTCaptureCurveFactory& CMTCaptureCurveFactory::Assign(const CMTCaptureCurveFactory& other)
{
    if (&other == this)
        return *this;
    m_info = other.m_info;
    m_lock = other.m_lock;
    // Self-assignment returned early above, so this reset cannot destroy the curve it is cloning.
    // A null source curve leaves this one null.
    m_curve.reset(other.m_curve ? other.m_curve->Clone() : nullptr);
    return *this;
}

Math::IFunction* CMTCaptureCurveFactory::CreateCurve() const
{
    if (m_lock)
        m_lock->Lock();
    Math::IFunction* copy = m_curve ? m_curve->Clone() : nullptr;
    if (m_lock)
        m_lock->Unlock();
    return copy;
}

void CMTCaptureCurveFactory::Lock()
{
    if (m_lock)
        m_lock->Lock();
}

void CMTCaptureCurveFactory::Unlock()
{
    if (m_lock)
        m_lock->Unlock();
}

void CMTCaptureCurveFactory::SetCurve(const Math::IFunction& curve)
{
    Lock();
    SetCurveNoLockNoNotify(curve);
    Unlock();
    m_changed.Notify();
}

void CMTCaptureCurveFactory::SetCurveNoLockNoNotify(const Math::IFunction& curve)
{
    m_curve.reset(curve.Clone());
}

void CMTCaptureCurveFactory::BeginCapture()
{
    // Repeated BeginCapture calls fire the begin event only once, until EndCapture clears the flag
    // and fires the end event.
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CMTCaptureCurveFactory::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

CConstMTCaptureCurveFactories::CConstMTCaptureCurveFactories(
    Containers::TIVector<DataModel::Objects::IConstCurveInfo>& descriptions,
    const Containers::TIConstVector<Math::IFunction>& curves, Core::ILock* lock)
{
    const int count = descriptions.GetCount();
    GetVector().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        CMTCaptureCurveFactory& factory = GetVector()[i];
        DataModel::Objects::IConstCurveInfo& info = descriptions.GetItem(i);
        factory.SetInfo(&info);
        // Factory i takes initial curve i when one is given, and otherwise its description's
        // default. SetCurve runs before SetLock, so this first copy is taken without a lock, and
        // it fires the changed event.
        factory.SetCurve(i < curves.GetCount() ? curves.GetConstItem(i) : info.GetDefaultCurve());
        factory.SetLock(lock);
    }
}

} // namespace Orvik::Audio::Plugin
