/*
 * Tests the chorus filter through its public interface: its parameter, preset and product
 * descriptions, delay-line sizing, the decibel table, impulse responses, parameter ramps, tail
 * rendering and skipping, and cloning. Values builds the eight input values in parameter order and
 * Defaults gives the input defaults. MakeChorus initialises a chorus at a sample rate, which must
 * happen before SetInputParamsValues, because values set on an uninitialised chorus are ignored.
 * RunMono feeds one channel through Process in blocks. Impulse and ExpectImpulseResponse compare
 * the result with a dry impulse plus weighted wet taps, all scaled by kUnity, the table's gain at
 * 0 dB.
 */
#include "audio/chorus/Chorus.h"

#include "audio/dsp/params/ParamsVariations.h"
#include "tests/audio/support/TestFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Orvik::Audio::DSP;
using OrvikTest::CBuffers;
using PluginsFilters::CChorus;

namespace
{

// Input values in parameter order: gain dB, dry %, wet %, delay ms, depth %, rate Hz, phase %, shape.
CParamsValues Values(float gain, float dry, float wet, float delay, float depth, float rate, float phase,
                     float shape)
{
    // The array is sized by kParamCount and filled from eight arguments, so the order here has to
    // match the chorus's input parameter indices.
    const float values[CChorus::kParamCount] = {gain, dry, wet, delay, depth, rate, phase, shape};
    // CParamsValues is built from the count and the array, so a count other than kParamCount would
    // give a set the chorus ignores.
    return CParamsValues(CChorus::kParamCount, values);
}

// Gives the input defaults listed in the parameter descriptions: 0 dB, dry 100 %, wet 70 %, 20 ms,
// depth 70 %, 0.4 Hz, phase 0 %, sine.
CParamsValues Defaults()
{
    return Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, 0.4f, 0.0f, 0.0f);
}

// A chorus initialised at the sample rate with the default "max delay" and the input defaults.
std::unique_ptr<CChorus> MakeChorus(double sampleRate)
{
    auto chorus = std::make_unique<CChorus>();
    // A null init set makes Init use the 40 ms "max delay" default, and true asks it to load the
    // input defaults at this rate.
    chorus->Init(nullptr, true, sampleRate);
    return chorus;
}

// Runs the input through the filter's Process in blocks of the given size (one channel).
std::vector<float> RunMono(IFilter& filter, const std::vector<float>& input, int block,
                           const IParamsVariations* variations = nullptr)
{
    // Each slot starts at -99 so that any sample Process fails to write stands out against the
    // expected values.
    std::vector<float> output(input.size(), -99.0f);
    // The last block may be shorter: 300 samples in blocks of 128 run as 128, 128 and 44.
    for (size_t start = 0; start < input.size(); start += static_cast<size_t>(block))
    {
        // Stops n from passing the end of the input when its size is not a multiple of block.
        const int n = static_cast<int>(std::min(input.size() - start, static_cast<size_t>(block)));
        // The const_cast only lets CAudioStream wrap the input; the filter is expected to read it,
        // not write it.
        CAudioStream in(const_cast<float*>(input.data() + start), n);
        CAudioStream out(output.data() + start, n);
        const CAudioStreamToStreams inputs(&in, false);
        CAudioStreamToStreams outputs(&out, false);
        // Each call continues from the chorus's state at the end of the last block, so the output
        // should not depend on how the input is split into blocks.
        filter.Process(inputs, outputs, n, variations);
    }
    return output;
}

std::vector<float> Impulse(int length)
{
    // An impulse of length samples: 1 at sample 0 and zeros elsewhere.
    std::vector<float> input(static_cast<size_t>(length), 0.0f);
    input[0] = 1.0f;
    return input;
}

// The gain of 0 dB as the decibel table gives it.
const float kUnity = CChorus::DecibelsToGain(0.0f);

// One expected wet tap: the sample where it lands and its weight as a fraction of the wet gain.
struct Tap
{
    int sample;
    float weight; // of the wet gain
};

// Checks an impulse response: the dry impulse at sample 0, the wet taps, silence everywhere else.
void ExpectImpulseResponse(const std::vector<float>& output, float dryGain, float wetGain,
                           std::initializer_list<Tap> taps)
{
    // Every sample not named as dry or as a tap is expected to be exactly silent.
    std::vector<float> expected(output.size(), 0.0f);
    expected[0] = dryGain;
    for (const Tap& tap : taps)
    {
        // Taps are summed, so two taps on the same sample, or a tap at sample 0 on top of the dry
        // impulse, add up.
        expected[static_cast<size_t>(tap.sample)] += tap.weight * wetGain;
    }
    for (size_t i = 0; i < output.size(); ++i)
    {
        // The 2e-6 tolerance allows for float rounding in the interpolated reads while still
        // telling neighbouring taps apart.
        EXPECT_NEAR(output[i], expected[i], 2e-6f) << "sample " << i;
    }
}

} // namespace

