#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/StringInfo.h"

namespace Orvik::DataModel::Objects
{

// A read-only string object; the object is its own description. The text is never null. Deriving classes
// change the value and raise the capture events and state.
class CConstCaptureString : public CStringInfo,
                            public virtual TIConstCaptureObject<const char*, IConstStringInfo>
{
public:
    CConstCaptureString() = default;
    ~CConstCaptureString() override = default;

    CConstCaptureString(const CConstCaptureString&) = delete;
    CConstCaptureString& operator=(const CConstCaptureString&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    const char* GetValue() const override { return m_value.GetText(); }
    CStringInfo& GetInfo() override { return *this; }
    const CStringInfo& GetInfo() const override { return *this; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    Core::CCharString m_value;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    bool m_capturing = false;
};

// A settable string object: setting a different text stores it and notifies; the same text (null counting
// as the empty text) does nothing.
class CCaptureString : public CConstCaptureString,
                       public virtual TICaptureObject<const char*, IConstStringInfo>
{
public:
    CCaptureString() = default;
    ~CCaptureString() override = default;

    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

protected:
    // Stores a text (null gives the empty text) without notifying.
    virtual void AssignValue(const char* text);
};

} // namespace Orvik::DataModel::Objects
