#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "datamodel/evaluators/EvaluatorInput.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"
#include "math/functions/BinaryFunction.h"

namespace Orvik::DataModel::Objects
{

// A read-only float parameter whose value is a surface evaluated at the values of two position parameters
// (x first, y second), as CCaptureCurveValueParam does for a curve; the description copies the surface's Z
// axis. The same parameter may serve as both positions. One thread.
class CCaptureSurfaceValueParam : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>
{
public:
    using CSurface = TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;
    using CPosition = TIConstCaptureObject<float, IConstParamInfo>;

    // Any input may be null.
    CCaptureSurfaceValueParam(CSurface* surface = nullptr, CPosition* x = nullptr, CPosition* y = nullptr);
    ~CCaptureSurfaceValueParam() override;

    CCaptureSurfaceValueParam(const CCaptureSurfaceValueParam&) = delete;
    CCaptureSurfaceValueParam& operator=(const CCaptureSurfaceValueParam&) = delete;

    // Disconnects all three inputs.
    void Disconnect() override;
    CParamInfo& GetInfo() override { return m_info; }
    const CParamInfo& GetInfo() const override { return m_info; }
    float GetValue() const override;
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override
    {
        return m_x.IsCapturing() || m_y.IsCapturing() || m_surface.IsCapturing();
    }

    // Replace an input (null disconnects it); nothing is notified.
    void ConnectSurface(CSurface* surface);
    void ConnectX(CPosition* x);
    void ConnectY(CPosition* y);

private:
    void OnSurfaceInfoChanged();

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    TEvaluatorInput<CSurface> m_surface;
    TEvaluatorInput<CPosition> m_x;
    TEvaluatorInput<CPosition> m_y;
    CParamInfo m_info;
    Core::TCommand<CCaptureSurfaceValueParam> m_infoListener;
};

} // namespace Orvik::DataModel::Objects
