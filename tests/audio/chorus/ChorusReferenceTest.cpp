// The chorus against a model written here from its definition alone: wavetables, LFO, delay line, gains and
// ramps computed step by step in the same precision, sample by sample. The engine must give the model's
// samples exactly.
#include "audio/chorus/Chorus.h"

#include "audio/dsp/filter/FilterBypassManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace Orvik::Audio::DSP;
using PluginsFilters::CChorus;

namespace
{

// The wavetable length is a power of two, so the model wraps table indices with a mask of
// kTableSize - 1 rather than a modulo.
constexpr int kTableSize = 4096;

// The decibel table's values at the two gains the model uses.
float LinearGain(float decibels)
{
    if (decibels == 0.0f)
    {
        return 1.00002241f;
    }
    EXPECT_EQ(decibels, -6.0f) << "the model knows the table at 0 and -6 dB only";
    return 0.501197398f;
}

// The chorus by its definition: parameter rows converted as plain values arrive, a ramp integrated on the
// converted rows after every sample, the LFO phase wrapped after every block.
class CModel
{
public:
    // The delay line is sized from maxDelay alone. At most d = (1 + 1) x delay, with depth and LFO
    // both at 1, which gives the 0.002 factor from milliseconds. At 96 kHz and 40 ms, wanted =
    // 7680 + 1 = 7681, and the doubling stops at 8192; the tests check the chorus against that
    // size.
    CModel(double sampleRate, float maxDelay) : m_sampleRate(sampleRate)
    {
        const int wanted = static_cast<int>(maxDelay * 0.002f * static_cast<float>(sampleRate)) + 1;
        int size = 2;
        while (size < wanted)
        {
            size *= 2;
        }
        m_line.assign(static_cast<size_t>(size), 0.0f);
        for (int i = 0; i < kTableSize; ++i)
        {
            const double angle = 2.0 * std::numbers::pi * i / kTableSize;
            // The detour through (sin + 1) x 0.5 x 2, then adding -1 in float, is kept as written.
            // The samples are compared exactly, and a shorter formula could round differently in
            // the last bit.
            m_sine[i] = static_cast<float>((std::sin(angle) + 1.0) * 0.5 * 2.0) + -1.0f;
        }
        // The triangle is built in quarters. g = 1024 and b = 1/1024 is exact. The table rises
        // from 0 to just under 1, falls from 1 through the middle half, then rises from -1. The
        // peak and trough are stored as exact 1 and -1 rather than computed.
        const int g = kTableSize / 4;
        const float b = 1.0f / static_cast<float>(g);
        for (int i = 0; i < g; ++i)
        {
            m_triangle[i] = static_cast<float>(i) * b;
        }
        m_triangle[g] = 1.0f;
        for (int j = 1; j < 2 * g; ++j)
        {
            m_triangle[g + j] = 1.0f - static_cast<float>(j) * b;
        }
        m_triangle[3 * g] = -1.0f;
        for (int j = 1; j < g; ++j)
        {
            m_triangle[3 * g + j] = static_cast<float>(j) * b - 1.0f;
        }
    }

    int LineSize() const { return static_cast<int>(m_line.size()); }

    // Plain values in parameter order: gain dB, dry %, wet %, delay ms, depth %, rate Hz, phase %, shape.
    void Set(const std::vector<float>& values) { Apply(Convert(values)); }

