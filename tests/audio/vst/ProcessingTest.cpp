#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

using PluginsFilters::CChorus;

// 0 dB through the shared decibel table.
constexpr float kUnityGain = 1.00002241f;

using Block = std::vector<std::vector<float>>;

Block Constant(int channels, int n, float value)
{
    return Block(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n), value));
}

// Sets a chorus parameter (filter index) to a plain value through the host interface.
void SetPlain(CEffectFixture& f, int param, float plain)
{
    const auto& info = f.plug->GetInternals().GetFilter()->GetInputParamsInfo().GetConstItem(param);
    f.plug->setParameter(param + 1, (plain - info.GetMin()) / (info.GetMax() - info.GetMin()));
}

// Dry signal only, at 0 dB.
void DryOnly(CEffectFixture& f)
{
    SetPlain(f, CChorus::kDry, 100.0f);
    SetPlain(f, CChorus::kWet, 0.0f);
    SetPlain(f, CChorus::kGain, 0.0f);
}

TEST(VSTProcessing, ImpulseResponsesMatchTheChorus)
{
    // Wet only, no modulation, 10 ms at 48 kHz: the impulse comes back 480 samples later, scaled by 0 dB.
    CEffectFixture f;
    SetPlain(f, CChorus::kDry, 0.0f);
    SetPlain(f, CChorus::kWet, 100.0f);
    SetPlain(f, CChorus::kDepth, 0.0f);
    SetPlain(f, CChorus::kDelay, 10.0f);
    f.Resume(48000.0f, 1024);
    Block impulse = Constant(2, 1024, 0.0f);
    impulse[0][0] = 1.0f;
    impulse[1][0] = 0.5f;
    const Block out = f.Process(impulse);
    for (int i = 0; i < 1024; ++i)
    {
        EXPECT_EQ(out[0][i], i == 480 ? kUnityGain : 0.0f) << i;
        EXPECT_EQ(out[1][i], i == 480 ? 0.5f * kUnityGain : 0.0f) << i;
    }

    // The default program against a chorus driven directly: the effect layer changes no bit.
    CEffectFixture g;
    g.Resume(44100.0f, 256);
    CChorus direct;
    direct.Init(nullptr, true, 44100.0);
    Block in = Constant(2, 256, 0.0f);
    in[0][0] = 1.0f;
    for (int block = 0; block < 4; ++block)
    {
        const Block out2 = g.Process(in);
        std::vector<float> expected(256);
        Orvik::Audio::DSP::CAudioStream input(in[0].data(), 256);
        Orvik::Audio::DSP::CAudioStream output(expected.data(), 256);
        Orvik::Audio::DSP::CAudioStreams inputs(1, &input, false);
        Orvik::Audio::DSP::CAudioStreams outputs(1, &output, false);
        direct.Process(inputs, outputs, 256, nullptr);
        EXPECT_EQ(out2[0], expected) << block;
        in[0][0] = 0.0f;
        in[0][3] = 1e-3f; // keep the input audible so both take the same road
    }
}

TEST(VSTProcessing, ParameterChangesRampAcrossTheNextBlock)
{
    CEffectFixture f;
    DryOnly(f);
    f.Resume(44100.0f, 100);
    EXPECT_EQ(f.Process(Constant(2, 100, 1.0f))[0], std::vector<float>(100, kUnityGain));

    SetPlain(f, CChorus::kGain, 10.0f);
    const Block ramp = f.Process(Constant(2, 100, 1.0f));
    float gain = 0.0f;
    const float slope = 10.0f * (1.0f / 100.0f);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(ramp[0][i], CChorus::DecibelsToGain(gain)) << i;
        gain += slope;
    }
    EXPECT_EQ(f.Process(Constant(2, 100, 1.0f))[1], std::vector<float>(100, CChorus::DecibelsToGain(10.0f)));

    // A change made while the audio is stopped does not ramp after the resume.
    f.Dispatch(effMainsChanged, 0, 0);
    SetPlain(f, CChorus::kGain, -6.0f);
    f.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(f.Process(Constant(2, 100, 1.0f))[0], std::vector<float>(100, CChorus::DecibelsToGain(-6.0f)));
}

TEST(VSTProcessing, BypassCrossFadesOverTenMilliseconds)
{
    CEffectFixture f;
    DryOnly(f);
    f.Resume(44100.0f, 512);
    f.Process(Constant(2, 512, 1.0f));
    f.plug->setParameter(0, 1.0f);
    const Block fade = f.Process(Constant(2, 512, 1.0f));
    EXPECT_NEAR(fade[0][0], kUnityGain, 1e-6f);
    EXPECT_GT(fade[0][200], 1.0f);
    EXPECT_LT(fade[0][200], kUnityGain);
    for (int i = 441; i < 512; ++i)
        EXPECT_EQ(fade[0][i], 1.0f) << i;
    EXPECT_EQ(f.Process(Constant(2, 512, 1.0f))[1], std::vector<float>(512, 1.0f));
    // And back.
    EXPECT_EQ(f.Dispatch(effSetBypass, 0, 0), 1);
    const Block back = f.Process(Constant(2, 512, 1.0f));
    EXPECT_EQ(back[0][511], kUnityGain);

    // Bypassed before the audio starts (a restored session): the dry signal from the first sample.
    CEffectFixture g;
    DryOnly(g);
    g.plug->setParameter(0, 1.0f);
    g.Resume(44100.0f, 512);
    EXPECT_EQ(g.Process(Constant(2, 64, 1.0f))[0], std::vector<float>(64, 1.0f));
}

TEST(VSTProcessing, DenormalsAreFlushedAndTheCallersModeRestored)
{
    CEffectFixture f;
    DryOnly(f);
    f.Resume();
    const unsigned before = _mm_getcsr();
    Block in = Constant(2, 64, 1e-40f);
    in[0][0] = 1.0f;
    const Block out = f.Process(in);
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_EQ(out[0][0], kUnityGain);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(out[0][i], 0.0f) << i;
}

TEST(VSTProcessing, MonoFilterAndAccumulatingCall)
{
    CEffectFixture f(new CChorus());
    EXPECT_EQ(f.plug->getAeffect()->numInputs, 1);
    EXPECT_EQ(f.plug->getAeffect()->numOutputs, 1);
    DryOnly(f);
    f.Resume();
    std::vector<float> in(32, 1.0f);
    std::vector<float> out(32, 2.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    AEffect* effect = f.plug->getAeffect();
    effect->process(effect, inputs, outputs, 32);
    EXPECT_EQ(out, std::vector<float>(32, 2.0f + kUnityGain));
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
