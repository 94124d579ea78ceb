#include "widgets/parameters/ParamControl.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::Controls
{

CParamControl::CParamControl(IParamObject& param) : CBaseParamViewer(param), m_param(&param)
{
    SetParam(param);
}

void CParamControl::Connect(IParamObject& param)
{
    IParamObject* previous = m_param;
    const bool moveGesture = m_capturing && previous != &param;
    // Ended while the old parameter is still followed, so the parameter capture sees the end too.
    if (moveGesture)
        previous->EndCapture();
    m_param = &param;
    SetParam(param);
    if (moveGesture)
        m_param->BeginCapture();
}

void CParamControl::BeginCapture()
{
    if (m_capturing)
        return;
    // The drawn position can lag a value set from elsewhere (an undo, the host, a controller) by up to one of
    // the parameter's refreshes: a gesture starts from the value the parameter holds now.
    Refresh();
    m_capturing = true;
    m_beginCapture.Notify();
    m_param->BeginCapture();
}

void CParamControl::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
    m_param->EndCapture();
}

void CParamControl::SetPosition(float position)
{
    if (!m_enable.IsEnabled())
        return;
    position = position < 1.0f ? (position > 0.0f ? position : 0.0f) : 1.0f;
    m_param->SetValue(PositionToValue(position));
}

void CParamControl::ResetToDefault()
{
    if (!m_enable.IsEnabled())
        return;
    m_param->SetValue(m_param->GetInfo().GetDefault());
}

void CParamControl::SetFineMode(bool fineMode)
{
    if (fineMode == m_fineMode)
        return;
    m_fineMode = fineMode;
    const int n = GetEffectivePositionsCount();
    if (n == -1)
        return;
    if (fineMode)
    {
        const int64_t wanted = static_cast<int64_t>(n - 1) * m_fineRatio + 1;
        // A count beyond int is one no axis can take.
        if (wanted > INT32_MAX)
        {
            m_fineMode = false;
            return;
        }
        const int fine = static_cast<int>(wanted);
        SetPositionsCount(fine);
        if (GetEffectivePositionsCount() != fine)
        {
            SetPositionsCount(n);
            m_fineMode = false;
        }
    }
    else
    {
        ApplyPositionsCount((n - 1) / m_fineRatio + 1);
    }
}

void CParamControl::SetFineRatio(int ratio)
{
    ratio = std::max(ratio, 1);
    if (ratio == m_fineRatio)
        return;
    if (m_fineMode)
    {
        SetFineMode(false);
        m_fineRatio = ratio;
        SetFineMode(true);
    }
    else
    {
        m_fineRatio = ratio;
    }
}

} // namespace Orvik::DataModel::Controls