// Checks the single init parameter and each of the eight input parameters against a table of
// names, units, comments, ranges, defaults and formatted values.
TEST(Chorus, DescribesItsParameters)
{
    const CChorus chorus;
    const IConstParamInfos& init = chorus.GetInitParamsInfo();
    // Only "max delay" can be set at Init; it decides the delay line's size.
    ASSERT_EQ(init.GetCount(), 1);
    EXPECT_STREQ(init.GetConstItem(0).GetName(), "max delay");
    EXPECT_STREQ(init.GetConstItem(0).GetUnit(), "ms");
    EXPECT_STREQ(init.GetConstItem(0).GetComment(), "this caracterizes the maximun available Chorus delay");
    // Type 2 is the type of the continuous parameters below, while Shape has type 1.
    EXPECT_EQ(init.GetConstItem(0).GetType(), 2);
    EXPECT_EQ(init.GetConstItem(0).GetMin(), 0.0f);
    EXPECT_EQ(init.GetConstItem(0).GetMax(), 60.0f);
    // Default 40 ms within a range of 0 to 60 ms.
    EXPECT_EQ(init.GetConstItem(0).GetDefault(), 40.0f);

    struct Case
    {
        const char* name;
        int type;
        const char* unit;
        const char* comment;
        float min;
        float max;
        float defaultValue;
        float shown;
        const char* text;
    };
    // The shown and text columns check the formatting: 3 dB shows as "+3.0", 42.4 % rounds to
    // "42", 20 ms shows two decimals as "20.00", and shape 1 shows as "Triangle".
    const Case cases[] = {
        {"Gain", 2, "dB", "Input gain.", -20.0f, 20.0f, 0.0f, 3.0f, "+3.0"},
        {"Dry", 2, "%", "Amount of dry input signal.", 0.0f, 100.0f, 100.0f, 42.4f, "42"},
        {"Wet", 2, "%", "Amount of wet signal (signal modified by the variable delay).", 0.0f, 100.0f, 70.0f,
         70.0f, "70"},
        {"Delay", 2, "ms", "Average delay applied to the input signal.", 0.0f, 30.0f, 20.0f, 20.0f, "20.00"},
        {"Depth", 2, "%", "Depth of the chorus effect: amount of delay variation around the average delay.",
         0.0f, 100.0f, 70.0f, 70.0f, "70"},
        {"Rate", 2, "Hz", "Rate of the LFO.", 0.0f, 20.0f, 0.4f, 0.4f, "0.40"},
        {"Phase", 2, "%", "Absolute phase of the LFO. Can be used to synchronize effects on several tracks.",
         0.0f, 100.0f, 0.0f, 25.0f, "25"},
        {"Shape", 1, "",
         "Selects one of the two available shapes for the LFO: sine (0) or triangle (1) waveform.", 0.0f,
         1.0f, 0.0f, 1.0f, "Triangle"},
    };
    // The case table lists exactly kParamCount rows, so this count check also keeps cases[i] in
    // bounds.
    const IConstParamInfos& inputs = chorus.GetInputParamsInfo();
    ASSERT_EQ(inputs.GetCount(), CChorus::kParamCount);
    for (int i = 0; i < CChorus::kParamCount; ++i)
    {
        const Case& c = cases[i];
        const auto& info = inputs.GetConstItem(i);
        EXPECT_STREQ(info.GetName(), c.name);
        EXPECT_EQ(info.GetType(), c.type) << c.name;
        EXPECT_STREQ(info.GetUnit(), c.unit) << c.name;
        EXPECT_STREQ(info.GetComment(), c.comment) << c.name;
        EXPECT_EQ(info.GetMin(), c.min) << c.name;
        EXPECT_EQ(info.GetMax(), c.max) << c.name;
        EXPECT_EQ(info.GetDefault(), c.defaultValue) << c.name;
        // Convert allocates the text into the given pointer, and the caller frees it with
        // delete[].
        char* text = nullptr;
        info.GetValueToText()->Convert(text, c.shown);
        EXPECT_STREQ(text, c.text) << c.name;
        delete[] text;
    }
}

