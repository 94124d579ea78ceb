// Cost of the chorus per sample: mono and stereo (two choruses in the stereo wrapper), at 44.1 kHz, in blocks
// of 64, 512 and 4096 samples, with the default parameters and with a fast LFO (the "Gargle" preset, 10 Hz).
// The counters report nanoseconds per sample frame (one sample per channel) and per channel sample.
//
// HostStereoChorus runs the same blocks through the loaded ChorusStereo.so, as a host does (processReplacing
// of its effect record, blocks of 64 and 512), so that the cost of the effect layer shows beside the
// engine's.
//
// HostAutomation drives the loaded ChorusStereo.so and ChorusMono.so with the default program while the host
// moves parameters: one parameter (or all eight) goes to the other end of a range before every third block,
// so that the block ramps, the next one lands on the values and the third is steady; "steady" rows move
// nothing. Every block is timed alone (the parameter calls are the host's, not the audio path's); the rows
// report the median ramp block and the median steady block per channel sample and their ratio, so the ramp's
// cost is set against the steady cost of the same effect, measured a few microseconds apart.
// EngineAutomation does the same with the filters alone.
//
// PlainLoop is the yardstick: the same chorus written alone as one loop (one delay line, one LFO, the same
// arithmetic, contiguous buffers, plain casts), with the state of a chorus set up the same way. The engine
// should cost no more per channel sample.
#include "audio/chorus/Chorus.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"

#include "platform/vst/AEffect.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

#include <cmath>
#include <memory>
#include <vector>

using namespace Orvik::Audio::DSP;
using PluginsFilters::CChorus;

namespace
{

constexpr double kSampleRate = 44100.0;
constexpr int kGarglePreset = 8;

enum EParameters
{
    kDefaults = 0,
    kFastLFO = 1,
};

// A noise-like input so that no sample pattern helps the loop.
std::vector<float> Signal(int n, int channel)
{
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        samples[static_cast<size_t>(i)] = std::sin(0.013f * static_cast<float>(i * (channel + 3) % 10007));
    }
    return samples;
}

template <class Filter> void Bench(benchmark::State& state, int channels)
{
    const int n = static_cast<int>(state.range(0));
    Filter filter;
    filter.Init(nullptr, true, kSampleRate);
    if (state.range(1) == kFastLFO)
    {
        filter.SetInputParamsValues(filter.GetLegacyPresets().GetPreset(kGarglePreset).GetValues());
    }

    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    CAudioStream inStreams[2];
    CAudioStream outStreams[2];
    for (int c = 0; c < channels; ++c)
    {
        input.push_back(Signal(n, c));
        output.emplace_back(static_cast<size_t>(n));
    }
    for (int c = 0; c < channels; ++c)
    {
        inStreams[c].SetBuffer(input[static_cast<size_t>(c)].data(), n);
        outStreams[c].SetBuffer(output[static_cast<size_t>(c)].data(), n);
    }
    const CAudioStreams inputs(channels, inStreams, false);
    CAudioStreams outputs(channels, outStreams, false);

    for (auto _ : state)
    {
        filter.Process(inputs, outputs, n, nullptr);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }

    const double frames = static_cast<double>(state.iterations()) * n;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_channel_sample"] =
        benchmark::Counter(frames * channels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(1) == kFastLFO ? "fast LFO" : "defaults");
}

// The chorus loop written alone, set up from an initialised chorus so that it computes the same samples.
class CPlainChorus
{
public:
    explicit CPlainChorus(const CChorus& chorus)
        : m_line(static_cast<size_t>(chorus.GetDelayLine().GetSize()), 0.0f),
          m_table(chorus.GetCurrentLFO().GetTable().GetData(),
                  chorus.GetCurrentLFO().GetTable().GetData() + chorus.GetCurrentLFO().GetTable().GetSize()),
          m_increment(chorus.GetCurrentLFO().GetIncrement()),
          m_offset(chorus.GetCurrentLFO().GetPhaseOffset()), m_dry(chorus.GetDryGain()),
          m_wet(chorus.GetWetGain()), m_delay(chorus.GetDelay()), m_depth(chorus.GetDepth())
    {
    }

