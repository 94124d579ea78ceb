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
#include <cstring>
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

namespace
{

// Plain values that a parameter's ramps head for in turn: across its range, past its ends, back to where it
// was (so that some ramps of a moving parameter stand still) and, for the shape, across 0.5 mid-ramp.
float Target(int parameter, int step)
{
    static const std::vector<float> targets[CChorus::kParamCount] = {
        {-20.0f, 20.0f, -6.0f, 0.0f, 13.7f, -65.0f, 70.0f, -0.0f, 0.0f},
        {100.0f, 0.0f, 37.0f, 100.0f, 55.5f, 55.5f},
        {70.0f, 100.0f, 0.0f, 12.5f, 99.0f},
        {20.0f, 0.0f, 30.0f, 7.77f, 0.01f, 29.9f, 29.9f},
        {70.0f, 0.0f, 100.0f, 33.3f, 1.0f},
        {0.4f, 20.0f, 0.0f, 3.3f, 10.0f, 0.01f},
        {0.0f, 100.0f, 25.0f, 60.0f, 0.5f},
        {0.0f, 1.0f, 0.3f, 0.7f, 1.0f, 1.0f, 0.0f, 0.5f},
    };
    const std::vector<float>& list = targets[parameter];
    return list[static_cast<size_t>(step + parameter) % list.size()];
}

// Every block size from 1 to 130, then larger ones around the powers of two, up to 5000.
std::vector<int> RampBlockSizes()
{
    std::vector<int> sizes;
    for (int n = 1; n <= 130; ++n)
    {
        sizes.push_back(n);
    }
    for (int n :
         {131, 200, 255, 256, 257, 511, 512, 513, 1000, 1024, 2047, 2048, 3000, 4095, 4096, 4097, 5000})
    {
        sizes.push_back(n);
    }
    return sizes;
}

// Plays blocks as the plug-in drives its filter while parameters move: each block ramps from the values
// applied last to new targets of the moving parameters (two orders), every seventh block lands on the
// values (one order) and every eleventh comes without variations. moving: one bit per parameter index.
template <class Recorder>
void PlayRamps(IFilter& filter, Recorder& record, unsigned moving, const std::vector<int>& sizes,
               const std::function<float(int, int)>& target = Target)
{
    filter.Init(nullptr, true, 44100.0);
    const IConstParamInfos& infos = filter.GetInputParamsInfo();
    CParamsValues applied(CChorus::kParamCount);
    for (int p = 0; p < CChorus::kParamCount; ++p)
    {
        applied.SetValue(p, infos.GetConstItem(p).GetDefault());
    }
    CParamsVariations variations(2, CChorus::kParamCount);
    for (size_t b = 0; b < sizes.size(); ++b)
    {
        const int n = sizes[b];
        if (b % 11 == 10)
        {
            record(filter, n, nullptr, false);
            continue;
        }
        if (b % 7 == 6)
        {
            variations.SetOrdersCount(1);
            variations.SetOrder(0, applied);
            record(filter, n, &variations, false);
            continue;
        }
        CParamsValues goal(applied);
        for (int p = 0; p < CChorus::kParamCount; ++p)
        {
            if (moving & (1u << p))
            {
                goal.SetValue(p, target(p, static_cast<int>(b)));
            }
        }
        CParamsValues increment(goal);
        increment.MakeIncrement(applied, n);
        variations.SetOrdersCount(2);
        variations.SetOrder(0, applied);
        variations.SetOrder(1, increment);
        record(filter, n, &variations, false);
        applied.Assign(goal);
    }
}

// FNV-1a over the bits of the samples.
uint64_t Hash(const std::vector<float>& samples)
{
    uint64_t hash = 14695981039346656037ull;
    for (float sample : samples)
    {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
        }
    }
    return hash;
}

struct SRampCase
{
    const char* name;
    unsigned moving;
    // The samples of the mono chorus and of the stereo chorus's left and right channels as the general loop
    // has always computed them.
    uint64_t mono;
    uint64_t left;
    uint64_t right;
};