// Checks the product description and the channel layout: one input "In", one output "Out", no
// latency, and no output parameters, curves or data sync.
TEST(Chorus, IsAMonoFilterWithoutOutputs)
{
    CChorus chorus;
    EXPECT_STREQ(chorus.GetProductInfo().GetName(), "Chorus");
    EXPECT_STREQ(chorus.GetProductInfo().GetVersion(), "2.0");
    EXPECT_STREQ(chorus.GetProductInfo().GetComment(), "Classic Chorus Effect");

    const IProcessInfo& channels = chorus.GetProcessInfo();
    ASSERT_EQ(channels.GetInputsInfo().GetCount(), 1);
    ASSERT_EQ(channels.GetOutputsInfo().GetCount(), 1);
    EXPECT_STREQ(channels.GetInputsInfo().GetConstItem(0).GetName(), "In");
    EXPECT_STREQ(channels.GetOutputsInfo().GetConstItem(0).GetName(), "Out");

    // With no latency the dry signal stays aligned with the input, which the impulse tests rely on
    // at sample 0.
    EXPECT_EQ(chorus.GetLatency(), 0);
    EXPECT_EQ(chorus.GetOutputDataSync(), nullptr);
    EXPECT_EQ(chorus.GetOutputParamsInfo().GetCount(), 0);
    EXPECT_EQ(chorus.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(chorus.GetOutputCurvesInfo().GetCount(), 0);
    EXPECT_EQ(chorus.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(chorus.GetOutputCurvesDirtyFlags().GetCount(), 0);
}

// Checks the ten built-in presets, nine fixed plus "Random", and that every chorus returns the
// same preset object.
TEST(Chorus, HasTenBuiltInPresets)
{
    struct Case
    {
        const char* name;
        int type;
        float values[CChorus::kParamCount];
    };
    const Case cases[] = {
        {"Clean Chorus", 0, {0, 100, 100, 20, 30, 0.4f, 0, 0}},
        {"Drive Chorus", 0, {0, 100, 100, 10, 10, 1.2f, 0, 0}},
        {"Crazy Voice", 0, {0, 100, 100, 20, 100, 2.8f, 0, 0}},
        {"Normalized", 0, {-6, 100, 100, 15, 50, 0.6f, 0, 0}},
        {"De-pitch", 0, {0, 0, 100, 30, 71, 2, 0, 0}},
        {"Short Delay", 0, {-3, 100, 100, 30, 30, 0, 0, 0}},
        {"Oscillator", 0, {-3, 100, 100, 20, 75, 3, 0, 1}},
        {"Vibrato", 0, {0, 0, 100, 6, 42, 4.5f, 0, 0}},
        {"Gargle", 0, {0, 100, 100, 14, 75, 10, 0, 0}},
        {"Random", 1, {0, 1, 1, 1, 1, 1, 0, 1}},
    };
    const CChorus chorus;
    const ILegacyPresets& presets = chorus.GetLegacyPresets();
    // Ten presets in all, of which the first nine are fixed; the tenth, "Random", has type 1 and
    // values of 0 or 1.
    ASSERT_EQ(presets.GetCount(), 10);
    EXPECT_EQ(presets.GetFixedPresetsCount(), 9);
    for (int i = 0; i < 10; ++i)
    {
        const ILegacyPreset& preset = presets.GetPreset(i);
        EXPECT_STREQ(preset.GetName(), cases[i].name);
        EXPECT_EQ(preset.GetType(), cases[i].type) << cases[i].name;
        EXPECT_STREQ(preset.GetComment(), "") << cases[i].name;
        ASSERT_EQ(preset.GetValues().GetCount(), CChorus::kParamCount);
        for (int p = 0; p < CChorus::kParamCount; ++p)
        {
            EXPECT_EQ(preset.GetValues().GetValue(p), cases[i].values[p]) << cases[i].name << " value " << p;
        }
    }
    // A temporary chorus returns the same address, so the presets are shared by every instance
    // rather than built per chorus.
    EXPECT_EQ(&CChorus().GetLegacyPresets(), &presets);
}

// The delay line's size and the tail length both come from the "max delay" init value and the
// sample rate.
TEST(Chorus, DelayLineHoldsTwiceTheMaximumDelayRoundedUp)
{
    struct Case
    {
        float maxDelay;
        double sampleRate;
        int size;
    };
    // For example 40 ms at 44100 Hz is 1764 samples, twice that is 3528 and the next power of two
    // is 4096; 1 ms at 44100 Hz gives 88.2 and so 128; 0 ms still gives a line of 2.
    const Case cases[] = {
        {40.0f, 44100.0, 4096},   {40.0f, 48000.0, 4096},   {40.0f, 88200.0, 8192}, {40.0f, 96000.0, 8192},
        {40.0f, 176400.0, 16384}, {40.0f, 192000.0, 16384}, {60.0f, 44100.0, 8192}, {60.0f, 192000.0, 32768},
        {1.0f, 44100.0, 128},     {1.0f, 192000.0, 512},    {0.0f, 48000.0, 2},
    };
    for (const Case& c : cases)
    {
        CChorus chorus;
        const CParamsValues init(1, &c.maxDelay);
        chorus.Init(&init, true, c.sampleRate);
        EXPECT_EQ(chorus.GetDelayLine().GetSize(), c.size) << c.maxDelay << " ms at " << c.sampleRate;
        // The tail length equals the line's size, so a tail is rendered for as long as a sample
        // can stay in the line.
        EXPECT_EQ(chorus.GetTailLength(), c.size) << c.maxDelay << " ms at " << c.sampleRate;
    }
}

// A later Init that needs a smaller line keeps the larger one, so the line only ever grows.
TEST(Chorus, DelayLineKeepsItsSizeAcrossSmallerInits)
{
    CChorus chorus;
    const float large = 60.0f;
    const CParamsValues largeInit(1, &large);
    chorus.Init(&largeInit, true, 96000.0);
    EXPECT_EQ(chorus.GetDelayLine().GetSize(), 16384);

    // 40 ms at 44100 Hz needs 4096, yet the 16384 line from 60 ms at 96000 Hz stays.
    chorus.Init(nullptr, true, 44100.0);
    EXPECT_EQ(chorus.GetDelayLine().GetSize(), 16384);
    EXPECT_EQ(chorus.GetTailLength(), 16384);

    // An init set with no values is taken like a null one and falls back to the default.
    const CParamsValues noValues(0);
    chorus.Init(&noValues, true, 44100.0);
    EXPECT_EQ(chorus.GetTailLength(), 16384);
}

// Gains come from a table with its own interpolation, so 0 dB gives 1.00002241 rather than exactly
// 1, which is why the tests scale by kUnity.
TEST(Chorus, DecibelTableIsReadWithItsOwnInterpolation)
{
    // -6 dB gives 0.501197398.
    EXPECT_NEAR(CChorus::DecibelsToGain(0.0f), 1.00002241f, 2e-8f);
    EXPECT_NE(CChorus::DecibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(CChorus::DecibelsToGain(-6.0f), 0.501197398f, 2e-8f);
    const float atMinimum = CChorus::DecibelsToGain(-60.0f);
    EXPECT_NEAR(atMinimum, 0.001f, 1e-9f);
    // Inputs are clamped to the range of -60 dB to 60 dB, so -80 dB gives the same gain as -60 dB,
    // about 0.001.
    EXPECT_EQ(CChorus::DecibelsToGain(-80.0f), atMinimum);
    EXPECT_EQ(CChorus::DecibelsToGain(-std::numeric_limits<float>::infinity()), atMinimum);
    // NaN also falls to the lowest entry rather than giving a NaN gain.
    EXPECT_EQ(CChorus::DecibelsToGain(std::numeric_limits<float>::quiet_NaN()), atMinimum);
    EXPECT_NEAR(CChorus::DecibelsToGain(60.0f), 1000.0f, 1e-3f);
    // Above 60 dB the gain stays at the top entry, about 1000.
    EXPECT_EQ(CChorus::DecibelsToGain(75.0f), CChorus::DecibelsToGain(60.0f));
}

// Init with defaults converts the time and rate values into samples at the given sample rate.
TEST(Chorus, InitWithDefaultsConvertsThemForTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        float delay;
    };
    for (const Case& c : {Case{44100.0, 882.0f}, Case{48000.0, 960.0f}})
    {
        const auto chorus = MakeChorus(c.sampleRate);
        EXPECT_EQ(chorus->GetDryGain(), kUnity * 1.0f);
        EXPECT_EQ(chorus->GetWetGain(), kUnity * 0.7f);
        EXPECT_EQ(chorus->GetDelay(), c.delay);
        EXPECT_EQ(chorus->GetDepth(), 0.7f);
        EXPECT_FALSE(chorus->IsTriangleSelected());
        // The increment is 4096 × rate / sample rate in double: at 0.4 Hz and 44100 Hz about
        // 0.0372 per sample.
        EXPECT_EQ(chorus->GetCurrentLFO().GetIncrement(), 4096 * static_cast<double>(0.4f) / c.sampleRate);
        EXPECT_EQ(chorus->GetCurrentLFO().GetPhaseOffset(), 0.0f);
        // Init restarts the LFO phase at 0.
        EXPECT_EQ(chorus->GetCurrentLFO().GetAccumulator(), 0.0);
    }
}

// Impulse response with the input defaults at 44100 Hz, processed in blocks of 512.
TEST(Chorus, ImpulseResponseAtDefaultsAt44100)
{
    // At the defaults the dry impulse is kUnity at sample 0 and each wet tap is weighted by 0.7 ×
    // kUnity.
    const auto chorus = MakeChorus(44100.0);
    // The sine sweeps the delay up from 882 samples; the impulse is read back at 914.145 and 914.180.
    ExpectImpulseResponse(RunMono(*chorus, Impulse(2048), 512), kUnity, kUnity * 0.7f,
                          {{914, 0.854736328f}, {915, 0.180480957f}});
}

// The same at 48000 Hz in blocks of 64, where the impulse is spread over three taps.
TEST(Chorus, ImpulseResponseAtDefaultsAt48000)
{
    const auto chorus = MakeChorus(48000.0);
    // The read position crosses the impulse at delays 994.959, 994.994 and 995.029.
    ExpectImpulseResponse(RunMono(*chorus, Impulse(2048), 64), kUnity, kUnity * 0.7f,
                          {{994, 0.041015625f}, {995, 0.994079590f}, {996, 0.029235840f}});
}

// The "Oscillator" preset selects the triangle shape, which moves the taps to 1075 and 1076.
TEST(Chorus, ImpulseResponseWithTheTriangle)
{
    const auto chorus = MakeChorus(44100.0);
    // "Oscillator": -3 dB, dry and wet 100 %, 20 ms, depth 75 %, 3 Hz, triangle.
    chorus->SetInputParamsValues(chorus->GetLegacyPresets().GetPreset(6).GetValues());
    EXPECT_TRUE(chorus->IsTriangleSelected());
    const float gain = CChorus::DecibelsToGain(-3.0f);
    // The block of 4096 is longer than the 2048-sample input, so RunMono makes a single call of
    // 2048 samples.
    ExpectImpulseResponse(RunMono(*chorus, Impulse(2048), 4096), gain, gain,
                          {{1075, 0.5f}, {1076, 0.680053711f}});
}

// With depth 0 the LFO does not move the delay, so the rate of 5 Hz has no effect and the taps sit
// at the converted delay.
TEST(Chorus, ConstantDelayWithoutDepth)
{
    struct Case
    {
        double sampleRate;
        float delay;
        std::vector<Tap> taps;
    };
    // 10 ms is 480 samples at 48000 Hz and 441 at 44100 Hz; 0.03125 ms at 48000 Hz is 1.5 samples,
    // read half from sample 1 and half from sample 2; 0 ms returns the impulse at sample 0.
    const Case cases[] = {
        {48000.0, 10.0f, {{480, 1.0f}}},
        {44100.0, 10.0f, {{441, 1.0f}}},
        {48000.0, 0.03125f, {{1, 0.5f}, {2, 0.5f}}},
        {48000.0, 0.0f, {{0, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        const auto chorus = MakeChorus(c.sampleRate);
        // Dry 0 % and wet 100 % leave only the delayed signal in the output.
        chorus->SetInputParamsValues(Values(0.0f, 0.0f, 100.0f, c.delay, 0.0f, 5.0f, 0.0f, 0.0f));
        const std::vector<float> output = RunMono(*chorus, Impulse(1024), 256);
        std::vector<float> expected(output.size(), 0.0f);
        for (const Tap& tap : c.taps)
        {
            // The comparison below is exact, so the wet path must give kUnity × weight with no
            // rounding.
            expected[static_cast<size_t>(tap.sample)] = tap.weight * kUnity;
        }
        for (size_t i = 0; i < output.size(); ++i)
        {
            ASSERT_EQ(output[i], expected[i]) << c.delay << " ms at " << c.sampleRate << ", sample " << i;
        }
    }
}

// With wet at 0 % the output is the input times the 0 dB table gain, sample for sample and
// exactly.
TEST(Chorus, DryOnlyScalesByTheTableValueAtZeroDecibels)
{
    const auto chorus = MakeChorus(44100.0);
    // Depth and rate stay at their defaults; only wet changes, so the delayed path makes no
    // contribution.
    chorus->SetInputParamsValues(Values(0.0f, 100.0f, 0.0f, 20.0f, 70.0f, 0.4f, 0.0f, 0.0f));
    std::vector<float> input(300);
    for (size_t i = 0; i < input.size(); ++i)
    {
        input[i] = std::sin(0.05f * static_cast<float>(i));
    }
    const std::vector<float> output = RunMono(*chorus, input, 128);
    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ(output[i], input[i] * kUnity) << i;
    }
}

// Shape values of 0.5 and above select the triangle; changing the shape leaves the LFO phase where
// it was.
TEST(Chorus, ShapeFromHalfUpSelectsTheTriangleAndKeepsThePhase)
{
    const auto chorus = MakeChorus(44100.0);
    // 1000 samples move the phase off 0, so the check below can tell a kept phase from a reset
    // one.
    RunMono(*chorus, std::vector<float>(1000, 0.0f), 1000);
    const double phase = chorus->GetCurrentLFO().GetAccumulator();
    EXPECT_GT(phase, 0.0);

    struct Case
    {
        float shape;
        bool triangle;
    };
    // 0.49 stays on the sine and 0.5 switches to the triangle; NaN fails the comparison and stays
    // on the sine.
    for (const Case& c : {Case{1.0f, true}, Case{0.49f, false}, Case{0.5f, true}, Case{0.0f, false},
                          Case{std::numeric_limits<float>::quiet_NaN(), false}})
    {
        chorus->SetInputParamsValues(Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, 0.4f, 0.0f, c.shape));
        EXPECT_EQ(chorus->IsTriangleSelected(), c.triangle) << c.shape;
        EXPECT_EQ(chorus->GetCurrentLFO().GetAccumulator(), phase) << c.shape;
    }
}

// SetInputParamsValues ignores a set before Init and a set whose count is not kParamCount.
TEST(Chorus, IgnoresValuesOfTheWrongCountAndValuesBeforeInit)
{
    CChorus uninitialised;
    uninitialised.SetInputParamsValues(Defaults());
    // The values set before Init were not converted, so the delay is still 0.
    EXPECT_EQ(uninitialised.GetDelay(), 0.0f);

    const auto chorus = MakeChorus(44100.0);
    // 7 and 9 are one below and one above kParamCount, and 0 is an empty set; each leaves the
    // 882-sample default delay.
    for (int count : {0, 7, 9})
    {
        std::vector<float> values(static_cast<size_t>(count), 1.0f);
        chorus->SetInputParamsValues(CParamsValues(count, values.data()));
        EXPECT_EQ(chorus->GetDelay(), 882.0f) << count;
        EXPECT_EQ(chorus->GetWetGain(), kUnity * 0.7f) << count;
    }
}

// Each non-finite or huge value is first set as all eight inputs, then as the phase alone, then as
// the init "max delay".
TEST(Chorus, NonFiniteValuesNeverReadOutsideTheBuffers)
{
    // Callers keep values finite and in range; should one slip through, the sound may be wrong while it is in
    // force, but the positions the reads are masked from stay bounded (the sanitizer build checks the reads
    // themselves) and the chorus sounds normal again as soon as finite values return.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[] = {nan, inf, -inf, 1e30f, -1e30f};
    const std::vector<float> input(600, 0.5f);
    // |output| <= (dry + wet) x peak x the largest gain of the defaults.
    const float bound = (1.0f + 0.7f) * 0.5f * kUnity;
    for (float value : cases)
    {
        const auto chorus = MakeChorus(44100.0);
        // Every parameter at once, including the rate and phase that drive the LFO accumulator.
        chorus->SetInputParamsValues(Values(value, value, value, value, value, value, value, value));
        RunMono(*chorus, input, 512);
        // The accumulator is kept below 4096, one LFO cycle, after processing, after a skip, and
        // after a non-finite phase alone.
        EXPECT_LT(std::abs(chorus->GetCurrentLFO().GetAccumulator()), 4096.0) << value;
        chorus->Skip(1000);
        EXPECT_LT(std::abs(chorus->GetCurrentLFO().GetAccumulator()), 4096.0) << value;
        // Finite defaults with only the phase non-finite.
        chorus->SetInputParamsValues(Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, 0.4f, value, 0.0f));
        RunMono(*chorus, input, 512);
        EXPECT_LT(std::abs(chorus->GetCurrentLFO().GetAccumulator()), 4096.0) << value;
        // The write position stays inside the line whatever values were in force.
        EXPECT_GE(chorus->GetDelayLine().GetWritePosition(), 0);
        EXPECT_LT(chorus->GetDelayLine().GetWritePosition(), chorus->GetDelayLine().GetSize());

        chorus->SetInputParamsValues(Defaults());
        const std::vector<float> recovered = RunMono(*chorus, input, 512);
        for (size_t i = 0; i < recovered.size(); ++i)
        {
            ASSERT_LE(std::abs(recovered[i]), bound) << value << ", sample " << i;
        }

        // A separate chorus initialised with the value as its "max delay" must still have a line
        // size of 0 or more and pass the dry signal within the bound.
        CChorus sized;
        const CParamsValues init(1, &value);
        sized.Init(&init, true, 44100.0);
        EXPECT_GE(sized.GetDelayLine().GetSize(), 0) << value;
        const std::vector<float> dry = RunMono(sized, std::vector<float>(100, 0.5f), 100);
        for (size_t i = 0; i < dry.size(); ++i)
        {
            ASSERT_LE(std::abs(dry[i]), bound) << value << ", sample " << i;
        }
    }
}

// A NaN or infinite rate stops the LFO, and the next finite rate starts again from phase 0.
TEST(Chorus, ANonFiniteRateStopsTheLFOOnlyWhileItLasts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float rate : {nan, inf})
    {
        const auto chorus = MakeChorus(44100.0);
        chorus->SetInputParamsValues(Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, rate, 0.0f, 0.0f));
        RunMono(*chorus, std::vector<float>(64, 0.5f), 64);
        chorus->SetInputParamsValues(Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, 10.0f, 0.0f, 0.0f));
        // At 10 Hz and 44100 Hz 64 samples move the phase 64 × 4096 × 10 / 44100, about 59.44.
        RunMono(*chorus, std::vector<float>(64, 0.5f), 64);
        // The phase restarted at 0 and moved on by 64 increments of the new rate.
        EXPECT_NEAR(chorus->GetCurrentLFO().GetAccumulator(), 64 * 4096 * 10.0 / 44100.0, 1e-9) << rate;
    }
}

