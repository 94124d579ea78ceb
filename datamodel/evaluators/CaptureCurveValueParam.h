#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/evaluators/EvaluatorInput.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"

namespace Orvik::DataModel::Objects
{

// A read-only float parameter whose value is a curve evaluated at the value of a position parameter, read on
// demand. Any change of the curve or of the position notifies its value-changed event; its gesture lasts from
// the first gesture of an input to the end of the last one. Its description is a copy of the curve's Y axis,
// kept up to date and kept after the curve is disconnected. Without a curve or a position the value is the
// description's default. Inputs are not owned; they must outlive the parameter or be disconnected first.
// One thread.
class CCaptureCurveValueParam : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>
{
public:
    using CCurve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using CPosition = TIConstCaptureObject<float, IConstParamInfo>;

    // Either input may be null.
    CCaptureCurveValueParam(CCurve* curve = nullptr, CPosition* position = nullptr);
    ~CCaptureCurveValueParam() override;

    CCaptureCurveValueParam(const CCaptureCurveValueParam&) = delete;
    CCaptureCurveValueParam& operator=(const CCaptureCurveValueParam&) = delete;

    // Disconnects both inputs.
    void Disconnect() override;
    CParamInfo& GetInfo() override { return m_info; }
    const CParamInfo& GetInfo() const override { return m_info; }
    float GetValue() const override;
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_position.IsCapturing() || m_curve.IsCapturing(); }

    // Replace an input (null disconnects it); nothing is notified.
    void ConnectCurve(CCurve* curve);
    void ConnectPosition(CPosition* position);

private:
    void OnCurveInfoChanged();

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    TEvaluatorInput<CCurve> m_curve;
    TEvaluatorInput<CPosition> m_position;
    CParamInfo m_info;
    Core::TCommand<CCaptureCurveValueParam> m_infoListener;
};

} // namespace Orvik::DataModel::Objects
