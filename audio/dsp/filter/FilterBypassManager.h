#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/dsp/streams/AudioStream.h"
#include "core/containers/DynamicCollection.h"
#include "core/memory/Holder.h"

namespace Orvik::Audio::DSP
{

// Growable list of scratch streams that a filter writes into while its output is not sent straight out.
using CScratchStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream>;

// Switches between a filter's output and the dry signal without clicks: a change of the bypass state starts a
// linear cross-fade of one step per sample (10 ms with the plug-in's fade time), which a further change
// reverses from the level reached. While bypassed the filter keeps running on silent input into scratch
// streams, so its state and tail behave as if it heard silence.
//
// Audio thread only, except SetSampleRate and SetFadeTime, which the caller never overlaps with processing.
// Once the scratch streams have seen the largest block and channel count, nothing allocates.
class CFilterBypassManagerBase
{
public:
    // Works in the given scratch streams, which it does not own.
    explicit CFilterBypassManagerBase(CScratchStreams* scratch) noexcept : m_pScratch(scratch) {}
    CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase() = default;

    // Stores the rate, ends any fade and snaps the level to the current selection (1 filter, 0 bypass).
    void SetSampleRate(double rate) noexcept;
    // The fade's step per sample: 1 / (milliseconds x 0.001 x sample rate), negative while bypassed; 0 (an
    // immediate switch) without a positive rate and time.
    void SetFadeTime(float milliseconds) noexcept;
    // Starts a fade towards the new state when it differs from the current one; with a step of 0 the switch
    // is immediate and the level stays until the next SetSampleRate.
    void SetBypass(bool bypassed) noexcept;

    // Renders one block with input through the filter, the fade or the bypass.
    void Process(IFilter& filter, const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                 const IParamsVariations* variations) noexcept;
    // Renders one block of silent input; answers what the filter's ProcessWithoutInput answered.
    bool ProcessWithoutInput(IFilter& filter, IAudioStreams& outputs, int n,
                             const IParamsVariations* variations) noexcept;

    bool IsFading() const noexcept { return m_fading; }
    bool IsActive() const noexcept { return m_active; }
    // Weight of the filter's output: 0 bypassed, 1 filter.
    float GetLevel() const noexcept { return m_level; }
    float GetStep() const noexcept { return m_step; }

private:
    // One scratch stream of n samples per output of the filter.
    void PrepareScratch(const IFilter& filter, int n) noexcept;

    CScratchStreams* m_pScratch;
    double m_sampleRate = 0.0;
    bool m_fading = false;
    float m_level = 0.0f;
    float m_step = 0.0f;
    bool m_active = true;
};

// The bypass manager with its own scratch streams, which keep their capacity for its whole life.
class CFilterBypassManager : public Core::THolder<CScratchStreams>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager() : CFilterBypassManagerBase(&m_held) {}
    ~CFilterBypassManager() override = default;

    const CScratchStreams& GetScratchStreams() const noexcept { return m_held; }
};

} // namespace Orvik::Audio::DSP