// Init ignores sample rates outside 1 Hz to 768000 Hz, as well as NaN and infinities, and keeps
// the rate it had.
TEST(Chorus, IgnoresSampleRatesOutsideTheAcceptedRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Before any rate the chorus works at 44100 Hz: 20 ms is 882 samples.
    CChorus first;
    // With no rate ever accepted the chorus falls back to 44100 Hz, where 20 ms is 882 samples and
    // the line is 4096.
    first.Init(nullptr, true, nan);
    EXPECT_EQ(first.GetSampleRate(), 44100.0);
    EXPECT_EQ(first.GetDelay(), 882.0f);
    EXPECT_EQ(first.GetDelayLine().GetSize(), 4096);

    // Each rejected rate leaves the 48000 Hz from MakeChorus: 960 samples of delay and a 4096
    // line.
    for (double rate : {nan, inf, -inf, 0.0, 0.99, -48000.0, 768000.5, 5e7})
    {
        const auto chorus = MakeChorus(48000.0);
        chorus->Init(nullptr, true, rate);
        EXPECT_EQ(chorus->GetSampleRate(), 48000.0) << rate;
        EXPECT_EQ(chorus->GetDelay(), 960.0f) << rate;
        EXPECT_EQ(chorus->GetDelayLine().GetSize(), 4096) << rate;
    }
    // Both ends of the range are accepted as given.
    for (double rate : {1.0, 768000.0})
    {
        const auto chorus = MakeChorus(rate);
        EXPECT_EQ(chorus->GetSampleRate(), rate);
    }
    // 40 ms at 768000 Hz is 30720 samples, twice that is 61440, which rounds up to 65536.
    EXPECT_EQ(MakeChorus(768000.0)->GetDelayLine().GetSize(), 65536);
}

