#pragma once

#include "core/values/Connect.h"
#include "core/values/Update.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "math/functions/BinaryFunction.h"
#include "widgets/parameters/AxisRelay.h"
#include "widgets/parameters/CaptureRelay.h"
#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::Controls
{

// The read-only side of a model surface (a function of two variables).
using IConstSurfaceObject = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

// A surface seen through three axes (x and y for its inputs, z for its level), so that a drawer can paint it
// from positions alone. The capture events and state are the surface's.
class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetZConfig() const = 0;
    virtual IParamViewerConfig& GetZConfig() = 0;
    // The level at the positions (x, y), as a z position; only clamped positions are sure to lie in 0..1.
    virtual float LevelAt(bool clamp, float x, float y) const = 0;
    // Re-derives the positions count of the x, y and z axes from their descriptions.
    virtual void UpdatePositionsCount() = 0;
    // Fired when the surface's value or any axis changed.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    // Fired when any axis changed, before the changed event.
    virtual Core::IEventProvider* GetAxisChangedEvent() = 0;
    // Fired when the zoom of any axis changed, before the axis-changed event.
    virtual Core::IEventProvider* GetZoomChangedEvent() = 0;
    virtual IConstSurfaceObject* GetSurface() const = 0;
};

// The standard surface viewer. It borrows the surface, which with its description must outlive the viewer
// or be replaced through Connect first. Draws nothing; user-interface thread only.
class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<IConstSurfaceObject>
{
public:
    explicit CSurfaceViewer(IConstSurfaceObject& surface);
    ~CSurfaceViewer() override;

    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;

    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_surface->IsCapturing(); }
    const IParamViewerConfig& GetXConfig() const override { return m_x; }
    IParamViewerConfig& GetXConfig() override { return m_x; }
    const IParamViewerConfig& GetYConfig() const override { return m_y; }
    IParamViewerConfig& GetYConfig() override { return m_y; }
    const IParamViewerConfig& GetZConfig() const override { return m_z; }
    IParamViewerConfig& GetZConfig() override { return m_z; }
    float LevelAt(bool clamp, float x, float y) const override;
    void UpdatePositionsCount() override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    Core::IEventProvider* GetAxisChangedEvent() override { return &m_axisChanged; }
    Core::IEventProvider* GetZoomChangedEvent() override { return &m_zoomChanged; }
    IConstSurfaceObject* GetSurface() const override { return m_surface; }
    void Connect(IConstSurfaceObject& surface) override { SetSurface(surface); }
    void Update() override { m_changed.Notify(); }

    // Moves the surface listeners to the new surface and maps its description's axes (each axis fires its
    // changed event, so axis-changed and changed fire three times).
    void SetSurface(IConstSurfaceObject& surface);

private:
    IConstSurfaceObject* m_surface;
    CParamViewerConfig m_x;
    CParamViewerConfig m_y;
    CParamViewerConfig m_z;
    Core::CEventProvider m_changed;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_axisChanged;
    Core::CEventProvider m_zoomChanged;
    // Declared after the axes and events they use, so they leave first.
    CCaptureRelay m_surfaceRelay;
    CAxisRelay m_axisRelay;
};

} // namespace Orvik::DataModel::Controls
