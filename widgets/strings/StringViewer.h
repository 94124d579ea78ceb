#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Connect.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/StringInfo.h"

namespace Orvik::DataModel::Controls
{

using ConstStringObject = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
using StringObject = TICaptureObject<const char*, Objects::IConstStringInfo>;

// A string object seen again as a read-only string object of its own, so that a widget binds once to the
// viewer and the viewer is re-pointed at other strings later. Its value-changed event follows the object's;
// its capture events and capturing flag are those of its own gestures (a control's), never the object's. The
// string object is borrowed: it must outlive the viewer or be replaced before it goes. User-interface
// thread only.
class CBaseStringViewer : public virtual ConstStringObject
{
public:
    ~CBaseStringViewer() override;

    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // The object's current text, not a copy.
    const char* GetValue() const override { return m_string->GetValue(); }
    Objects::IConstStringInfo& GetInfo() override { return m_string->GetInfo(); }
    const Objects::IConstStringInfo& GetInfo() const override { return m_string->GetInfo(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    // Follows the object from the start, firing nothing.
    explicit CBaseStringViewer(ConstStringObject& string);

    // Moves the listener to the new object; fires value-changed when its text differs from the old one's
    // (no text counting as the empty text).
    void SetString(ConstStringObject& string);

    bool m_capturing = false;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;

private:
    void OnValueChanged();

    Core::CEventProvider m_valueChanged;
    ConstStringObject* m_string;
    Core::TCommand<CBaseStringViewer> m_valueListener;
};

// A read-only view of a string object that can be re-pointed with Connect.
class CStringViewer : public CBaseStringViewer, public virtual Core::TIConnect<ConstStringObject>
{
public:
    explicit CStringViewer(ConstStringObject& string) : CBaseStringViewer(string) {}

    void Connect(ConstStringObject& string) override { SetString(string); }
};

// A viewer that also edits its string: it sets the object's text and brackets edits in gestures, which it
// announces on its own capture events and passes on to the object. Gestures do not nest: a second
// BeginCapture and an EndCapture without a gesture do nothing. A gesture running when the control is
// re-pointed or destroyed is ended on the object it began on, so every object sees its gestures paired.
class CStringControl : public CBaseStringViewer,
                       public virtual StringObject,
                       public virtual Core::TIConnect<StringObject>
{
public:
    explicit CStringControl(StringObject& string);
    ~CStringControl() override;

    // Passes the text to the object, nothing else.
    void SetValue(const char* text) override { m_settable->SetValue(text); }
    void BeginCapture() override;
    void EndCapture() override;
    // A running gesture moves with the control: ended on the old object, begun on the new one.
    void Connect(StringObject& string) override;

private:
    StringObject* m_settable;
};

} // namespace Orvik::DataModel::Controls
