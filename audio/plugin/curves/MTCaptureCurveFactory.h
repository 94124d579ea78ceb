#pragma once

#include "core/containers/DynamicCollection.h"
#include "core/events/MTEventProvider.h"
#include "core/threads/Lock.h"
#include "datamodel/proxies/CurveFactory.h"

#include <memory>

namespace Orvik::Audio::Plugin
{

// The meeting point of one output curve between the audio thread, which stores a copy of the newest curve,
// and the other threads, which take copies of their own. Every copy is made under a lock that both sides
// share (borrowed, recursive, may be null: then nothing is locked), so no side reads a curve the other is
// replacing. The description is borrowed. The events are thread-safe; the changed event fires on the
// replacing thread.
class CMTCaptureCurveFactory : public virtual DataModel::Objects::ICaptureCurveFactory,
                               public virtual Core::ILock
{
public:
    CMTCaptureCurveFactory() = default;
    // Copies take the other's description, lock and a copy of its curve; events are new.
    CMTCaptureCurveFactory(const CMTCaptureCurveFactory& other) : CMTCaptureCurveFactory() { Assign(other); }
    CMTCaptureCurveFactory& operator=(const CMTCaptureCurveFactory& other) { return Assign(other); }
    // Takes the description, the lock and a copy of the curve, without locking or firing.
    CMTCaptureCurveFactory& Assign(const CMTCaptureCurveFactory& other);
    ~CMTCaptureCurveFactory() override = default;

    DataModel::Objects::IConstCurveInfo& GetInfo() override { return *m_info; }
    const DataModel::Objects::IConstCurveInfo& GetInfo() const override { return *m_info; }
    // A copy of the current curve made under the lock; null before any curve was set.
    Math::IFunction* CreateCurve() const override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void Lock() override;
    void Unlock() override;

    // Replaces the curve by a copy under the lock, then fires the changed event outside it.
    void SetCurve(const Math::IFunction& curve) override;
    // Replaces the curve without locking or firing; the caller holds the lock.
    void SetCurveNoLockNoNotify(const Math::IFunction& curve);
    void NotifyChanged() { m_changed.Notify(); }

    void BeginCapture() override;
    void EndCapture() override;
    bool IsCapturing() const override { return m_capturing; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }

    void SetInfo(DataModel::Objects::IConstCurveInfo* info) { m_info = info; }
    void SetLock(Core::ILock* lock) { m_lock = lock; }

private:
    std::unique_ptr<Math::IFunction> m_curve;
    Core::ILock* m_lock = nullptr;
    DataModel::Objects::IConstCurveInfo* m_info = nullptr;
    System::CMTEventProvider m_changed;
    System::CMTEventProvider m_beginCapture;
    System::CMTEventProvider m_endCapture;
    bool m_capturing = false;
};

// One thread-safe factory per output curve of a filter, each holding a curve from the start.
class CConstMTCaptureCurveFactories
    : public CoreUtilities::TDynamicCollection<CMTCaptureCurveFactory,
                                               DataModel::Objects::IConstCaptureCurveFactory>
{
public:
    // Factory i describes curve i and starts with a copy of initial curve i (the description's default curve
    // when fewer curves than descriptions are given); all share the lock (borrowed, may be null).
    CConstMTCaptureCurveFactories(Containers::TIVector<DataModel::Objects::IConstCurveInfo>& descriptions,
                                  const Containers::TIConstVector<Math::IFunction>& curves,
                                  Core::ILock* lock);
};

} // namespace Orvik::Audio::Plugin