    void Process(const float* in, float* out, int n)
    {
        float* line = m_line.data();
        const unsigned lineMask = static_cast<unsigned>(m_line.size()) - 1u;
        const float* table = m_table.data();
        const unsigned tableMask = static_cast<unsigned>(m_table.size()) - 1u;
        const double increment = m_increment;
        const double offset = m_offset;
        const float dry = m_dry;
        const float wet = m_wet;
        const float delay = m_delay;
        const float depth = m_depth;
        double accumulator = m_accumulator;
        unsigned position = m_position;
        for (int i = 0; i < n; ++i)
        {
            const double p = accumulator + offset;
            accumulator += increment;
            const int j = static_cast<int>(p);
            const float lfoFraction = static_cast<float>(p - j);
            const float t0 = table[static_cast<unsigned>(j) & tableMask];
            const float t1 = table[(static_cast<unsigned>(j) + 1u) & tableMask];
            const float modulation = t0 + (t1 - t0) * lfoFraction;
            const float d = (modulation * depth + 1.0f) * delay;
            const int k = static_cast<int>(d);
            const float fraction = d - static_cast<float>(k);
            const float x = in[i];
            line[position] = x;
            const unsigned back = position - static_cast<unsigned>(k);
            const float a = line[back & lineMask];
            const float b = line[(back - 1u) & lineMask];
            out[i] = x * dry + (a + (b - a) * fraction) * wet;
            position = (position + 1u) & lineMask;
        }
        const double size = static_cast<double>(m_table.size());
        m_accumulator = accumulator - size * static_cast<int>(accumulator / size);
        m_position = position;
    }

private:
    std::vector<float> m_line;
    std::vector<float> m_table;
    double m_increment;
    double m_offset;
    float m_dry;
    float m_wet;
    float m_delay;
    float m_depth;
    double m_accumulator = 0.0;
    unsigned m_position = 0;
};

void PlainLoop(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CChorus chorus;
    chorus.Init(nullptr, true, kSampleRate);
    if (state.range(1) == kFastLFO)
    {
        chorus.SetInputParamsValues(chorus.GetLegacyPresets().GetPreset(kGarglePreset).GetValues());
    }
    CPlainChorus plain(chorus);
    const std::vector<float> input = Signal(n, 0);
    std::vector<float> output(static_cast<size_t>(n));
    for (auto _ : state)
    {
        plain.Process(input.data(), output.data(), n);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_channel_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(1) == kFastLFO ? "fast LFO" : "defaults");
}

VstIntPtr BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The effect of a plug-in library, resumed at 44.1 kHz for blocks of the given size; null when the library
// is not there. The library stays loaded for the process.
AEffect* LoadPlugin(const char* path, int block)
{
    static const bool configured = []
    {
        // The plug-ins keep their global preferences in a folder of their own for the run.
        static std::string config = "/tmp/chorus_bench_XXXXXX";
        if (mkdtemp(config.data()))
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        return true;
    }();
    (void)configured;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(BenchHost) : nullptr;
    if (!effect)
        return nullptr;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    effect->dispatcher(effect, effSetBlockSize, 0, block, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

AEffect* LoadStereoPlugin(int block)
{
    return LoadPlugin(ORVIK_CHORUS_STEREO_PLUGIN, block);
}

void HostStereoChorus(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AEffect* effect = LoadStereoPlugin(n);
    if (!effect)
    {
        state.SkipWithError("ChorusStereo.so could not be loaded");
        return;
    }
    if (state.range(1) == kFastLFO)
    {
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetProgram, 0, kGarglePreset + 1, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    std::vector<std::vector<float>> input{Signal(n, 0), Signal(n, 1)};
    std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(n)));
    float* inputs[] = {input[0].data(), input[1].data()};
    float* outputs[] = {output[0].data(), output[1].data()};
    for (auto _ : state)
    {
        effect->processReplacing(effect, inputs, outputs, n);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    const double frames = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_channel_sample"] =
        benchmark::Counter(frames * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(1) == kFastLFO ? "fast LFO" : "defaults");
}

void HostArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int parameters : {kDefaults, kFastLFO})
        for (int block : {64, 512})
            benchmark->Args({block, parameters});
    benchmark->ArgNames({"block", "fastLFO"});
}

// What moves in a HostAutomation row: nothing, one input parameter (its index), or all of them.
constexpr int kSteady = -1;
constexpr int kAllParameters = CChorus::kParamCount;
const char* const kMovingNames[] = {"Gain", "Dry", "Wet", "Delay", "Depth", "Rate", "Phase", "Shape", "all"};

