#pragma once

#include "core/strings/CharString.h"
#include "datamodel/capture/CaptureObject.h"

namespace Orvik::DataModel
{

// A settable text without description. Every SetValue notifies, also with the current text. The text is
// never null.
class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    explicit CCaptureText(const char* text = nullptr) : m_value(text) {}
    ~CCaptureText() override = default;

    CCaptureText(const CCaptureText&) = delete;
    CCaptureText& operator=(const CCaptureText&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    const char* GetValue() const override { return m_value.GetText(); }
    // Stores the text (null gives the empty text), then notifies.
    void SetValue(const char* text) override;
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CCharString m_value;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_capturing = false;
};

} // namespace Orvik::DataModel