const SRampCase kRampCases[] = {
    {"Gain", 1u << CChorus::kGain, 0x5062fd35ab9c06f7ull, 0x5062fd35ab9c06f7ull, 0xc7b1a70b37aa376full},
    {"Dry", 1u << CChorus::kDry, 0x32dc7b29b9e40969ull, 0x32dc7b29b9e40969ull, 0x0a1204386977fc2bull},
    {"Wet", 1u << CChorus::kWet, 0x54a4f1e07db0b36dull, 0x54a4f1e07db0b36dull, 0x22e3fccce9c70e9dull},
    {"Delay", 1u << CChorus::kDelay, 0x3c6f10435684cf83ull, 0x3c6f10435684cf83ull, 0x06cd4230fafa7c93ull},
    {"Depth", 1u << CChorus::kDepth, 0xb5a5a8140ddc51d6ull, 0xb5a5a8140ddc51d6ull, 0x3277b616f0798ab3ull},
    {"Rate", 1u << CChorus::kRate, 0x7cc7f9e3e7d70114ull, 0x7cc7f9e3e7d70114ull, 0x1496c172b92d47b0ull},
    {"Phase", 1u << CChorus::kPhase, 0x443c152912484aefull, 0x443c152912484aefull, 0xdd0c6dc512718f78ull},
    {"Shape", 1u << CChorus::kShape, 0x31d1b2b02dc35e97ull, 0x31d1b2b02dc35e97ull, 0xcfed3ee75d26203bull},
    {"all", 0xffu, 0x950970463d0c1662ull, 0x950970463d0c1662ull, 0xd664e5666ce502adull},
};

} // namespace

TEST(ChorusFastPath, RampsOfEveryParameterGiveTheGeneralLoopsSamples)
{
    using CStereo = TStereoFromMonoFilter<CChorus>;
    const std::vector<int> sizes = RampBlockSizes();
    for (const SRampCase& ramp : kRampCases)
    {
        CRecorder contiguous(1, 1);
        CRecorder strided(1, 2);
        CRecorder joint(2, 1);
        CRecorder interleaved(2, 2);
        CChorus a;
        CChorus b;
        CStereo c;
        CStereo d;
        PlayRamps(a, contiguous, ramp.moving, sizes);
        PlayRamps(b, strided, ramp.moving, sizes);
        PlayRamps(c, joint, ramp.moving, sizes);
        PlayRamps(d, interleaved, ramp.moving, sizes);
        SCOPED_TRACE(ramp.name);
        ExpectSameBits(contiguous.Output(0), strided.Output(0), "mono");
        ExpectSameBits(joint.Output(0), interleaved.Output(0), "left");
        ExpectSameBits(joint.Output(1), interleaved.Output(1), "right");
        EXPECT_EQ(Hash(strided.Output(0)), ramp.mono);
        EXPECT_EQ(Hash(interleaved.Output(0)), ramp.left);
        EXPECT_EQ(Hash(interleaved.Output(1)), ramp.right);
    }
}