    // One block; with increments the parameters ramp per sample (increments in plain units per sample).
    std::vector<float> Run(const std::vector<float>& input, const std::vector<float>* start = nullptr,
                           const std::vector<float>* increments = nullptr)
    {
        std::vector<float> row = m_row;
        std::vector<float> step(8, 0.0f);
        if (start)
        {
            row = Convert(*start);
            Apply(row);
        }
        if (increments)
        {
            step = Convert(*increments);
        }
        std::vector<float> output;
        for (float x : input)
        {
            // Shape is tested per sample, so a ramp can switch tables mid-block without touching
            // m_phase.
            const float* table = m_triangleSelected ? m_triangle : m_sine;
            // The phase is wrapped only at block end, so p can pass kTableSize inside a block. The
            // masks on i and i + 1 fold it back; i + 1 at 4095 reads entry 0.
            const double p = m_phase + m_offset;
            const int i = static_cast<int>(p);
            const float t0 = table[i & (kTableSize - 1)];
            const float t1 = table[(i + 1) & (kTableSize - 1)];
            const float lfo = t0 + (t1 - t0) * static_cast<float>(p - i);
            // The phase advances after the read, so the first sample of a block uses the phase
            // left by the previous block.
            m_phase += m_increment;

            // d is the delay in samples. With the defaults at 96 kHz, the delay is 1920 and depth
            // is 0.7, so d moves between 576 and 3264.
            const float d = (lfo * m_depth + 1.0f) * m_delay;
            const int k = static_cast<int>(d);
            const int mask = LineSize() - 1;
            // The input is written before the reads, so k = 0 reads the current sample. The & mask
            // wraps negative differences because the line size is a power of two.
            m_line[static_cast<size_t>(m_write)] = x;
            const float a = m_line[static_cast<size_t>((m_write - k) & mask)];
            const float b = m_line[static_cast<size_t>((m_write - k - 1) & mask)];
            output.push_back(x * m_dry + (a + (b - a) * (d - static_cast<float>(k))) * m_wet);
            m_write = (m_write + 1) & mask;

            // The row steps only after a sample is produced, so sample 0 of a ramp uses the start
            // row. The row accumulates in float, one increment per sample.
            if (increments)
            {
                for (int v = 0; v < 8; ++v)
                {
                    row[static_cast<size_t>(v)] += step[static_cast<size_t>(v)];
                }
                Apply(row);
            }
        }
        // Whole table lengths are removed once per block, for example 5000.3 becomes 904.3. Within
        // the block the phase only grows.
        m_phase -= kTableSize * static_cast<int>(m_phase / kTableSize);
        return output;
    }

    // A block the chorus skips: the line hears silence and the phase moves as in n samples.
    void Skip(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            m_line[static_cast<size_t>(m_write)] = 0.0f;
            m_write = (m_write + 1) & (LineSize() - 1);
        }
        // The phase advances by one product rather than n sums. The second burst can only match if
        // the chorus's skip advances it the same way, since the two can differ in the last bit.
        m_phase += n * m_increment;
        m_phase -= kTableSize * static_cast<int>(m_phase / kTableSize);
    }

private:
    // Percentages become fractions, the delay in milliseconds becomes samples in double (20 ms at
    // 96 kHz gives 1920), and the rate and shape stay as given. The same conversion is applied to
    // increments, so ramp steps are converted per-sample amounts.
    std::vector<float> Convert(const std::vector<float>& values) const
    {
        return {values[0],         values[1] * 0.01f,
                values[2] * 0.01f, static_cast<float>(0.001 * m_sampleRate * values[3]),
                values[4] * 0.01f, values[5],
                values[6] * 0.01f, values[7]};
    }

    // The converted row is kept so that ramps can build on it. The gain scales both dry and wet.
    // Shape selects the triangle from 0.5 upward. m_increment is in table entries per sample, for
    // example 4096 x 0.4 / 96000 ≈ 0.0171. A phase of 33% gives an offset of 1351.68 entries.
    void Apply(const std::vector<float>& row)
    {
        m_row = row;
        const float linear = LinearGain(row[0]);
        m_dry = linear * row[1];
        m_wet = linear * row[2];
        m_delay = row[3];
        m_depth = row[4];
        m_triangleSelected = row[7] >= 0.5f;
        m_increment = kTableSize * static_cast<double>(row[5]) / m_sampleRate;
        m_offset = static_cast<float>(kTableSize) * row[6];
    }

