/*
 * Stores a text and notifies on each set; capture events fire only when the state flips.
 */
#include "datamodel/capture/CaptureText.h"

namespace Orvik::DataModel
{

void CCaptureText::SetValue(const char* text)
{
    // Unlike the string object, nothing is compared first, so each call notifies.
    m_value.Assign(text);
    m_valueChanged.Notify();
}

void CCaptureText::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureText::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::DataModel
