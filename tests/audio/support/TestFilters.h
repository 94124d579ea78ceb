/*
 * Test doubles for DSP filter tests. CGainFilter scales channel 0 of its input into channel 0 of
 * its output and records what it sees: Process calls, skipped samples, resets, init values and the
 * gain used per block. CMeterFilter runs the same processing, keeps the last sample written, and
 * publishes it as its output parameter when the base calls UpdateOutputParams. CBuffers owns
 * per-channel sample vectors and a stream list whose streams point into them, so tests can pass
 * List() to Process and then read the samples back through operator[].
 */
#pragma once

#include "audio/dsp/filter/BaseCoreDSPFilter.h"
#include "audio/dsp/streams/AudioStreams.h"
#include "datamodel/descriptions/ProductInfo.h"

#include <algorithm>
#include <cstdint>

#include <vector>

namespace OrvikTest
{

// A mono filter that multiplies its input by a gain (its one input parameter) and counts its calls; its tail
// length is set by the test.
class CGainFilter : public Orvik::Audio::DSP::CBaseCoreDSPFilter
{
public:
    CGainFilter();
    CGainFilter(const CGainFilter&) = default;

    // The defaulted copy constructor copies the counters and recorded vectors too, so a clone
    // starts with the original's history.
    Orvik::Audio::DSP::IFilter* Clone() const override { return new CGainFilter(*this); }
    const Orvik::DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
    const Orvik::Audio::DSP::IProcessInfo& GetProcessInfo() const override;
    void SetInputParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) noexcept override;
    void Process(const Orvik::Audio::DSP::IConstAudioStreams& inputs,
                 Orvik::Audio::DSP::IAudioStreams& outputs, int n,
                 const Orvik::Audio::DSP::IParamsVariations* variations) noexcept override;
    // Only accumulates the count; no output is written and processCalls is untouched.
    void Skip(int n) noexcept override { skipped += n; }

    using CBaseCoreDSPFilter::SetTailLength;
    void SetSilenceCounter(int64_t samples) { m_silenceCounter = samples; }

    float gain = 1.0f;
    int processCalls = 0;
    int skipped = 0;
    int resets = 0;
    std::vector<float> initValuesSeen;
    // The gain in force at the start of every Process call.
    std::vector<float> gainsSeen;

protected:
    void SetInitParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) override;
    // Only counts resets; gain and the recorded vectors are left as they are.
    void Reset() noexcept override { ++resets; }
};

// A gain filter that publishes the last sample it wrote as its one output parameter "last" and brings its
// own output sync.
class CMeterFilter : public CGainFilter
{
public:
    CMeterFilter()
    {
        // One output parameter, "last", ranging from -1 to 1 with a default of 0, matching the
        // single value held by m_values.
        m_outputParamsInfo.GetVector().SetSize(1, false);
        m_outputParamsInfo.GetVector()[0] =
            Orvik::DataModel::Objects::CParamInfo(2, "last", "dB", "", nullptr, -1.0f, 1.0f, 0.0f);
    }

    Orvik::Audio::DSP::IFilter* Clone() const override { return new CMeterFilter(*this); }
    void Process(const Orvik::Audio::DSP::IConstAudioStreams& inputs,
                 Orvik::Audio::DSP::IAudioStreams& outputs, int n,
                 const Orvik::Audio::DSP::IParamsVariations* variations) noexcept override
    {
        CGainFilter::Process(inputs, outputs, n, variations);
        // With n of 0, the index below would be negative, so nothing is read.
        if (outputs.GetCount() > 0 && n > 0)
        {
            const Orvik::Audio::DSP::IAudioStream& out = outputs.GetConstItem(0);
            // This indexes the last frame of the output stream; for example, n = 64 with stride 2
            // reads element 126.
            m_last = out.GetConstBuffer()[(n - 1) * out.GetStride()];
        }
    }
    Orvik::Audio::DSP::IOutputDataSync* GetOutputDataSync() noexcept override { return &sync; }
    const Orvik::Audio::DSP::IConstParamsValues& GetOutputParamsValues() const override { return m_values; }

    Orvik::Audio::DSP::COutputDataSync sync;

protected:
    // m_last reaches GetOutputParamsValues only through this call, so it holds the value from the
    // latest update, not necessarily the latest block.
    void UpdateOutputParams() noexcept override { m_values.SetValue(0, m_last); }

private:
    float m_last = 0.0f;
    Orvik::Audio::DSP::CParamsValues m_values{1};
};

