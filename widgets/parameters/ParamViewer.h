#pragma once

#include "core/values/Capture.h"
#include "core/values/Connect.h"
#include "core/values/Update.h"
#include "datamodel/capture/CaptureObject.h"
#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::Controls
{

// The read-only side of a model parameter as the controls see it.
using IConstParamObject = TIConstCaptureObject<float, Objects::IConstParamInfo>;

// A parameter seen through its own axis: the position between 0 and 1 of the parameter's current value.
// The begin and end events and IsCapturing are the viewer's own gesture (a control's); the parameter
// capture mirrors anybody's gesture on the parameter.
class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig
{
public:
    virtual IConstParamObject* GetConstParam() const = 0;
    virtual float GetPosition() const = 0;
    virtual Core::IConstCapture& GetParamCapture() = 0;
    virtual Core::IEventProvider* GetPositionChangedEvent() = 0;
};

// What every parameter viewer and control shares: it is its own axis, keeps the clamped position of the
// parameter's value current through the parameter's value events and the axis' changes, and mirrors the
// parameter's gestures. It borrows the parameter, which with its description must outlive the viewer or be
// replaced first. User-interface thread only.
class CBaseParamViewer : public CParamViewerConfig, public virtual IParamViewer, public virtual Core::IUpdate
{
public:
    ~CBaseParamViewer() override;

    Core::IEventProvider* GetPositionChangedEvent() override { return &m_positionChanged; }
    IConstParamObject* GetConstParam() const override { return m_object; }
    float GetPosition() const override { return m_position; }
    Core::IConstCapture& GetParamCapture() override { return m_paramCapture; }
    void Update() override { Refresh(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

    // Re-reads the position of the parameter's value; fires position-changed when it moved.
    virtual void Refresh();

protected:
    explicit CBaseParamViewer(IConstParamObject& object);

    // Moves the three parameter listeners to the new object and maps its description.
    void SetParam(IConstParamObject& object);

    // The control's own gesture: the flag and its events.
    bool m_capturing = false;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CCapture m_paramCapture;

private:
    void OnParamBeginCapture() { m_paramCapture.BeginCapture(); }
    void OnParamEndCapture() { m_paramCapture.EndCapture(); }

    float m_position = 0.0f;
    IConstParamObject* m_object;
    Core::CEventProvider m_positionChanged;
    Core::TCommand<CBaseParamViewer> m_valueListener;
    Core::TCommand<CBaseParamViewer> m_beginListener;
    Core::TCommand<CBaseParamViewer> m_endListener;
    Core::TCommand<CBaseParamViewer> m_configListener;
};

// A read-only viewer (meters); Connect re-points it at another parameter.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<IConstParamObject>
{
public:
    explicit CParamViewer(IConstParamObject& object) : CBaseParamViewer(object) {}

    void Connect(IConstParamObject& object) override { SetParam(object); }
};

} // namespace Orvik::DataModel::Controls