// When the line cannot be allocated its data is null and Process gives the dry signal alone.
TEST(Chorus, WithoutADelayLineTheDrySignalPasses)
{
    // A "max delay" no delay line can hold leaves the chorus without one.
    const float huge = 1e30f;
    const CParamsValues init(1, &huge);
    CChorus chorus;
    chorus.Init(&init, true, 44100.0);
    // A "max delay" of 1e30 ms is too large for any line, so the chorus has none.
    ASSERT_EQ(chorus.GetDelayLine().GetData(), nullptr);
    chorus.SetInputParamsValues(Values(-6.0f, 50.0f, 100.0f, 20.0f, 70.0f, 0.4f, 0.0f, 0.0f));
    std::vector<float> input(100);
    for (size_t i = 0; i < input.size(); ++i)
    {
        input[i] = std::sin(0.3f * static_cast<float>(i));
    }
    // Gain -6 dB with dry at 50 %; wet at 100 % has nothing to read and adds nothing.
    const float dry = CChorus::DecibelsToGain(-6.0f) * 0.5f;
    const std::vector<float> output = RunMono(chorus, input, 64);
    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ(output[i], input[i] * dry) << i;
    }
}

// Phase is a percentage of the 4096-step LFO cycle: 25 % gives an offset of 1024.
TEST(Chorus, PhaseParameterOffsetsTheLFO)
{
    const auto chorus = MakeChorus(44100.0);
    chorus->SetInputParamsValues(Values(0.0f, 100.0f, 70.0f, 20.0f, 70.0f, 0.4f, 25.0f, 0.0f));
    EXPECT_EQ(chorus->GetCurrentLFO().GetPhaseOffset(), 1024.0f);
}

