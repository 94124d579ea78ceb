// Cost of the chorus per sample: mono and stereo (two choruses in the stereo wrapper), at 44.1 kHz, in blocks
// of 64, 512 and 4096 samples, with the default parameters and with a fast LFO (the "Gargle" preset, 10 Hz).
// The counters report nanoseconds per sample frame (one sample per channel) and per channel sample.
#include "audio/chorus/Chorus.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(MonoChorus)->Apply(Arguments);
BENCHMARK(StereoChorus)->Apply(Arguments);

BENCHMARK_MAIN();
