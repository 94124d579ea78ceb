#include "audio/dsp/filter/FilterBypassManager.h"

#include "audio/dsp/streams/StreamFunctions.h"

namespace Orvik::Audio::DSP
{

void CFilterBypassManagerBase::SetSampleRate(double rate) noexcept
{
    m_sampleRate = rate;
    m_fading = false;
    m_level = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SetFadeTime(float milliseconds) noexcept
{
    m_step = 0.0f;
    if (m_sampleRate > 0.0 && milliseconds > 0.0f)
    {
        const double samples = static_cast<double>(milliseconds) * static_cast<double>(0.001f) * m_sampleRate;
        m_step = static_cast<float>(1.0 / samples);
    }
    if (!m_active)
    {
        m_step = -m_step;
    }
}

void CFilterBypassManagerBase::SetBypass(bool bypassed) noexcept
{
    const bool active = !bypassed;
    if (active == m_active)
    {
        return;
    }
    m_active = active;
    m_step = -m_step;
    m_fading = m_step != 0.0f;
}

void CFilterBypassManagerBase::PrepareScratch(const IFilter& filter, int n) noexcept
{
    const int count = filter.GetProcessInfo().GetOutputsInfo().GetCount();
    m_pScratch->GetVector().SetSize(count, false);
    for (int c = 0; c < count; ++c)
    {
        m_pScratch->GetVector()[c].SetLength(n);
    }
}

void CFilterBypassManagerBase::Process(IFilter& filter, const IConstAudioStreams& inputs,
                                       IAudioStreams& outputs, int n,
                                       const IParamsVariations* variations) noexcept
{
    if (m_fading)
    {
        PrepareScratch(filter, n);
        filter.ResetSilenceCounter();
        filter.Process(inputs, *m_pScratch, n, variations);
        m_fading = CrossFadeStreams(inputs, *m_pScratch, outputs, n, m_level, m_step);
        return;
    }
    if (m_active)
    {
        filter.ResetSilenceCounter();
        filter.Process(inputs, outputs, n, variations);
        return;
    }
    PrepareScratch(filter, n);
    filter.ProcessWithoutInput(*m_pScratch, n, variations);
    CopyStreams(inputs, outputs, n);
}

bool CFilterBypassManagerBase::ProcessWithoutInput(IFilter& filter, IAudioStreams& outputs, int n,
                                                   const IParamsVariations* variations) noexcept
{
    const CEmptyStreams silence(filter.GetProcessInfo().GetOutputsInfo().GetCount(), n);
    if (m_fading)
    {
        PrepareScratch(filter, n);
        const bool rendered = filter.ProcessWithoutInput(*m_pScratch, n, variations);
        m_fading = CrossFadeStreams(silence, *m_pScratch, outputs, n, m_level, m_step);
        return rendered;
    }
    if (m_active)
    {
        return filter.ProcessWithoutInput(outputs, n, variations);
    }
    CopyStreams(silence, outputs, n);
    PrepareScratch(filter, n);
    return filter.ProcessWithoutInput(*m_pScratch, n, variations);
}

} // namespace Orvik::Audio::DSP