// The two normalised values between which a moving parameter goes back and forth, one ramp per block: gain
// -8 to +8 dB, dry and wet 30 to 70 %, delay 9 to 21 ms, depth 30 to 70 %, rate 6 to 14 Hz, phase 30 to 70 %,
// and the shape across the switch from sine to triangle (and back) in the middle of every block.
constexpr float kLow = 0.3f;
constexpr float kHigh = 0.7f;

// The kinds of block in a row that moves parameters, in turn: a ramp towards the other end, the block that
// lands on it (one order), a steady block. Steady rows have steady blocks only.
enum EBlock
{
    kRampBlock = 0,
    kLandingBlock = 1,
    kSteadyBlock = 2,
};

EBlock BlockKind(int moving, int64_t block)
{
    return moving == kSteady ? kSteadyBlock : static_cast<EBlock>(block % 3);
}

// Times of single blocks, by kind. The median block is what a block costs: blocks that the scheduler
// interrupted (the machine may be shared) take far longer and do not move it. The steady blocks of a row
// that moves parameters run on the same effect, between its ramps, so their median is the steady cost next
// to that row's ramp cost.
class CBlockTimes
{
public:
    CBlockTimes()
    {
        for (std::vector<double>& times : m_times)
            times.reserve(1u << 21);
    }

    void Add(EBlock kind, double seconds)
    {
        std::vector<double>& times = m_times[kind];
        if (times.size() < times.capacity())
            times.push_back(seconds);
    }

    void Report(benchmark::State& state, int moving, int samples)
    {
        const double steady = Median(m_times[kSteadyBlock]) * 1e9 / samples;
        state.counters["steady_ns"] = steady;
        if (moving != kSteady)
        {
            const double ramp = Median(m_times[kRampBlock]) * 1e9 / samples;
            state.counters["ramp_ns"] = ramp;
            state.counters["ramp_ratio"] = ramp / steady;
        }
        state.SetLabel(moving == kSteady ? "steady" : kMovingNames[moving]);
    }

private:
    static double Median(std::vector<double>& times)
    {
        if (times.empty())
            return 0.0;
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return *middle;
    }

    std::vector<double> m_times[3];
};