    double m_sampleRate;
    std::vector<float> m_line;
    float m_sine[kTableSize];
    float m_triangle[kTableSize];
    std::vector<float> m_row;
    float m_dry = 0.0f;
    float m_wet = 0.0f;
    float m_delay = 0.0f;
    float m_depth = 0.0f;
    bool m_triangleSelected = false;
    double m_increment = 0.0;
    float m_offset = 0.0f;
    double m_phase = 0.0;
    int m_write = 0;
};

// The output is filled with -99 beforehand, so any sample the chorus leaves unwritten fails the
// exact comparison. The input is copied into a non-const buffer for the stream.
std::vector<float> Process(CChorus& chorus, const std::vector<float>& input,
                           const IParamsVariations* variations = nullptr)
{
    std::vector<float> in = input;
    std::vector<float> output(input.size(), -99.0f);
    const int n = static_cast<int>(input.size());
    CAudioStream inStream(in.data(), n);
    CAudioStream outStream(output.data(), n);
    const CAudioStreamToStreams inputs(&inStream, false);
    CAudioStreamToStreams outputs(&outStream, false);
    chorus.Process(inputs, outputs, n, variations);
    return output;
}

CParamsValues Values(const std::vector<float>& values)
{
    return CParamsValues(static_cast<int>(values.size()), values.data());
}

// start is the absolute sample index, so consecutive blocks join into one continuous 0.8-amplitude
// sine.
std::vector<float> Sine(int n, double frequency, double sampleRate, int64_t start)
{
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * frequency * (start + i) / sampleRate));
    }
    return samples;
}

// Uniform noise in [-1, 1) from a fixed seed.
std::vector<float> Noise(int n, uint32_t& seed)
{
    std::vector<float> samples(static_cast<size_t>(n));
    for (float& sample : samples)
    {
        // This is a 32-bit linear congruential step. The top 24 bits divided by 2^23 give [0, 2),
        // and subtracting 1 gives [-1, 1).
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return samples;
}

// The comparison uses bitwise-equal floats, with no tolerance. ASSERT stops at the first differing
// sample and reports its block and index.
void ExpectSameSamples(const std::vector<float>& actual, const std::vector<float>& expected, const char* what,
                       int block)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        ASSERT_EQ(actual[i], expected[i]) << what << ", block " << block << ", sample " << i;
    }
}

} // namespace

TEST(ChorusReference, SineAt96kHzMatchesTheModel)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
        double frequency;
    };
    const Case cases[] = {
        {"defaults", {0, 100, 70, 20, 70, 0.4f, 0, 0}, 440.0},
        {"fast triangle, phase", {-6, 40, 100, 12.5f, 100, 9.7f, 33, 1}, 1234.5},
        {"deepest, longest", {0, 0, 100, 30, 100, 20, 90, 0}, 97.0},
    };
    // A fresh chorus and model are built per case, so no state carries between cases.
    for (const Case& c : cases)
    {
        CChorus chorus;
        chorus.Init(nullptr, true, 96000.0);
        chorus.SetInputParamsValues(Values(c.values));
        CModel model(96000.0, 40.0f);
        model.Set(c.values);
        ASSERT_EQ(chorus.GetDelayLine().GetSize(), model.LineSize());
        int64_t time = 0;
        for (int block = 0; block < 60; ++block)
        {
            // Block lengths cycle through 700, 737, 774, 811 and 848. The per-block phase wrap
            // therefore lands at varying points in the LFO cycle.
            const int n = 700 + 37 * (block % 5);
            const std::vector<float> input = Sine(n, c.frequency, 96000.0, time);
            ExpectSameSamples(Process(chorus, input), model.Run(input), c.name, block);
            time += n;
        }
    }
}

