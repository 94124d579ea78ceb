#pragma once

#include "core/strings/CharString.h"
#include "core/values/Connect.h"
#include "core/values/Update.h"
#include "datamodel/converters/ParamDataToText.h"
#include "widgets/parameters/CaptureRelay.h"
#include "widgets/parameters/ParamControl.h"

namespace Orvik::DataModel::Controls
{

// A parameter shown as text: the text is a read-only string value with its change event; the capture
// events and state are the parameter's.
class IParamTextViewer : public virtual TIConstCaptureValue<const char*>
{
public:
    virtual IConstParamObject* GetConstParam() const = 0;
};

// A parameter text that also accepts typed text.
class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
{
public:
    virtual IParamObject* GetParam() const = 0;
};

// Formats one parameter's value through its own converter (number format "%.1f", "%.0f" for integer and
// two-valued kinds, template "{text_value} {unit}"), which owners reach directly to change format and
// template; every change of the converter, of the value or of the description re-formats, and the
// text-changed event fires only when the text differs. Borrows the parameter, which with its description
// must outlive the viewer or be replaced first. User-interface thread only.
class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    ~CBaseParamTextViewer() override;

    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_textChanged; }
    // Valid until the text changes.
    const char* GetValue() const override { return m_text.GetText(); }
    IConstParamObject* GetConstParam() const override { return m_param; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_param->IsCapturing(); }
    void Update() override;
    // Moves the listeners to another parameter and re-formats.
    virtual void SetParam(IConstParamObject& param);

    Objects::CParamDataToText& GetConverter() { return m_converter; }

protected:
    explicit CBaseParamTextViewer(IConstParamObject& param);

    Objects::CParamDataToText m_converter;
    Core::CCharString m_text;
    IConstParamObject* m_param;
    Core::CEventProvider m_textChanged;

private:
    void OnParamInfoChanged();

    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::TCommand<CBaseParamTextViewer> m_converterListener;
    Core::TCommand<CBaseParamTextViewer> m_descriptionListener;
    // Declared after the events it fires, so it leaves first.
    CCaptureRelay m_paramRelay;
};

// A read-only parameter text; Connect re-points it at another parameter.
class CParamTextViewer : public CBaseParamTextViewer, public virtual Core::TIConnect<IConstParamObject>
{
public:
    explicit CParamTextViewer(IConstParamObject& param) : CBaseParamTextViewer(param) {}

    void Connect(IConstParamObject& param) override { SetParam(param); }
};

// A parameter text that sets the parameter from typed text starting with a number, clamped to the
// description's range; the text then shows the parameter's formatted value again. Gestures are forwarded
// to the parameter and come back through its events.
class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<IParamObject>
{
public:
    explicit CParamTextControl(IParamObject& param) : CBaseParamTextViewer(param), m_settable(&param) {}

    void Connect(IParamObject& param) override;
    void BeginCapture() override { m_settable->BeginCapture(); }
    // Text that holds no number, or "nan", leaves the parameter alone.
    void SetValue(const char* text) override;
    void EndCapture() override { m_settable->EndCapture(); }
    IParamObject* GetParam() const override { return m_settable; }

private:
    IParamObject* m_settable;
};

} // namespace Orvik::DataModel::Controls