TEST(ChorusFastPath, RampsPastTheIntRangeAndChannelsOutOfStepGiveTheGeneralLoopsSamples)
{
    // Every parameter ramps to and from values that no int holds, non-finite ones and negative zeros.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto extreme = [&](int parameter, int step)
    {
        const std::vector<float> targets[CChorus::kParamCount] = {
            {0.0f, -0.0f, 1e30f, -inf, nan, 3.0f},  {-0.0f, 100.0f, nan, 50.0f},
            {70.0f, -0.0f, 1e30f, 20.0f},           {20.0f, 1e12f, -1e12f, 20.0f, nan, 5.0f, inf, 5.0f},
            {70.0f, 1e9f, -inf, 100.0f, -0.0f},     {0.4f, 1e25f, 3.0f, nan, 0.0f, -0.0f, 2.0f},
            {0.0f, 1e9f, 50.0f, -0.0f, nan, 10.0f}, {0.0f, nan, 1.0f, -inf, 0.5f, 0.49999997f},
        };
        const std::vector<float>& list = targets[parameter];
        return list[static_cast<size_t>(step + parameter) % list.size()];
    };
    const std::vector<int> sizes = {1, 7, 64, 300, 5000, 64, 2, 513, 100, 100, 33, 4096, 1, 1, 1, 700};
    {
        CRecorder contiguous(1, 1);
        CRecorder strided(1, 2);
        CChorus a;
        CChorus b;
        PlayRamps(a, contiguous, 0xffu, sizes, extreme);
        PlayRamps(b, strided, 0xffu, sizes, extreme);
        ExpectSameBits(contiguous.Output(0), strided.Output(0), "mono, extreme values");
    }

    // The left chorus alone gets other values between two ramps, so the channels' LFOs part; every later
    // ramp must still give each channel the general loop's samples.
    using CStereo = TStereoFromMonoFilter<CChorus>;
    for (unsigned moving : {1u << CChorus::kDepth, 0xffu})
    {
        CRecorder joint(2, 1);
        CRecorder interleaved(2, 2);
        const auto disturbed = [](CRecorder& recorder)
        {
            return [&recorder, calls = 0](IFilter& filter, int n, const IParamsVariations* variations,
                                          bool silent) mutable
            {
                if (++calls == 40)
                {
                    dynamic_cast<CStereo&>(filter).GetLeft().SetInputParamsValues(
                        Values({0, 80, 90, 12, 40, 3, 10, 0}));
                }
                recorder(filter, n, variations, silent);
            };
        };
        CStereo a;
        CStereo b;
        auto jointDisturbed = disturbed(joint);
        auto interleavedDisturbed = disturbed(interleaved);
        PlayRamps(a, jointDisturbed, moving, RampBlockSizes());
        PlayRamps(b, interleavedDisturbed, moving, RampBlockSizes());
        ExpectSameBits(joint.Output(0), interleaved.Output(0), "left");
        ExpectSameBits(joint.Output(1), interleaved.Output(1), "right");
        EXPECT_NE(joint.Output(0), joint.Output(1));
    }
}

namespace
{

// Feeds every channel from the buffer it writes to, as hosts that process in place do; channel c hears
// signal c.
class CInPlaceRecorder
{
public:
    explicit CInPlaceRecorder(int channels) : m_channels(channels), m_output(channels) {}

    void operator()(IFilter& filter, int n, const IParamsVariations* variations, bool silent)
    {
        std::vector<std::vector<float>> buffers(static_cast<size_t>(m_channels));
        std::vector<CAudioStream> streams(static_cast<size_t>(m_channels));
        for (int c = 0; c < m_channels; ++c)
        {
            for (int i = 0; i < n; ++i)
            {
                buffers[c].push_back(Sample(m_time + i, c));
            }
            streams[c].SetBuffer(buffers[c].data(), n);
        }
        CAudioStreams list(m_channels, streams.data(), false);
        if (silent)
        {
            filter.ProcessWithoutInput(list, n, variations);
        }
        else
        {
            filter.Process(list, list, n, variations);
        }
        for (int c = 0; c < m_channels; ++c)
        {
            m_output[c].insert(m_output[c].end(), buffers[c].begin(), buffers[c].end());
        }
        m_time += n;
    }

    const std::vector<float>& Output(int channel) const { return m_output[channel]; }

private:
    int m_channels;
    int64_t m_time = 0;
    std::vector<std::vector<float>> m_output;
};

} // namespace

TEST(ChorusFastPath, RampsAroundTheEndOfTheDelayLineAndInPlaceGiveTheGeneralLoopsSamples)
{
    // Delays around the delay line's size (4096 samples, 92.88 ms at 44.1 kHz) and down to none, so that
    // the reads come close to the samples just written from both sides; the buffers are processed in place.
    const auto aroundTheEnd = [](int parameter, int step)
    {
        const std::vector<float> targets[CChorus::kParamCount] = {
            {0.0f, 3.0f},       {100.0f, 40.0f},
            {70.0f, 100.0f},    {91.0f, 95.0f, 92.9f, 3.0f, 0.0f, 0.05f, 92.8f},
            {1.0f, 5.0f, 0.0f}, {0.4f, 7.0f},
            {0.0f, 30.0f},      {0.0f, 1.0f},
        };
        const std::vector<float>& list = targets[parameter];
        return list[static_cast<size_t>(step + parameter) % list.size()];
    };
    using CStereo = TStereoFromMonoFilter<CChorus>;
    for (unsigned moving : {1u << CChorus::kDelay, 0xffu})
    {
        CInPlaceRecorder inPlace(2);
        CRecorder interleaved(2, 2);
        CInPlaceRecorder monoInPlace(1);
        CRecorder strided(1, 2);
        CStereo a;
        CStereo b;
        CChorus c;
        CChorus d;
        PlayRamps(a, inPlace, moving, RampBlockSizes(), aroundTheEnd);
        PlayRamps(b, interleaved, moving, RampBlockSizes(), aroundTheEnd);
        PlayRamps(c, monoInPlace, moving, RampBlockSizes(), aroundTheEnd);
        PlayRamps(d, strided, moving, RampBlockSizes(), aroundTheEnd);
        ExpectSameBits(inPlace.Output(0), interleaved.Output(0), "left");
        ExpectSameBits(inPlace.Output(1), interleaved.Output(1), "right");
        ExpectSameBits(monoInPlace.Output(0), strided.Output(0), "mono");
    }
}

