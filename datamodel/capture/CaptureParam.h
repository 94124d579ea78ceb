#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::DataModel::Objects
{

// The model parameter: a float kept within its own description's range. The object is its description:
// its owner configures range, texts and converter with the CParamInfo setters.
class CCaptureParam : public CParamInfo, public virtual TICaptureObject<float, IConstParamInfo>
{
public:
    // A float description with range and default 0, the default converter, value 0, not capturing.
    CCaptureParam() = default;
    ~CCaptureParam() override = default;

    CCaptureParam(const CCaptureParam&) = delete;
    CCaptureParam& operator=(const CCaptureParam&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_value; }
    CParamInfo& GetInfo() override { return *this; }
    const CParamInfo& GetInfo() const override { return *this; }

    // Ignores a value equal to the stored one or NaN. Otherwise stores it clamped to the current range and
    // notifies the value-changed event, then the secondary change event; a value outside the range notifies
    // even when the clamped result is the stored value. Changing the range later does not clamp again.
    void SetValue(float value) override;

    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

    // Fired after the value-changed event on every change.
    Core::IEventProvider* GetSecondaryChangedEvent() { return &m_secondaryChanged; }

private:
    float m_value = 0.0f;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_secondaryChanged;
    bool m_capturing = false;
};

} // namespace Orvik::DataModel::Objects
