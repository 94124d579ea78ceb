#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "math/functions/BinaryFunction.h"

namespace Orvik::DataModel::Objects
{

// A read-only surface object; the object is its own description. Deriving
// classes change the surface and raise the capture events and state.
class CConstCaptureSurface
    : public CSurfaceInfo,
      public virtual TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>
{
public:
    // Owned 1: the object deletes the function. A null function is replaced by an
    // owned average
    // ((x + y) / 2).
    explicit CConstCaptureSurface(const Math::IBinaryFunction* function = nullptr, int owned = 1);
    ~CConstCaptureSurface() override = default;

    CConstCaptureSurface(const CConstCaptureSurface&) = delete;
    CConstCaptureSurface& operator=(const CConstCaptureSurface&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // Valid until the next change of the value.
    const Math::IBinaryFunction& GetValue() const override { return *m_value.Get(); }
    CSurfaceInfo& GetInfo() override { return *this; }
    const CSurfaceInfo& GetInfo() const override { return *this; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    Core::TOwnershipWithClone<const Math::IBinaryFunction> m_value;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_capturing = false;
};

// A settable surface object; it starts as the average.
class CCaptureSurface : public CConstCaptureSurface,
                        public virtual TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>
{
public:
    CCaptureSurface() = default;
    ~CCaptureSurface() override = default;

    // Keeps a clone of the function (taken before the current one goes) and
    // notifies, on every call.
    void SetValue(const Math::IBinaryFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Orvik::DataModel::Objects