namespace
{

// Ramps every parameter back and forth through a filter whose output lies in the same buffer as its input,
// shift samples later (or earlier), so that writing a sample changes an input sample still to be read. With
// general the blocks carry a third order of zeros, which sends them through the general loop and changes no
// value (no increment is zero, so no sign of a zero flips). Answers each channel's buffer after every block.
std::vector<std::vector<float>> RampOverlapping(IFilter& filter, int channels, int shift, bool general)
{
    filter.Init(nullptr, true, 44100.0);
    const std::vector<float> ends[2] = {{0, 100, 70, 20, 70, 0.4f, 0, 0}, {-7, 40, 100, 9, 25, 6, 30, 1}};
    CParamsVariations variations(3, CChorus::kParamCount);
    const CParamsValues zeros(CChorus::kParamCount);
    std::vector<std::vector<float>> result(static_cast<size_t>(channels));
    int64_t time = 0;
    int end = 0;
    for (int n : {64, 100, 7, 512, 33, 130, 1, 64, 250})
    {
        const CParamsValues from(CChorus::kParamCount, ends[end].data());
        CParamsValues increment(CChorus::kParamCount, ends[1 - end].data());
        increment.MakeIncrement(from, n);
        end = 1 - end;
        variations.SetOrdersCount(general ? 3 : 2);
        variations.SetOrder(0, from);
        variations.SetOrder(1, increment);
        variations.SetOrder(2, zeros);

        const int margin = 8;
        std::vector<std::vector<float>> buffers(static_cast<size_t>(channels));
        std::vector<CAudioStream> inStreams(static_cast<size_t>(channels));
        std::vector<CAudioStream> outStreams(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
        {
            std::vector<float>& buffer = buffers[static_cast<size_t>(c)];
            for (int i = 0; i < n + 2 * margin; ++i)
            {
                buffer.push_back(Sample(time + i, c));
            }
            inStreams[static_cast<size_t>(c)].SetBuffer(buffer.data() + margin, n);
            outStreams[static_cast<size_t>(c)].SetBuffer(buffer.data() + margin + shift, n);
        }
        CAudioStreams inputs(channels, inStreams.data(), false);
        CAudioStreams outputs(channels, outStreams.data(), false);
        filter.Process(inputs, outputs, n, &variations);
        for (int c = 0; c < channels; ++c)
        {
            const std::vector<float>& buffer = buffers[static_cast<size_t>(c)];
            result[static_cast<size_t>(c)].insert(result[static_cast<size_t>(c)].end(), buffer.begin(),
                                                  buffer.end());
        }
        time += n;
    }
    return result;
}

} // namespace

TEST(ChorusFastPath, RampsOverOverlappingBuffersGiveTheGeneralLoopsSamples)
{
    for (int shift : {-5, -1, 1, 2, 3, 6})
    {
        SCOPED_TRACE(shift);
        CChorus a;
        CChorus b;
        const std::vector<std::vector<float>> mono = RampOverlapping(a, 1, shift, false);
        ExpectSameBits(mono[0], RampOverlapping(b, 1, shift, true)[0], "mono");

        TStereoFromMonoFilter<CChorus> c;
        TStereoFromMonoFilter<CChorus> d;
        const std::vector<std::vector<float>> stereo = RampOverlapping(c, 2, shift, false);
        const std::vector<std::vector<float>> reference = RampOverlapping(d, 2, shift, true);
        ExpectSameBits(stereo[0], reference[0], "left");
        ExpectSameBits(stereo[1], reference[1], "right");
    }
}