// count channels of n contiguous samples each, seen as a stream list.
class CBuffers
{
public:
    CBuffers(int count, int n, float value = 0.0f);
    CBuffers(const CBuffers&) = delete;
    CBuffers& operator=(const CBuffers&) = delete;
    ~CBuffers();

    Orvik::Audio::DSP::CAudioStreams& List() { return *m_pList; }
    std::vector<float>& operator[](int c) { return m_samples[c]; }
    void Fill(float value);

private:
    std::vector<std::vector<float>> m_samples;
    Orvik::Audio::DSP::CAudioStreams* m_pList;
};

inline CGainFilter::CGainFilter()
{
    m_initParamsInfo.GetVector().SetSize(1, false);
    // The "gain" input below has a default of 2, but the gain field starts at 1.0f until values
    // are applied.
    m_initParamsInfo.GetVector()[0] =
        Orvik::DataModel::Objects::CParamInfo(2, "size", "", "", nullptr, 0.0f, 10.0f, 7.0f);
    m_inputParamsInfo.GetVector().SetSize(1, false);
    m_inputParamsInfo.GetVector()[0] =
        Orvik::DataModel::Objects::CParamInfo(2, "gain", "", "", nullptr, 0.0f, 4.0f, 2.0f);
}

inline const Orvik::DataModel::Objects::IConstProductInfo& CGainFilter::GetProductInfo() const
{
    static const Orvik::DataModel::Objects::CProductInfo s_info("Gain", "1", "", "");
    return s_info;
}

inline const Orvik::Audio::DSP::IProcessInfo& CGainFilter::GetProcessInfo() const
{
    static const Orvik::Audio::DSP::CProcessInfo s_info(1, 1);
    return s_info;
}

inline void CGainFilter::SetInputParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) noexcept
{
    // A value list of any other length is ignored and the gain stays unchanged.
    if (values.GetCount() == 1)
    {
        gain = values.GetValue(0);
    }
}

inline void CGainFilter::Process(const Orvik::Audio::DSP::IConstAudioStreams& inputs,
                                 Orvik::Audio::DSP::IAudioStreams& outputs, int n,
                                 const Orvik::Audio::DSP::IParamsVariations* variations) noexcept
{
    ++processCalls;
    // processCalls has already been counted, so a call without streams still counts but records no
    // gain.
    if (inputs.GetCount() == 0 || outputs.GetCount() == 0)
    {
        return;
    }
    // Only order 0 of the variations is applied, once, before the block; for example, order 0
    // holding 0.5 scales the whole block by 0.5, and gainsSeen records 0.5.
    if (variations && variations->GetOrdersCount() >= 1)
    {
        SetInputParamsValues(variations->GetOrder(0));
    }
    gainsSeen.push_back(gain);
    const Orvik::Audio::DSP::IAudioStream& in = inputs.GetConstItem(0);
    Orvik::Audio::DSP::IAudioStream& out = outputs.GetItem(0);
    // Only channel 0 is written; the stride steps over interleaved channels.
    for (int i = 0; i < n; ++i)
    {
        out.GetBuffer()[i * out.GetStride()] = gain * in.GetConstBuffer()[i * in.GetStride()];
    }
}

inline void CGainFilter::SetInitParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values)
{
    // Clearing first means only the most recent init values are kept.
    initValuesSeen.clear();
    for (int i = 0; i < values.GetCount(); ++i)
    {
        initValuesSeen.push_back(values.GetValue(i));
    }
}

inline CBuffers::CBuffers(int count, int n, float value) : m_samples(count, std::vector<float>(n, value))
{
    Orvik::Audio::DSP::CAudioStream* streams = new Orvik::Audio::DSP::CAudioStream[count];
    for (int c = 0; c < count; ++c)
    {
        // Each stream points into its channel vector's storage, so resizing a channel afterwards
        // would leave the stream on the old memory.
        streams[c].SetBuffer(m_samples[c].data(), n);
    }
    m_pList = new Orvik::Audio::DSP::CAudioStreams(count, streams, true);
}

inline CBuffers::~CBuffers()
{
    // The body runs before the member vectors are destroyed, so the list goes away while the
    // buffers it points to still exist.
    delete m_pList;
}

inline void CBuffers::Fill(float value)
{
    for (std::vector<float>& channel : m_samples)
    {
        // std::fill keeps each vector's size, so the streams' buffer pointers stay valid.
        std::fill(channel.begin(), channel.end(), value);
    }
}

} // namespace OrvikTest