TEST(ChorusReference, NoiseBurstAt96kHzMatchesTheModelThroughTailAndSkip)
{
    // A burst of noise, then silent blocks: the chorus renders its tail (its delay line's length), then
    // skips; a second burst meets the LFO where an uninterrupted run has it.
    const std::vector<float> values = {0, 100, 100, 15, 50, 3.3f, 0, 0};
    CChorus chorus;
    chorus.Init(nullptr, true, 96000.0);
    chorus.SetInputParamsValues(Values(values));
    CModel model(96000.0, 40.0f);
    model.Set(values);
    // The tail equals the delay line size: 8192 samples, or eight blocks of 1024.
    ASSERT_EQ(chorus.GetTailLength(), 8192);
    uint32_t seed = 12345u;
    const int n = 1024;

    for (int block = 0; block < 3; ++block)
    {
        const std::vector<float> burst = Noise(n, seed);
        ExpectSameSamples(Process(chorus, burst), model.Run(burst), "burst", block);
    }
    std::vector<float> out(n, -99.0f);
    CAudioStream outStream(out.data(), n);
    CAudioStreamToStreams outputs(&outStream, false);
    // The counter is reset so that the silent run starts counting from zero. Blocks 0 to 7 fill
    // the tail and blocks 8 to 11 are skipped.
    chorus.ResetSilenceCounter();
    for (int block = 0; block < 12; ++block)
    {
        const bool rendered = chorus.ProcessWithoutInput(outputs, n, nullptr);
        EXPECT_EQ(rendered, block < 8) << block;
        if (rendered)
        {
            // The model runs on zeros for rendered tail blocks, matching the silence
            // ProcessWithoutInput feeds the chorus.
            ExpectSameSamples(out, model.Run(std::vector<float>(n, 0.0f)), "tail", block);
        }
        else
        {
            ExpectSameSamples(out, std::vector<float>(n, 0.0f), "skipped", block);
            model.Skip(n);
        }
    }
    // Resetting again makes the second burst be processed even though the chorus had been
    // skipping.
    chorus.ResetSilenceCounter();
    for (int block = 0; block < 3; ++block)
    {
        const std::vector<float> burst = Noise(n, seed);
        ExpectSameSamples(Process(chorus, burst), model.Run(burst), "second burst", block);
    }
}

TEST(ChorusReference, ShapeChangeInsideARampKeepsThePhase)
{
    // Shape ramps from sine to triangle across one block while rate, depth and delay ramp too; the triangle
    // takes over at the sample where the shape reaches 0.5, from the sine's phase.
    const std::vector<float> from = {0, 100, 100, 5, 20, 5, 10, 0};
    const std::vector<float> to = {0, 60, 100, 8, 100, 15, 10, 1};
    const int n = 300;
    // MakeIncrement turns the from-to span over n samples into per-sample increments. These are
    // read back in plain units for the model's Convert. The shape steps by 1/300, so it reaches
    // 0.5 near the middle of the block.
    CParamsValues increment(Values(to));
    increment.MakeIncrement(Values(from), n);
    std::vector<float> steps(8);
    for (int v = 0; v < 8; ++v)
    {
        steps[static_cast<size_t>(v)] = increment.GetValue(v);
    }

    CChorus chorus;
    chorus.Init(nullptr, true, 48000.0);
    chorus.SetInputParamsValues(Values(from));
    CModel model(48000.0, 40.0f);
    model.Set(from);
    uint32_t seed = 99u;
    // The 3000-sample lead-in moves the LFO and fills the delay line before the ramp, so the
    // switch happens from a non-zero phase.
    const std::vector<float> before = Noise(3000, seed);
    ExpectSameSamples(Process(chorus, before), model.Run(before), "before", 0);

    CParamsVariations variations(2, CChorus::kParamCount);
    variations.SetOrder(0, Values(from));
    variations.SetOrder(1, increment);
    const std::vector<float> input = Noise(n, seed);
    ExpectSameSamples(Process(chorus, input, &variations), model.Run(input, &from, &steps), "ramp", 1);
    EXPECT_TRUE(chorus.IsTriangleSelected());

    // With a single order the values hold constant at the ramp's end. The model restarts from `to`
    // without increments, and the triangle stays selected.
    variations.SetOrdersCount(1);
    variations.SetOrder(0, Values(to));
    const std::vector<float> after = Noise(500, seed);
    ExpectSameSamples(Process(chorus, after, &variations), model.Run(after, &to), "after", 2);
}

