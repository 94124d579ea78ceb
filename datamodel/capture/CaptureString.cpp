/*
 * Stores a text, notifying only on a real change, and raises the capture events when the state
 * flips.
 */
#include "datamodel/capture/CaptureString.h"

namespace Orvik::DataModel::Objects
{

void CCaptureString::SetValue(const char* text)
{
    // Comparing first means an unchanged text is neither reassigned nor announced.
    if (m_value.EqualsText(text))
        return;
    // AssignValue is virtual, so a derived class can act on the new text before listeners hear of
    // it.
    AssignValue(text);
    m_valueChanged.Notify();
}

void CCaptureString::AssignValue(const char* text)
{
    m_value.Assign(text);
}

void CCaptureString::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureString::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::DataModel::Objects
