// The chorus has loops specialised for contiguous buffers and for two channels in step; the general loop
// (strided buffers, the saturating conversion) stays the reference. These tests drive the same scenes through
// both and require identical samples.
#include "audio/chorus/Chorus.h"

#include "audio/dsp/algorithm/Truncate.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"
#include "core/numbers/FloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using namespace Orvik::Audio::DSP;
using PluginsFilters::CChorus;

namespace
{

TEST(Truncate, GivesTheSaturatingConversionsResultsForEveryKindOfValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double doubles[] = {0.0,
                              -0.0,
                              0.5,
                              -0.5,
                              1.9999999,
                              -1.9999999,
                              4095.75,
                              2147483647.0,
                              2147483647.999,
                              2147483648.0,
                              -2147483648.0,
                              -2147483648.75,
                              -2147483649.0,
                              1e10,
                              -1e10,
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              inf,
                              -inf,
                              nan,
                              -nan};
    for (double value : doubles)
    {
        EXPECT_EQ(Algorithm::Truncate(value), Orvik::Core::FloatToInt(value)) << value;
    }
    const float floats[] = {0.0f,
                            -0.0f,
                            0.999f,
                            -0.999f,
                            882.5f,
                            2147483520.0f,
                            2147483648.0f,
                            -2147483648.0f,
                            -2147483904.0f,
                            3e38f,
                            -3e38f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : floats)
    {
        EXPECT_EQ(Algorithm::Truncate(value), Orvik::Core::FloatToInt(value)) << value;
    }
}

// Input values in parameter order.
CParamsValues Values(std::initializer_list<float> values)
{
    return CParamsValues(static_cast<int>(values.size()), values.begin());
}

// Deterministic noise mixed with a sine, different per channel.
float Sample(int64_t index, int channel)
{
    uint32_t state = static_cast<uint32_t>(index * 2654435761u + static_cast<uint32_t>(channel) * 40503u);
    state ^= state >> 13;
    state *= 0x5bd1e995u;
    state ^= state >> 15;
    const float noise = static_cast<float>(state & 0xffffu) / 32768.0f - 1.0f;
    return 0.5f * noise + 0.4f * std::sin(0.01f * static_cast<float>(index % 100000) * (channel + 1));
}

// Runs filters through one scene: plain blocks, values set between blocks, ramps (one of them across a change
// of shape), blocks of silence that render the tail and then skip, a direct skip, and blocks of many sizes.
// The block callback processes one block through the filter under test and returns its samples.
class CScene
{
public:
    using Block =
        std::function<void(IFilter& filter, int n, const IParamsVariations* variations, bool silent)>;

    static void Play(IFilter& filter, const Block& block, const std::function<void(IFilter&)>& disturb = {})
    {
        const ILegacyPresets& presets = filter.GetLegacyPresets();
        filter.Init(nullptr, true, 44100.0);
        CParamsVariations variations(2, CChorus::kParamCount);
        const auto ramp = [&](const IConstParamsValues& from, const IConstParamsValues& to, int n)
        {
            CParamsValues increment(to);
            increment.MakeIncrement(from, n);
            variations.SetOrdersCount(2);
            variations.SetOrder(0, from);
            variations.SetOrder(1, increment);
            block(filter, n, &variations, false);
            variations.SetOrdersCount(1);
            variations.SetOrder(0, to);
            block(filter, 77, &variations, false);
        };

        block(filter, 64, nullptr, false);
        block(filter, 500, nullptr, false);
        ramp(Values({0, 100, 70, 20, 70, 0.4f, 0, 0}), presets.GetPreset(8).GetValues(), 128);
        block(filter, 1, nullptr, false);
        filter.SetInputParamsValues(presets.GetPreset(6).GetValues());
        block(filter, 333, nullptr, false);
        // From the triangle of "Oscillator" to the sine of "Crazy Voice": the shape crosses 0.5 mid-ramp.
        ramp(presets.GetPreset(6).GetValues(), presets.GetPreset(2).GetValues(), 200);
        if (disturb)
        {
            disturb(filter);
        }
        block(filter, 1000, nullptr, false);
        for (int i = 0; i < 10; ++i)
        {
            block(filter, 512, nullptr, true);
        }
        filter.ResetSilenceCounter();
        block(filter, 4096, nullptr, false);
        filter.Skip(12345);
        filter.SetInputParamsValues(Values({-6, 50, 100, 30, 100, 20, 37, 1}));
        block(filter, 2048, nullptr, false);
        filter.SetInputParamsValues(presets.GetPreset(4).GetValues());
        for (int n : {3, 17, 256, 1023})
        {
            block(filter, n, nullptr, false);
        }
    }
};

// Collects the output of a filter whose channels are fed from buffers with the given stride (1: one
// contiguous buffer per channel; 2 or more: the channels interleaved with unused slots between them).
// Channel c hears signal firstSignal + c.
class CRecorder
{
public:
    CRecorder(int channels, int stride, int firstSignal = 0)
        : m_channels(channels), m_stride(stride), m_firstSignal(firstSignal), m_output(channels)
    {
    }

