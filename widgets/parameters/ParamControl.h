#pragma once

#include "core/values/Enable.h"
#include "widgets/parameters/ParamViewer.h"

namespace Orvik::DataModel::Controls
{

// The settable side of a model parameter.
using IParamObject = TICaptureObject<float, Objects::IConstParamInfo>;

// A viewer that also edits its parameter: positions, resets, gestures, an enabled state, a fine mode with
// more steps for precise dragging and a page factor for page keys.
class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Core::IEnable
{
public:
    // Sets the parameter to the value of the position, clamped to 0..1 (NaN counts as 1).
    virtual void SetPosition(float position) = 0;
    virtual void ResetToDefault() = 0;
    // Begin and end the parameter capture only, leaving the parameter and the own gesture alone.
    virtual void BeginParamCapture() = 0;
    virtual void EndParamCapture() = 0;
    virtual void SetFineMode(bool fineMode) = 0;
    virtual bool IsFineMode() const = 0;
    virtual void SetFineRatio(int ratio) = 0;
    virtual int GetFineRatio() const = 0;
    virtual IParamObject* GetParam() const = 0;
    virtual float GetPageFactor() const = 0;
};

// The control every parameter widget drives. It never writes its own position: it sets the parameter, and
// the position follows through the parameter's value-changed event. Gestures do not nest: each
// BeginCapture that began the parameter's gesture is ended by one EndCapture on the same parameter, also
// across a Connect. A disabled control ignores positions and resets but still brackets gestures. Borrows
// the parameter; user-interface thread only. A gesture begins by re-reading the parameter's value, so that
// a control reading its position after BeginCapture starts from the value the parameter holds.
class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<IParamObject>
{
public:
    explicit CParamControl(IParamObject& param);

    void Enable(bool enabled) override { m_enable.Enable(enabled); }
    bool IsEnabled() const override { return m_enable.IsEnabled(); }
    Core::IEventProvider* GetEnableChangedEvent() override { return m_enable.GetEnableChangedEvent(); }
    // A gesture running on the old parameter is ended there and continued on the new one.
    void Connect(IParamObject& param) override;
    void BeginCapture() override;
    void SetPosition(float position) override;
    void ResetToDefault() override;
    void EndCapture() override;
    IParamObject* GetParam() const override { return m_param; }
    float GetPageFactor() const override { return m_pageFactor; }
    // On: a stepped axis of n positions gets (n - 1) x ratio + 1; when the axis cannot take that many, the
    // count goes back and fine mode stays off. Off: back to (n - 1) / ratio + 1 without a changed event. A
    // continuous axis only keeps the flag.
    void SetFineMode(bool fineMode) override;
    bool IsFineMode() const override { return m_fineMode; }
    // Ratios below 1 store 1; in fine mode the count is recomputed with the new ratio.
    void SetFineRatio(int ratio) override;
    int GetFineRatio() const override { return m_fineRatio; }
    void BeginParamCapture() override { m_paramCapture.BeginCapture(); }
    void EndParamCapture() override { m_paramCapture.EndCapture(); }

private:
    Core::CEnable m_enable{true};
    IParamObject* m_param;
    float m_pageFactor = 5.0f;
    int m_fineRatio = 10;
    bool m_fineMode = false;
};

} // namespace Orvik::DataModel::Controls