TEST(ChorusReference, BypassFadeFollowsTheLinearCurveSampleBySample)
{
    // Through the bypass manager at 48 kHz with a 10 ms fade: while fading, each output sample is
    // dry + (chorus - dry) x level, the level moving by the step after each sample and held within [0, 1].
    const double rate = 48000.0;
    CChorus chorus;
    chorus.Init(nullptr, true, rate);
    // The clone is a second, independent chorus fed the same input. It supplies the wet signal
    // that the faded output is checked against.
    const std::unique_ptr<IFilter> clone(chorus.Clone());
    CChorus& reference = dynamic_cast<CChorus&>(*clone);
    CFilterBypassManager manager;
    manager.SetSampleRate(rate);
    manager.SetFadeTime(10.0f);
    ASSERT_TRUE(manager.Prepare(chorus, 128));
    // The step is the reciprocal of the fade length in samples, with 0.001f widened to double as
    // written. At 48 kHz and 10 ms that is about 1/480.
    const float step = static_cast<float>(1.0 / (10.0 * static_cast<double>(0.001f) * rate));

    float level = 1.0f;
    float direction = -1.0f;
    int64_t time = 0;
    int fadeSamples = 0;
    for (int block = 0; block < 24; ++block)
    {
        if (block == 1 || block == 12)
        {
            manager.SetBypass(block == 1);
            direction = block == 1 ? -1.0f : 1.0f;
        }
        // Fading is read before Process, because the block that starts the fade already blends,
        // and the block in which it ends still does.
        const bool fading = manager.IsFading();
        const int n = block % 2 == 0 ? 100 : 64;
        const std::vector<float> input = Sine(n, 300.0, rate, time);
        time += n;

        std::vector<float> in = input;
        std::vector<float> out(static_cast<size_t>(n), -99.0f);
        CAudioStream inStream(in.data(), n);
        CAudioStream outStream(out.data(), n);
        const CAudioStreamToStreams inputs(&inStream, false);
        CAudioStreamToStreams outputs(&outStream, false);
        manager.Process(chorus, inputs, outputs, n, nullptr);

        std::vector<float> expected(static_cast<size_t>(n));
        if (fading)
        {
            const std::vector<float> wet = Process(reference, input);
            for (int i = 0; i < n; ++i)
            {
                const float x = input[static_cast<size_t>(i)];
                expected[static_cast<size_t>(i)] = x + (wet[static_cast<size_t>(i)] - x) * level;
                // The level is clamped to [0, 1] after each sample. Once it reaches an end it
                // stays there for the rest of that block, and the blend then equals the dry signal
                // or the chorus.
                level = std::max(std::min(level + direction * step, 1.0f), 0.0f);
                // Only levels strictly between 0 and 1 after an update are counted. A fade of
                // about 480 steps gives 479 of them.
                fadeSamples += level != 0.0f && level != 1.0f ? 1 : 0;
            }
        }
        else if (manager.IsActive())
        {
            expected = Process(reference, input);
        }
        else
        {
            // Bypassed: the dry signal passes; the chorus hears silence.
            std::vector<float> scratch(static_cast<size_t>(n));
            CAudioStream scratchStream(scratch.data(), n);
            CAudioStreamToStreams scratchList(&scratchStream, false);
            // The reference runs on silence here so that its delay line and LFO stay in step with
            // the bypassed chorus when the fade back in starts.
            reference.ProcessWithoutInput(scratchList, n, nullptr);
            expected = input;
        }
        ExpectSameSamples(out, expected, "fade", block);
        // The test's level tracks the manager's level exactly at each block end, which also checks
        // the clamping.
        EXPECT_EQ(manager.GetLevel(), level) << block;
    }
    // 479 samples strictly between the ends, each way.
    EXPECT_EQ(fadeSamples, 2 * 479);
    EXPECT_EQ(level, 1.0f);
}