    void operator()(IFilter& filter, int n, const IParamsVariations* variations, bool silent)
    {
        std::vector<std::vector<float>> in(static_cast<size_t>(m_channels));
        std::vector<std::vector<float>> out(static_cast<size_t>(m_channels));
        std::vector<float> interleavedIn(static_cast<size_t>(n * m_stride * m_channels), 99.0f);
        std::vector<float> interleavedOut(static_cast<size_t>(n * m_stride * m_channels), 99.0f);
        std::vector<CAudioStream> inStreams(static_cast<size_t>(m_channels));
        std::vector<CAudioStream> outStreams(static_cast<size_t>(m_channels));
        for (int c = 0; c < m_channels; ++c)
        {
            in[c].resize(static_cast<size_t>(n));
            out[c].assign(static_cast<size_t>(n), -99.0f);
            for (int i = 0; i < n; ++i)
            {
                in[c][i] = Sample(m_time + i, m_firstSignal + c);
                interleavedIn[static_cast<size_t>(i * m_stride * m_channels + c)] = in[c][i];
            }
            if (m_stride == 1)
            {
                inStreams[c].SetBuffer(in[c].data(), n);
                outStreams[c].SetBuffer(out[c].data(), n);
            }
            else
            {
                const int step = m_stride * m_channels;
                inStreams[c].SetBuffer(interleavedIn.data(), n * step, step, c);
                outStreams[c].SetBuffer(interleavedOut.data(), n * step, step, c);
            }
        }
        CAudioStreams inputs(m_channels, inStreams.data(), false);
        CAudioStreams outputs(m_channels, outStreams.data(), false);
        if (silent)
        {
            filter.ProcessWithoutInput(outputs, n, variations);
        }
        else
        {
            filter.Process(inputs, outputs, n, variations);
        }
        for (int c = 0; c < m_channels; ++c)
        {
            for (int i = 0; i < n; ++i)
            {
                const float sample = m_stride == 1
                                         ? out[c][i]
                                         : interleavedOut[static_cast<size_t>(i * m_stride * m_channels + c)];
                m_output[c].push_back(sample);
            }
        }
        m_time += n;
    }

    const std::vector<float>& Output(int channel) const { return m_output[channel]; }

private:
    int m_channels;
    int m_stride;
    int m_firstSignal;
    int64_t m_time = 0;
    std::vector<std::vector<float>> m_output;
};

// Bitwise equality, so that NaN or -0.0 differences would show too.
void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        ASSERT_EQ(std::signbit(actual[i]), std::signbit(expected[i])) << what << ", sample " << i;
        ASSERT_TRUE(actual[i] == expected[i] || (std::isnan(actual[i]) && std::isnan(expected[i])))
            << what << ", sample " << i << ": " << actual[i] << " instead of " << expected[i];
    }
}

} // namespace

