#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"

namespace Orvik::DataModel::Objects
{

// A read-only curve object; the object is its own description. Deriving classes
// change the curve and raise the capture events and state.
class CConstCaptureCurve : public CCurveInfo,
                           public virtual TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>
{
public:
    // Owned 1: the object deletes the function. A null function is replaced by an
    // owned identity (y = x).
    explicit CConstCaptureCurve(const Math::IFunction* function = nullptr, int owned = 1);
    ~CConstCaptureCurve() override = default;

    CConstCaptureCurve(const CConstCaptureCurve&) = delete;
    CConstCaptureCurve& operator=(const CConstCaptureCurve&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // Valid until the next change of the value.
    const Math::IFunction& GetValue() const override { return *m_value.Get(); }
    CCurveInfo& GetInfo() override { return *this; }
    const CCurveInfo& GetInfo() const override { return *this; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    Core::TOwnershipWithClone<const Math::IFunction> m_value;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_capturing = false;
};

// A settable curve object; it starts as the identity.
class CCaptureCurve : public CConstCaptureCurve,
                      public virtual TICaptureObject<const Math::IFunction&, IConstCurveInfo>
{
public:
    CCaptureCurve() = default;
    ~CCaptureCurve() override = default;

    // Keeps a clone of the function (taken before the current one goes, so the
    // object's own value may be given) and notifies, on every call.
    void SetValue(const Math::IFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Orvik::DataModel::Objects
