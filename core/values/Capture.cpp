/*
 * Toggles the stored capture flag and fires the matching event only on a real change.
 */
#include "core/values/Capture.h"

namespace Orvik::Core
{

void CCapture::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCapture::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::Core