TEST(ChorusFastPath, ContiguousBuffersGiveTheGeneralLoopsSamples)
{
    CRecorder contiguous(1, 1);
    CRecorder strided(1, 2);
    CRecorder wide(1, 3);
    CChorus a;
    CChorus b;
    CChorus c;
    CScene::Play(a, std::ref(contiguous));
    CScene::Play(b, std::ref(strided));
    CScene::Play(c, std::ref(wide));
    ASSERT_GT(contiguous.Output(0).size(), 10000u);
    ExpectSameBits(contiguous.Output(0), strided.Output(0), "stride 2");
    ExpectSameBits(contiguous.Output(0), wide.Output(0), "stride 3");
}

TEST(ChorusFastPath, StereoPairInOneLoopGivesTheSeparateChannelsSamples)
{
    // Contiguous stereo takes the joint loop; interleaved stereo runs each channel through the general loop;
    // two mono choruses are the channels run apart.
    using CStereo = TStereoFromMonoFilter<CChorus>;
    CRecorder joint(2, 1);
    CRecorder interleaved(2, 2);
    CRecorder left(1, 1, 0);
    CRecorder right(1, 1, 1);
    CStereo a;
    CStereo b;
    CChorus monoLeft;
    CChorus monoRight;
    CScene::Play(a, std::ref(joint));
    CScene::Play(b, std::ref(interleaved));
    CScene::Play(monoLeft, std::ref(left));
    CScene::Play(monoRight, std::ref(right));
    ExpectSameBits(joint.Output(0), interleaved.Output(0), "left, interleaved");
    ExpectSameBits(joint.Output(1), interleaved.Output(1), "right, interleaved");
    ExpectSameBits(joint.Output(0), left.Output(0), "left, mono");
    ExpectSameBits(joint.Output(1), right.Output(0), "right, mono");
}

TEST(ChorusFastPath, ChannelsOutOfStepFallBackToTheSeparateLoops)
{
    // The left chorus alone gets other values mid-scene, so the pair is no longer in step; after that the
    // channels must still match the general loop's.
    using CStereo = TStereoFromMonoFilter<CChorus>;
    const auto disturb = [](IFilter& filter) {
        dynamic_cast<CStereo&>(filter).GetLeft().SetInputParamsValues(Values({0, 80, 90, 12, 40, 3, 10, 0}));
    };
    CRecorder joint(2, 1);
    CRecorder apart(2, 2);
    CStereo a;
    CStereo b;
    CScene::Play(a, std::ref(joint), disturb);
    CScene::Play(b, std::ref(apart), disturb);
    ExpectSameBits(joint.Output(0), apart.Output(0), "left");
    ExpectSameBits(joint.Output(1), apart.Output(1), "right");
    EXPECT_NE(joint.Output(0), joint.Output(1));
}

TEST(ChorusFastPath, ValuesBeyondTheIntRangeGiveTheGeneralLoopsSamples)
{
    // Delays and LFO positions that no int holds, and non-finite ones: the contiguous loop must convert them
    // as the saturating routine does.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> cases = {
        {0, 100, 100, 1e12f, 100, 0.4f, 0, 0}, {0, 100, 100, -1e12f, 50, 3, 0, 1},
        {0, 100, 100, 20, 70, 1e25f, 0, 0},    {0, 100, 100, 20, 70, 0.4f, 1e9f, 1},
        {0, 100, 100, 20, 70, nan, 0, 0},      {0, 100, 100, inf, 70, 0.4f, 0, 0},
        {0, 100, 100, 20, -inf, 0.4f, 0, 1},
    };
    for (const std::vector<float>& values : cases)
    {
        CRecorder contiguous(1, 1);
        CRecorder strided(1, 2);
        CChorus a;
        CChorus b;
        for (auto [chorus, recorder] : {std::pair{&a, &contiguous}, std::pair{&b, &strided}})
        {
            chorus->Init(nullptr, true, 44100.0);
            chorus->SetInputParamsValues(CParamsValues(CChorus::kParamCount, values.data()));
            for (int n : {300, 5000, 64})
            {
                (*recorder)(*chorus, n, nullptr, false);
            }
        }
        ExpectSameBits(contiguous.Output(0), strided.Output(0), "extreme values");
    }
}
