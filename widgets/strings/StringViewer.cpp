/*
 * Viewers relay a string object's value-changed event through their own, and a control also writes
 * the object and brackets its writes in gestures. The base keeps its listener on one object at a
 * time: added in the constructor, moved by SetString, and removed in the destructor. The control
 * keeps a second pointer to the same object for writing, and Connect re-points both together.
 */
#include "widgets/strings/StringViewer.h"

#include "core/strings/CharString.h"

namespace Orvik::DataModel::Controls
{

CBaseStringViewer::CBaseStringViewer(ConstStringObject& string)
    : m_string(&string), m_valueListener(this, &CBaseStringViewer::OnValueChanged)
{
    m_string->GetValueChangedEvent()->AddListener(&m_valueListener);
}

CBaseStringViewer::~CBaseStringViewer()
{
    m_string->GetValueChangedEvent()->RemoveListener(&m_valueListener);
}

void CBaseStringViewer::SetString(ConstStringObject& string)
{
    m_string->GetValueChangedEvent()->RemoveListener(&m_valueListener);
    // The old text is copied now, because once m_string moves, the old object's text can no longer
    // be reached through it.
    const Core::CCharString previous(m_string->GetValue());
    m_string = &string;
    m_string->GetValueChangedEvent()->AddListener(&m_valueListener);
    if (!previous.EqualsText(m_string->GetValue()))
        m_valueChanged.Notify();
}

void CBaseStringViewer::OnValueChanged()
{
    m_valueChanged.Notify();
}

CStringControl::CStringControl(StringObject& string) : CBaseStringViewer(string), m_settable(&string) {}

CStringControl::~CStringControl()
{
    if (m_capturing)
        m_settable->EndCapture();
}

void CStringControl::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
    m_settable->BeginCapture();
}

void CStringControl::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
    m_settable->EndCapture();
}

void CStringControl::Connect(StringObject& string)
{
    if (m_capturing)
        m_settable->EndCapture();
    m_settable = &string;
    SetString(string);
    if (m_capturing)
        m_settable->BeginCapture();
}

} // namespace Orvik::DataModel::Controls
