/*
 * Switches a filter between active and bypassed, optionally with a linear crossfade between the
 * filter's output and its dry input. m_level and m_step go to CrossFadeStreams; the step is the
 * level change per sample and is negative while fading toward bypass. CrossFadeStreams answers
 * whether the fade goes on. Prepare must succeed before a fade can be rendered: it sizes the
 * scratch streams the filter renders into, plus the windows and variations that split a block into
 * pieces no longer than the prepared length. While nothing is prepared, a fade ends at once and a
 * bypassed filter is only skipped.
 */
#include "audio/dsp/filter/FilterBypassManager.h"

#include "audio/dsp/filter/SampleRate.h"
#include "audio/dsp/streams/StreamFunctions.h"

#include <algorithm>
#include <new>

namespace Orvik::Audio::DSP
{

namespace
{

// Filters take at most three orders of variations.
constexpr int kMaxOrders = 3;

} // namespace

void CFilterBypassManagerBase::SetSampleRate(double rate) noexcept
{
    m_sampleRate = AcceptSampleRate(rate, m_sampleRate);
    // A new rate cancels any fade and snaps the level to the current state.
    m_fading = false;
    m_level = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SetFadeTime(float milliseconds) noexcept
{
    // The step stays 0 without a rate or with a fade time of 0, so a later SetBypass switches
    // without a crossfade.
    m_step = 0.0f;
    if (m_sampleRate > 0.0 && milliseconds > 0.0f)
    {
        // 10 ms at 48000 Hz is 480 samples, a step of about 0.00208 per sample.
        const double samples = static_cast<double>(milliseconds) * static_cast<double>(0.001f) * m_sampleRate;
        m_step = static_cast<float>(1.0 / samples);
    }
    // The sign follows the direction: positive toward active, negative toward bypass.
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
    // Flipping the sign turns the fade around, so a switch made mid-fade heads back without
    // restarting.
    m_step = -m_step;
    // With a step of 0 no fade starts, and the next block follows m_active directly.
    m_fading = m_step != 0.0f;
}

bool CFilterBypassManagerBase::Prepare(const IFilter& filter, int blockSize)
{
    const IProcessInfo& channels = filter.GetProcessInfo();
    const int outputs = channels.GetOutputsInfo().GetCount();
    const int views = std::max(channels.GetInputsInfo().GetCount(), outputs);
    // The piece length is kept between 1 and kMaxPreparedBlock.
    const int size = std::clamp(blockSize, 1, kMaxPreparedBlock);
    // Zeroed first, so any failure below leaves the manager unprepared.
    m_prepared = 0;

    m_pScratch->GetVector().SetSize(outputs, false);
    for (int c = 0; c < outputs; ++c)
    {
        m_pScratch->GetVector()[c].SetLength(size);
    }
    m_inputWindow = std::make_unique<CStreamsWindow>(views);
    m_outputWindow = std::make_unique<CStreamsWindow>(views);
    m_pieceVariations =
        std::make_unique<CParamsVariations>(kMaxOrders, filter.GetInputParamsInfo().GetCount());
    // A collection below the requested capacity counts as failure.
    if (m_inputWindow->GetCapacity() != views || m_outputWindow->GetCapacity() != views ||
        m_pieceVariations->GetCapacity() != kMaxOrders)
    {
        return false;
    }
    m_prepared = size;
    return true;
}

void CFilterBypassManagerBase::SetScratchLength(int n) noexcept
{
    for (int c = 0; c < m_pScratch->GetCount(); ++c)
    {
        m_pScratch->GetVector()[c].SetLength(n);
    }
}

template <class Body>
void CFilterBypassManagerBase::ForEachPiece(int n, const IParamsVariations* variations, Body body) noexcept
{
    // A block that fits in one piece passes its variations unchanged.
    if (n <= m_prepared)
    {
        body(0, n, variations);
        return;
    }
    // Later pieces carry the block's variations moved on to their first sample, so a ramp continues across
    // the pieces instead of restarting.
    const bool ramped = variations && m_pieceVariations->Assign(*variations);
    for (int start = 0; start < n; start += m_prepared)
    {
        const int length = std::min(m_prepared, n - start);
        // The first piece takes the caller's variations. When the copy could not be made, later
        // pieces get none.
        body(start, length, start == 0 ? variations : ramped ? m_pieceVariations.get() : nullptr);
        if (ramped)
        {
            // A block of 1000 with 256 prepared runs pieces at 0, 256, 512 and 768 (the last 232
            // long); after each piece the copy moves on by that piece's length.
            m_pieceVariations->Integrate(length);
        }
    }
}

bool CFilterBypassManagerBase::RunBypassed(IFilter& filter, int n,
                                           const IParamsVariations* variations) noexcept
{
    bool rendered = false;
    ForEachPiece(n, variations,
                 [&](int, int length, const IParamsVariations* pieceVariations)
                 {
                     SetScratchLength(length);
                     // The call comes before || so every piece is rendered. The answer is true
                     // when any piece still rendered its tail; the scratch output is thrown away.
                     rendered = filter.ProcessWithoutInput(*m_pScratch, length, pieceVariations) || rendered;
                 });
    return rendered;
}

void CFilterBypassManagerBase::EndFade() noexcept
{
    m_fading = false;
    m_level = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SkipBypassed(IFilter& filter, int n,
                                            const IParamsVariations* variations) noexcept
{
    if (variations && variations->GetOrdersCount() >= 1)
    {
        filter.SetInputParamsValues(variations->GetOrder(0));
    }
    filter.Skip(n);
}

void CFilterBypassManagerBase::Process(IFilter& filter, const IConstAudioStreams& inputs,
                                       IAudioStreams& outputs, int n,
                                       const IParamsVariations* variations) noexcept
{
    // Without prepared scratch a fade cannot be rendered, so it jumps straight to its end level.
    if (m_fading && m_prepared == 0)
    {
        EndFade();
    }
    if (m_fading)
    {
        // The filter gets real input during the fade, so its silence count restarts.
        filter.ResetSilenceCounter();
        ForEachPiece(n, variations,
                     [&](int start, int length, const IParamsVariations* pieceVariations)
                     {
                         SetScratchLength(length);
                         const IConstAudioStreams* dry = &inputs;
                         IAudioStreams* result = &outputs;
                         // Windows are needed only when the block is split; a single piece uses
                         // the streams themselves.
                         if (length != n)
                         {
                             m_inputWindow->ShowInputs(inputs, start, length);
                             m_outputWindow->ShowOutputs(outputs, start, length);
                             dry = m_inputWindow.get();
                             result = m_outputWindow.get();
                         }
                         filter.Process(*dry, *m_pScratch, length, pieceVariations);
                         // Crossfades the dry input with the filter's output in the scratch
                         // streams. The last piece's answer decides whether the next block still
                         // fades.
                         m_fading = CrossFadeStreams(*dry, *m_pScratch, *result, length, m_level, m_step);
                     });
        return;
    }
    if (m_active)
    {
        filter.ResetSilenceCounter();
        filter.Process(inputs, outputs, n, variations);
        return;
    }
    // Bypassed: when nothing is prepared the filter's state just moves on. When prepared, the
    // filter renders into scratch, so its tail keeps evolving while the output stays dry.
    if (m_prepared == 0)
    {
        SkipBypassed(filter, n, variations);
    }
    else
    {
        RunBypassed(filter, n, variations);
    }
    // The output is the input, unchanged.
    CopyStreams(inputs, outputs, n);
}

bool CFilterBypassManagerBase::ProcessWithoutInput(IFilter& filter, IAudioStreams& outputs, int n,
                                                   const IParamsVariations* variations) noexcept
{
    if (m_fading && m_prepared == 0)
    {
        EndFade();
    }
    const int channels = filter.GetProcessInfo().GetOutputsInfo().GetCount();
    if (m_fading)
    {
        bool rendered = false;
        ForEachPiece(n, variations,
                     [&](int start, int length, const IParamsVariations* pieceVariations)
                     {
                         SetScratchLength(length);
                         IAudioStreams* result = &outputs;
                         if (length != n)
                         {
                             m_outputWindow->ShowOutputs(outputs, start, length);
                             result = m_outputWindow.get();
                         }
                         rendered =
                             filter.ProcessWithoutInput(*m_pScratch, length, pieceVariations) || rendered;
                         // With no input the dry side is silence, so a fade toward bypass fades
                         // the tail out to nothing.
                         const CEmptyStreams silence(channels, length);
                         m_fading = CrossFadeStreams(silence, *m_pScratch, *result, length, m_level, m_step);
                     });
        return rendered;
    }
    if (m_active)
    {
        return filter.ProcessWithoutInput(outputs, n, variations);
    }
    // The bypassed output is silence; the answer only reports whether the filter still rendered
    // its tail into scratch.
    const CEmptyStreams silence(channels, n);
    CopyStreams(silence, outputs, n);
    if (m_prepared == 0)
    {
        SkipBypassed(filter, n, variations);
        return false;
    }
    return RunBypassed(filter, n, variations);
}

} // namespace Orvik::Audio::DSP