// One block through process, timed alone.
template <class Process> double TimeBlock(const Process& process)
{
    const auto start = std::chrono::steady_clock::now();
    process();
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

// The channels' buffers of a row: each channel's input signal and an output.
struct SBuffers
{
    SBuffers(int channels, int n)
    {
        for (int c = 0; c < channels; ++c)
        {
            input.push_back(Signal(n, c));
            output.emplace_back(static_cast<size_t>(n));
        }
        for (int c = 0; c < channels; ++c)
        {
            inputs.push_back(input[static_cast<size_t>(c)].data());
            outputs.push_back(output[static_cast<size_t>(c)].data());
        }
    }

    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

void HostAutomation(benchmark::State& state, const char* library, int channels)
{
    const int n = static_cast<int>(state.range(0));
    const int moving = static_cast<int>(state.range(1));
    AEffect* effect = LoadPlugin(library, n);
    if (!effect)
    {
        state.SkipWithError("the plug-in library could not be loaded");
        return;
    }
    SBuffers buffers(channels, n);
    // Host parameter 0 is the bypass; the filter's parameters follow.
    const int first = moving == kAllParameters ? 1 : moving + 1;
    const int last = moving == kAllParameters ? CChorus::kParamCount : moving + 1;
    CBlockTimes times;
    bool high = false;
    int64_t block = 0;
    for (auto _ : state)
    {
        const EBlock kind = BlockKind(moving, block++);
        if (kind == kRampBlock)
        {
            high = !high;
            for (int index = first; index <= last; ++index)
                effect->setParameter(effect, index, high ? kHigh : kLow);
        }
        const double seconds = TimeBlock(
            [&] { effect->processReplacing(effect, buffers.inputs.data(), buffers.outputs.data(), n); });
        state.SetIterationTime(seconds);
        times.Add(kind, seconds);
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    times.Report(state, moving, n * channels);
}

void HostAutomationStereo(benchmark::State& state)
{
    HostAutomation(state, ORVIK_CHORUS_STEREO_PLUGIN, 2);
}

void HostAutomationMono(benchmark::State& state)
{
    HostAutomation(state, ORVIK_CHORUS_MONO_PLUGIN, 1);
}

void AutomationArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int block : {64, 512})
        for (int moving = kSteady; moving <= kAllParameters; ++moving)
            benchmark->Args({block, moving});
    benchmark->ArgNames({"block", "moving"});
    benchmark->UseManualTime();
}

// The engine alone under the blocks of HostAutomation, with the variations that the plug-in builds.
template <class Filter> void EngineAutomation(benchmark::State& state, int channels)
{
    const int n = static_cast<int>(state.range(0));
    const int moving = static_cast<int>(state.range(1));
    Filter filter;
    filter.Init(nullptr, true, kSampleRate);
    const IConstParamInfos& infos = filter.GetInputParamsInfo();
    CParamsValues ends[2] = {CParamsValues(CChorus::kParamCount), CParamsValues(CChorus::kParamCount)};
    for (int p = 0; p < CChorus::kParamCount; ++p)
    {
        const Orvik::DataModel::Objects::IConstParamInfo& info = infos.GetConstItem(p);
        const bool moves = moving == kAllParameters || moving == p;
        for (int e = 0; e < 2; ++e)
        {
            const float normalised = moves && e == 1 ? kHigh : kLow;
            ends[e].SetValue(p, info.GetMin() + normalised * (info.GetMax() - info.GetMin()));
        }
    }
    // Ramp e goes from end e to the other end.
    CParamsValues increments[2] = {CParamsValues(ends[1]), CParamsValues(ends[0])};
    increments[0].MakeIncrement(ends[0], n);
    increments[1].MakeIncrement(ends[1], n);
    CParamsVariations variations(2, CChorus::kParamCount);
    filter.SetInputParamsValues(ends[0]);

    SBuffers buffers(channels, n);
    CAudioStream inStreams[2];
    CAudioStream outStreams[2];
    for (int c = 0; c < channels; ++c)
    {
        inStreams[c].SetBuffer(buffers.inputs[static_cast<size_t>(c)], n);
        outStreams[c].SetBuffer(buffers.outputs[static_cast<size_t>(c)], n);
    }
    const CAudioStreams inputs(channels, inStreams, false);
    CAudioStreams outputs(channels, outStreams, false);
    CBlockTimes times;
    int end = 0;
    int64_t block = 0;
    for (auto _ : state)
    {
        const EBlock kind = BlockKind(moving, block++);
        const IParamsVariations* blockVariations = nullptr;
        if (kind == kRampBlock)
        {
            variations.SetOrdersCount(2);
            variations.SetOrder(0, ends[end]);
            variations.SetOrder(1, increments[end]);
            end = 1 - end;
            blockVariations = &variations;
        }
        else if (kind == kLandingBlock)
        {
            variations.SetOrdersCount(1);
            variations.SetOrder(0, ends[end]);
            blockVariations = &variations;
        }
        const double seconds = TimeBlock([&] { filter.Process(inputs, outputs, n, blockVariations); });
        state.SetIterationTime(seconds);
        times.Add(kind, seconds);
    }
    times.Report(state, moving, n * channels);
}

void EngineAutomationStereo(benchmark::State& state)
{
    EngineAutomation<TStereoFromMonoFilter<CChorus>>(state, 2);
}

void EngineAutomationMono(benchmark::State& state)
{
    EngineAutomation<CChorus>(state, 1);
}

void MonoChorus(benchmark::State& state)
{
    Bench<CChorus>(state, 1);
}

void StereoChorus(benchmark::State& state)
{
    Bench<TStereoFromMonoFilter<CChorus>>(state, 2);
}

void Arguments(benchmark::internal::Benchmark* benchmark)
{
    for (int parameters : {kDefaults, kFastLFO})
    {
        for (int block : {64, 512, 4096})
        {
            benchmark->Args({block, parameters});
        }
    }
    benchmark->ArgNames({"block", "fastLFO"});
}

} // namespace

BENCHMARK(PlainLoop)->Apply(Arguments);
BENCHMARK(MonoChorus)->Apply(Arguments);
BENCHMARK(StereoChorus)->Apply(Arguments);
BENCHMARK(HostStereoChorus)->Apply(HostArguments);
BENCHMARK(HostAutomationStereo)->Apply(AutomationArguments);
BENCHMARK(HostAutomationMono)->Apply(AutomationArguments);
BENCHMARK(EngineAutomationStereo)->Apply(AutomationArguments);
BENCHMARK(EngineAutomationMono)->Apply(AutomationArguments);

BENCHMARK_MAIN();
