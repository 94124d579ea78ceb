#pragma once

#include "core/values/Connect.h"
#include "core/values/Update.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "widgets/parameters/AxisRelay.h"
#include "widgets/parameters/CaptureRelay.h"
#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::Controls
{

// The read-only side of a model curve (a function of one variable).
using IConstCurveObject = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;

// A curve seen through an x and a y axis, for everything that draws a curve: an x position in, a y position
// out. The capture events and state are the curve's.
class ICurveViewer : public virtual Core::IConstCapture
{
public:
    // False: the curve's x axis runs horizontally; true: vertically.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IConstCurveObject* GetCurve() const = 0;
    // The y position of the curve at an x position; only clamped positions are sure to lie in 0..1.
    virtual float EvaluateAtPosition(bool clamp, float position) const = 0;
    // Re-derives the positions count of both axes from their descriptions.
    virtual void UpdatePositionsCount() = 0;
    // Fired on every change that alters the drawing: the curve's value, an axis, the orientation.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    // Fired when an axis or the orientation changed, before the changed event.
    virtual Core::IEventProvider* GetConfigChangedEvent() = 0;
    // Fired when the zoom of either axis changed, before the config-changed event.
    virtual Core::IEventProvider* GetZoomChangedEvent() = 0;
};

// The standard curve viewer. It borrows the curve, which with its description must outlive the viewer or be
// replaced through Connect first; the axes always map the connected curve's X and Y descriptions. Keeps no
// samples and draws nothing; user-interface thread only.
class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<IConstCurveObject>
{
public:
    explicit CCurveViewer(IConstCurveObject& curve);
    ~CCurveViewer() override;

    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;

    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_curve->IsCapturing(); }
    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return m_vertical; }
    IParamViewerConfig& GetXConfig() override { return m_x; }
    const IParamViewerConfig& GetXConfig() const override { return m_x; }
    IParamViewerConfig& GetYConfig() override { return m_y; }
    const IParamViewerConfig& GetYConfig() const override { return m_y; }
    IConstCurveObject* GetCurve() const override { return m_curve; }
    float EvaluateAtPosition(bool clamp, float position) const override;
    void UpdatePositionsCount() override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    Core::IEventProvider* GetConfigChangedEvent() override { return &m_configChanged; }
    Core::IEventProvider* GetZoomChangedEvent() override { return &m_zoomChanged; }

    // Follows the new curve (the same one again included), maps its axes, then fires changed.
    void Connect(IConstCurveObject& curve) override;
    void Update() override { m_changed.Notify(); }

private:
    IConstCurveObject* m_curve;
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_configChanged;
    Core::CEventProvider m_zoomChanged;
    // Declared after the axes and events they use, so they leave first.
    CCaptureRelay m_curveRelay;
    CAxisRelay m_axisRelay;
    bool m_vertical = false;
};

} // namespace Orvik::DataModel::Controls