// A ramp block adds the increments sample by sample, and the next block's single order sets the
// target exactly.
TEST(Chorus, RampsAChangeAcrossOneBlockThenLandsOnTheTarget)
{
    // The plug-in's variations: a block with the start values and per-sample increments, then a block with
    // the exact target.
    const auto chorus = MakeChorus(44100.0);
    const CParamsValues start = Values(0.0f, 100.0f, 0.0f, 20.0f, 70.0f, 0.4f, 0.0f, 0.0f);
    chorus->SetInputParamsValues(start);
    const CParamsValues target = Values(0.0f, 50.0f, 0.0f, 20.0f, 70.0f, 0.4f, 0.0f, 0.0f);
    CParamsValues increment(target);
    // The increment is (target - start) per sample over 64 samples: dry goes from 100 % to 50 %,
    // -50 / 64 % per sample.
    increment.MakeIncrement(start, 64);

    // Two orders: order 0 holds the values at the block's start and order 1 their per-sample
    // increment.
    CParamsVariations variations(2, CChorus::kParamCount);
    variations.SetOrder(0, start);
    variations.SetOrder(1, increment);
    // Wet is 0 % and the input is constant 1, so each output sample is kUnity times the dry
    // fraction of that sample.
    const std::vector<float> ramp = RunMono(*chorus, std::vector<float>(64, 1.0f), 64, &variations);

    float dry = 100.0f * 0.01f;
    // The test builds the step as the filter is expected to, so the exact comparison below holds
    // sample by sample.
    const float step = (-50.0f * (1.0f / 64.0f)) * 0.01f;
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        ASSERT_EQ(ramp[i], kUnity * dry) << i;
        dry += step;
    }
    // The last ramp sample is 1 + 63 × step, which is 0.5078125, one step short of the 50 %
    // target.
    EXPECT_NEAR(ramp[63], kUnity * (0.5f - step), 1e-6f);

    // Dropping to one order makes the block constant at the target values.
    variations.SetOrdersCount(1);
    variations.SetOrder(0, target);
    const std::vector<float> after = RunMono(*chorus, std::vector<float>(64, 1.0f), 64, &variations);
    for (float sample : after)
    {
        ASSERT_EQ(sample, kUnity * 0.5f);
    }
}

