#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/dsp/params/ParamsVariations.h"
#include "audio/dsp/streams/AudioStream.h"
#include "audio/dsp/streams/StreamsWindow.h"
#include "core/containers/DynamicCollection.h"
#include "core/memory/Holder.h"

#include <memory>

namespace Orvik::Audio::DSP
{

// Growable list of scratch streams that a filter writes into while its output is not sent straight out.
using CScratchStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream>;

// Switches between a filter's output and the dry signal without clicks: a change of the bypass state starts a
// linear cross-fade of one step per sample (10 ms with the plug-in's fade time), which a further change
// reverses from the level reached. While bypassed the filter keeps running on silent input into scratch
// streams, so its state and tail behave as if it heard silence.
//
// The scratch streams are sized by Prepare, for the block size the host announces; a longer block is
// processed in pieces of the prepared size, so the processing calls never allocate. Without Prepare there is
// no scratch: a switch takes effect at once, and while bypassed the filter is moved on with Skip.
//
// Audio thread only, except SetSampleRate, SetFadeTime and Prepare, which the caller never overlaps with
// processing.
class CFilterBypassManagerBase
{
public:
    // Works in the given scratch streams, which it does not own.
    explicit CFilterBypassManagerBase(CScratchStreams* scratch) noexcept : m_pScratch(scratch) {}
    CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase() = default;

    // The largest block the scratch streams are prepared for; a host that announces more gets pieces of it.
    static constexpr int kMaxPreparedBlock = 16384;

    // Stores the rate (one outside the accepted range keeps the previous one, 44100 Hz before any), ends any
    // fade and snaps the level to the current selection (1 filter, 0 bypass).
    void SetSampleRate(double rate) noexcept;
    // Makes the scratch streams, the piece views and the ramp state for the filter's channels and blocks of
    // blockSize samples (limited to [1, kMaxPreparedBlock]). The one call that allocates: made on the control
    // side at resume. Answers false, with nothing prepared, when the memory cannot be had.
    bool Prepare(const IFilter& filter, int blockSize);
    // Samples per piece; 0 before Prepare.
    int GetPreparedBlockSize() const noexcept { return m_prepared; }
    // The fade's step per sample: 1 / (milliseconds x 0.001 x sample rate), negative while bypassed; 0 (an
    // immediate switch) without a positive rate and time.
    void SetFadeTime(float milliseconds) noexcept;
    // Starts a fade towards the new state when it differs from the current one; with a step of 0 the switch
    // is immediate and the level stays until the next SetSampleRate.
    void SetBypass(bool bypassed) noexcept;

    // Renders one block with input through the filter, the fade or the bypass.
    void Process(IFilter& filter, const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                 const IParamsVariations* variations) noexcept;
    // Renders one block of silent input; answers what the filter's ProcessWithoutInput answered (for a block
    // processed in pieces, true when it rendered any of them).
    bool ProcessWithoutInput(IFilter& filter, IAudioStreams& outputs, int n,
                             const IParamsVariations* variations) noexcept;

    bool IsFading() const noexcept { return m_fading; }
    bool IsActive() const noexcept { return m_active; }
    // Weight of the filter's output: 0 bypassed, 1 filter.
    float GetLevel() const noexcept { return m_level; }
    float GetStep() const noexcept { return m_step; }

private:
    // Sets every scratch stream to n samples, n at most the prepared size.
    void SetScratchLength(int n) noexcept;
    // Calls body(start, length, variations) for the pieces of a block of n samples; every piece after the
    // first gets the variations moved on to its first sample.
    template <class Body> void ForEachPiece(int n, const IParamsVariations* variations, Body body) noexcept;
    // The filter of a bypassed block, hearing silence, into the scratch streams; true when it rendered.
    bool RunBypassed(IFilter& filter, int n, const IParamsVariations* variations) noexcept;
    // Without scratch streams: ends a fade at once.
    void EndFade() noexcept;
    // Without scratch streams: moves a bypassed filter on by n samples of silence.
    static void SkipBypassed(IFilter& filter, int n, const IParamsVariations* variations) noexcept;

    CScratchStreams* m_pScratch;
    int m_prepared = 0;
    std::unique_ptr<CStreamsWindow> m_inputWindow;
    std::unique_ptr<CStreamsWindow> m_outputWindow;
    std::unique_ptr<CParamsVariations> m_pieceVariations;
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
