/*
 * Keeps a float inside its own range and raises the change and capture events.
 */
#include "datamodel/capture/CaptureParam.h"

namespace Orvik::DataModel::Objects
{

void CCaptureParam::SetValue(float value)
{
    // Both comparisons are false for an equal value and for NaN, so either case returns before
    // anything changes.
    if (!(value < m_value) && !(value > m_value))
        return;
    m_value = value;
    if (m_value > GetMax())
        m_value = GetMax();
    else if (!(m_value >= GetMin()))
        m_value = GetMin();
    m_valueChanged.Notify();
    m_secondaryChanged.Notify();
}

void CCaptureParam::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureParam::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::DataModel::Objects