// With four orders the fourth is ignored; each sample adds order 1 to order 0 after order 2 has
// been added to order 1.
TEST(Chorus, IntegratesAtMostThreeOrdersFromTheHighestDown)
{
    const auto chorus = MakeChorus(44100.0);
    CParamsVariations variations(4, CChorus::kParamCount);
    variations.SetOrder(0, Values(0.0f, 10.0f, 0.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    variations.SetOrder(1, Values(0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    variations.SetOrder(2, Values(0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    // Order 3 holds 1000 % dry; the three samples show it has no effect on the result.
    variations.SetOrder(3, Values(0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<float> output = RunMono(*chorus, std::vector<float>(3, 1.0f), 3, &variations);
    // Dry 10 %, then 10 + (10 + 10) = 30 %, then 30 + (20 + 10) = 60 %.
    EXPECT_NEAR(output[0], kUnity * 0.1f, 1e-6f);
    EXPECT_NEAR(output[1], kUnity * 0.3f, 1e-6f);
    EXPECT_NEAR(output[2], kUnity * 0.6f, 1e-6f);
}

// ProcessWithoutInput renders the tail, returning true while samples remain, then returns false
// and writes zeros.
TEST(Chorus, RendersItsTailThenSkipsSilentBlocks)
{
    const auto chorus = MakeChorus(44100.0);
    ASSERT_EQ(chorus->GetTailLength(), 4096);
    CBuffers out(1, 512, 5.0f);
    // The counter restarts at the tail length of 4096 samples.
    chorus->ResetSilenceCounter();
    for (int block = 0; block < 8; ++block)
    {
        // Eight blocks of 512 make 4096 samples, all the tail.
        EXPECT_TRUE(chorus->ProcessWithoutInput(out.List(), 512, nullptr)) << block;
    }
    out.Fill(5.0f);
    // The ninth block is past the tail: false, and the 5.0 fill is overwritten with zeros.
    EXPECT_FALSE(chorus->ProcessWithoutInput(out.List(), 512, nullptr));
    for (float sample : out[0])
    {
        ASSERT_EQ(sample, 0.0f);
    }
    // The counter stays spent until reset, so each later silent block also returns false.
    EXPECT_FALSE(chorus->ProcessWithoutInput(out.List(), 512, nullptr));

    chorus->ResetSilenceCounter();
    CBuffers large(1, 5000, 5.0f);
    // A single 5000-sample block covers the whole 4096-sample tail, returns true, and the last
    // sample is silent.
    EXPECT_TRUE(chorus->ProcessWithoutInput(large.List(), 5000, nullptr));
    EXPECT_EQ(large[0][4999], 0.0f);
    EXPECT_FALSE(chorus->ProcessWithoutInput(large.List(), 5000, nullptr));
}

// An impulse delayed by 10 ms at 48000 Hz, 480 samples, comes out in the tail after the input
// stops.
TEST(Chorus, TailCarriesTheLastSoundAfterTheInputStops)
{
    const auto chorus = MakeChorus(48000.0);
    // Only wet at 100 %, depth 0 and rate 0, so the impulse returns once, at a fixed delay.
    chorus->SetInputParamsValues(Values(0.0f, 0.0f, 100.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    RunMono(*chorus, Impulse(100), 100);
    CBuffers out(1, 512);
    chorus->ResetSilenceCounter();
    EXPECT_TRUE(chorus->ProcessWithoutInput(out.List(), 512, nullptr));
    // The impulse went in at sample 0 of a 100-sample block, so sample 480 falls at index 380 of
    // the next block.
    EXPECT_EQ(out[0][380], kUnity);
    EXPECT_EQ(out[0][381], 0.0f);
}

// Two choruses run the same fast preset; one renders its tail and skips the rest, the other
// processes every block of silence.
TEST(Chorus, SkippingKeepsTheLFOInStepWithAnUninterruptedRun)
{
    // A fast LFO ("Gargle"); the second impulse after a long skipped silence must meet the LFO where a chorus
    // that processed the silence has it.
    const auto skipping = MakeChorus(44100.0);
    const auto processing = MakeChorus(44100.0);
    const IConstParamsValues& gargle = skipping->GetLegacyPresets().GetPreset(8).GetValues();
    skipping->SetInputParamsValues(gargle);
    processing->SetInputParamsValues(gargle);

    const int block = 512;
    const std::vector<float> impulse = Impulse(block);
    const std::vector<float> silence(block, 0.0f);
    RunMono(*skipping, impulse, block);
    RunMono(*processing, impulse, block);
    CBuffers out(1, block);
    skipping->ResetSilenceCounter();
    int skipped = 0;
    // 43 blocks of 512: the first 8 fill the 4096-sample tail, the remaining 35 are skipped.
    for (int i = 0; i < 43; ++i)
    {
        if (!skipping->ProcessWithoutInput(out.List(), block, nullptr))
        {
            ++skipped;
        }
        RunMono(*processing, silence, block);
    }
    // Skipped blocks must still advance the LFO, so its phase matches the chorus that kept
    // processing.
    EXPECT_EQ(skipped, 35);
    EXPECT_NEAR(skipping->GetCurrentLFO().GetAccumulator(), processing->GetCurrentLFO().GetAccumulator(),
                1e-6);

    // After the skip a new impulse must produce the same taps, within 1e-5, and at least three of
    // them.
    skipping->ResetSilenceCounter();
    const std::vector<float> afterSkip = RunMono(*skipping, Impulse(2048), block);
    const std::vector<float> uninterrupted = RunMono(*processing, Impulse(2048), block);
    int taps = 0;
    for (size_t i = 0; i < afterSkip.size(); ++i)
    {
        ASSERT_NEAR(afterSkip[i], uninterrupted[i], 1e-5f) << i;
        taps += afterSkip[i] != 0.0f ? 1 : 0;
    }
    EXPECT_GE(taps, 3);
}

// Skip writes the given number of zeros into the line and advances the LFO by that many
// increments.
TEST(Chorus, SkipPushesZerosAndMovesTheLFOByItsIncrement)
{
    const auto chorus = MakeChorus(44100.0);
    RunMono(*chorus, std::vector<float>(4096, 1.0f), 4096);
    // After 4096 samples in a 4096 line the write position has wrapped, and every slot holds 1.0.
    const int position = chorus->GetDelayLine().GetWritePosition();
    const double phase = chorus->GetCurrentLFO().GetAccumulator();
    chorus->Skip(100);
    // Positions are masked with size - 1, here 4095, which relies on the size being a power of
    // two.
    EXPECT_EQ(chorus->GetDelayLine().GetWritePosition(), (position + 100) & 4095);
    const float* line = chorus->GetDelayLine().GetData();
    for (int i = 1; i <= 100; ++i)
    {
        EXPECT_EQ(line[(position + 100 - i) & 4095], 0.0f) << i;
    }
    // The slot written just before the skip is untouched and still holds 1.0.
    EXPECT_EQ(line[(position - 1) & 4095], 1.0f);
    EXPECT_NEAR(chorus->GetCurrentLFO().GetAccumulator(),
                phase + 100 * chorus->GetCurrentLFO().GetIncrement(), 1e-9);

    // A skip longer than the line leaves the write position at 0 and the phase below 4096.
    chorus->Skip(5000);
    EXPECT_EQ(chorus->GetDelayLine().GetWritePosition(), 0);
    EXPECT_LT(chorus->GetCurrentLFO().GetAccumulator(), 4096.0);
}

// Init with false clears the line and the LFO phase but keeps the current values, converted at the
// old rate.
TEST(Chorus, InitClearsTheSoundAndKeepsValuesUnlessAskedForDefaults)
{
    const auto chorus = MakeChorus(44100.0);
    chorus->SetInputParamsValues(Values(0.0f, 0.0f, 100.0f, 10.0f, 0.0f, 1.0f, 0.0f, 1.0f));
    RunMono(*chorus, std::vector<float>(1000, 1.0f), 500);

    // 10 ms at 44100 Hz is 441 samples and the triangle stays selected.
    chorus->Init(nullptr, false, 44100.0);
    EXPECT_EQ(chorus->GetCurrentLFO().GetAccumulator(), 0.0);
    EXPECT_TRUE(chorus->IsTriangleSelected());
    EXPECT_EQ(chorus->GetDelay(), 441.0f);
    const float* line = chorus->GetDelayLine().GetData();
    for (int i = 0; i < chorus->GetDelayLine().GetSize(); ++i)
    {
        ASSERT_EQ(line[i], 0.0f);
    }

    // Converted values keep the old rate until values are applied again.
    chorus->Init(nullptr, false, 88200.0);
    EXPECT_EQ(chorus->GetDelay(), 441.0f);
    // Init with true loads the defaults at 88200 Hz: 20 ms gives 1764 samples and the sine is
    // selected again.
    chorus->Init(nullptr, true, 88200.0);
    EXPECT_EQ(chorus->GetDelay(), 1764.0f);
    EXPECT_FALSE(chorus->IsTriangleSelected());
}

// After a rate change, values reapplied through Process are converted at the new rate, as in a
// chorus created there.
TEST(Chorus, ValuesInForceAppliedAfterARateChangeAreDerivedAtTheNewRate)
{
    // Without a delay the converted values are the same at every rate; the LFO's increment is not.
    const CParamsValues values = Values(0.0f, 100.0f, 70.0f, 0.0f, 70.0f, 1.0f, 0.0f, 0.0f);
    const auto chorus = MakeChorus(44100.0);
    chorus->SetInputParamsValues(values);
    const auto fresh = MakeChorus(88200.0);
    fresh->SetInputParamsValues(values);
    // Init with false keeps the old increment, derived at 44100 Hz, so it differs from the fresh
    // one.
    chorus->Init(nullptr, false, 88200.0);
    ASSERT_NE(chorus->GetCurrentLFO().GetIncrement(), fresh->GetCurrentLFO().GetIncrement());

    CParamsVariations variations(1, CChorus::kParamCount);
    variations.SetOrder(0, values);
    CBuffers input(1, 64, 0.5f);
    CBuffers output(1, 64);
    // The variations reapply the same values, so the increment and phase offset are derived again
    // at 88200 Hz.
    chorus->Process(input.List(), output.List(), 64, &variations);
    EXPECT_EQ(chorus->GetCurrentLFO().GetIncrement(), fresh->GetCurrentLFO().GetIncrement());
    EXPECT_EQ(chorus->GetCurrentLFO().GetPhaseOffset(), fresh->GetCurrentLFO().GetPhaseOffset());
}

// A clone keeps the line's contents, the LFO's phase, rate and offset, the shape and the tail
// length.
TEST(Chorus, CloneCarriesTheWholeState)
{
    const auto chorus = MakeChorus(44100.0);
    chorus->SetInputParamsValues(chorus->GetLegacyPresets().GetPreset(6).GetValues());
    std::vector<float> input(3000);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // The squared index modulo 977 gives an input that is not periodic within the block, so a
        // clone with different state would diverge.
        input[i] = std::sin(0.01f * static_cast<float>(i * i % 977));
    }
    RunMono(*chorus, input, 256);

    // Clone returns a new filter owned by the caller, held here in a unique_ptr.
    const std::unique_ptr<IFilter> clone(chorus->Clone());
    const auto& copy = dynamic_cast<const CChorus&>(*clone);
    EXPECT_TRUE(copy.IsTriangleSelected());
    // The copy keeps the LFO's phase and rate: it goes on sounding like the original.
    EXPECT_EQ(copy.GetCurrentLFO().GetAccumulator(), chorus->GetCurrentLFO().GetAccumulator());
    EXPECT_NE(copy.GetCurrentLFO().GetAccumulator(), 0.0);
    EXPECT_EQ(copy.GetCurrentLFO().GetIncrement(), chorus->GetCurrentLFO().GetIncrement());
    EXPECT_EQ(copy.GetCurrentLFO().GetPhaseOffset(), chorus->GetCurrentLFO().GetPhaseOffset());
    EXPECT_EQ(copy.GetTailLength(), chorus->GetTailLength());
    EXPECT_EQ(copy.GetInputParamsInfo().GetCount(), CChorus::kParamCount);

    const std::vector<float> fromOriginal = RunMono(*chorus, input, 256);
    const std::vector<float> fromClone = RunMono(*clone, input, 256);
    // Same input and state give the same output, compared exactly.
    EXPECT_EQ(fromOriginal, fromClone);
}

// Process returns without touching anything when either side has no streams.
TEST(Chorus, ReturnsAtOnceWithoutStreams)
{
    const auto chorus = MakeChorus(44100.0);
    CBuffers out(1, 16, 5.0f);
    const CEmptyStreams noInputs(0, 16);
    // No input streams: the output keeps its 5.0 fill.
    chorus->Process(noInputs, out.List(), 16, nullptr);
    EXPECT_EQ(out[0][0], 5.0f);

    CBuffers in(1, 16, 1.0f);
    CEmptyStreams noOutputs(0, 16);
    chorus->Process(in.List(), noOutputs, 16, nullptr);
    // No output streams: nothing is written into the line and the write position stays at 0.
    EXPECT_EQ(chorus->GetDelayLine().GetWritePosition(), 0);
}

// Process reads and writes through the streams' layout, so only the odd slots of interleaved
// buffers are used.
TEST(Chorus, ReadsInterleavedStreams)
{
    const auto chorus = MakeChorus(48000.0);
    chorus->SetInputParamsValues(Values(0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    float interleaved[8] = {1, -1, 2, -2, 3, -3, 4, -4};
    float out[8] = {};
    // The stream covers the odd slots of the interleaved buffer: 8 values with a step of 2 from
    // index 1.
    CAudioStream right(interleaved, 8, 2, 1);
    CAudioStream odd(out, 8, 2, 1);
    const CAudioStreamToStreams inputs(&right, false);
    CAudioStreamToStreams outputs(&odd, false);
    chorus->Process(inputs, outputs, 4, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        // Even slots are not part of the output stream and keep their 0; odd slots get the input
        // times kUnity, since delay and depth are 0.
        EXPECT_EQ(out[2 * i], 0.0f);
        EXPECT_EQ(out[2 * i + 1], interleaved[2 * i + 1] * kUnity);
    }
}
