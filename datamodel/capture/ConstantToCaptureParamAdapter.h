#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "math/functions/Constant.h"

namespace Orvik::DataModel::Objects
{

// Shows a math constant as a read-only parameter: the value is asked of the
// constant at every read. The adapter notifies nothing by itself; the class
// that changes the constant notifies the value-changed and capture events. The
// object is its own description.
class CConstantToCaptureParamAdapter : public CParamInfo,
                                       public virtual TIConstCaptureObject<float, IConstParamInfo>
{
public:
    // Owned 1: the adapter deletes the constant. A null constant is replaced by
    // an owned constant 0.
    explicit CConstantToCaptureParamAdapter(const Math::IConstant* constant = nullptr, int owned = 1);
    ~CConstantToCaptureParamAdapter() override = default;

    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_constant.Get()->GetValue(); }
    CParamInfo& GetInfo() override { return *this; }
    const CParamInfo& GetInfo() const override { return *this; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    Core::TOwnershipWithClone<const Math::IConstant> m_constant;
    bool m_capturing = false;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
};

} // namespace Orvik::DataModel::Objects
