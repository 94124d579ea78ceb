/*
 * Tests TStereoFromMonoFilter, which runs two copies of a mono filter, sending stream 0 to the
 * left copy and stream 1 to the right, for inputs and outputs alike. Parameter, init and preset
 * descriptions are the left copy's own objects. Parameter values and variations go to both copies.
 * The tail length is the larger of the two, and silent processing reports true until both tails
 * end. Output parameters of the copies appear side by side with " (L)" and " (R)" suffixes through
 * TMonoToStereoInfo, and COutputDataSyncMux pairs their output syncs.
 */
#include "audio/dsp/filter/StereoFromMonoFilter.h"

#include "audio/chorus/Chorus.h"
#include "tests/audio/support/TestFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Orvik::Audio::DSP;
using Orvik::DataModel::Objects::CParamInfo;
using OrvikTest::CBuffers;
using OrvikTest::CGainFilter;
using PluginsFilters::CChorus;

namespace
{

using CStereoChorus = TStereoFromMonoFilter<CChorus>;

// Two different signals, one per channel.
void FillSignals(CBuffers& buffers, int start)
{
    for (size_t i = 0; i < buffers[0].size(); ++i)
    {
        const float t = static_cast<float>(start + static_cast<int>(i));
        buffers[0][i] = std::sin(0.031f * t);
        // Different frequencies per channel, plus an impulse at the right channel's first sample,
        // make the channels differ, so swapped or shared channels would show.
        buffers[1][i] = 0.5f * std::cos(0.17f * t) + (start == 0 && i == 0 ? 1.0f : 0.0f);
    }
}

} // namespace

TEST(StereoFromMonoFilter, DoublesTheChannelsAndSharesTheDescriptions)
{
    CStereoChorus stereo;
    const IProcessInfo& channels = stereo.GetProcessInfo();
    ASSERT_EQ(channels.GetInputsInfo().GetCount(), 2);
    ASSERT_EQ(channels.GetOutputsInfo().GetCount(), 2);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_STREQ(channels.GetInputsInfo().GetConstItem(c).GetName(), "In");
        EXPECT_STREQ(channels.GetOutputsInfo().GetConstItem(c).GetName(), "Out");
    }
    // Equal addresses: the descriptions are shared with the left copy, not duplicated.
    EXPECT_EQ(&stereo.GetInputParamsInfo(), &stereo.GetLeft().GetInputParamsInfo());
    EXPECT_EQ(&stereo.GetInitParamsInfo(), &stereo.GetLeft().GetInitParamsInfo());
    EXPECT_EQ(&stereo.GetLegacyPresets(), &stereo.GetLeft().GetLegacyPresets());
    EXPECT_STREQ(stereo.GetProductInfo().GetName(), "Chorus");
    EXPECT_EQ(stereo.GetOutputParamsInfo().GetCount(), 0);
    EXPECT_EQ(stereo.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(stereo.GetOutputCurvesInfo().GetCount(), 0);
    EXPECT_EQ(stereo.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(stereo.GetOutputCurvesDirtyFlags().GetCount(), 0);
    EXPECT_EQ(stereo.GetOutputDataSync(), nullptr);
    stereo.UpdateOutputs();
    EXPECT_EQ(stereo.GetOutputParamsValues().GetCount(), 0);

    stereo.Init(nullptr, true, 44100.0);
    // At 44100 Hz the chorus reports a 4096-sample tail and no latency.
    EXPECT_EQ(stereo.GetTailLength(), 4096);
    EXPECT_EQ(stereo.GetLatency(), 0);
}

TEST(StereoFromMonoFilter, EachChannelSoundsLikeAMonoChorusWithTheSameValues)
{
    CStereoChorus stereo;
    CChorus left;
    CChorus right;
    stereo.Init(nullptr, true, 48000.0);
    left.Init(nullptr, true, 48000.0);
    right.Init(nullptr, true, 48000.0);
    const IConstParamsValues& gargle = stereo.GetLegacyPresets().GetPreset(8).GetValues();
    stereo.SetInputParamsValues(gargle);
    left.SetInputParamsValues(gargle);
    right.SetInputParamsValues(gargle);
    // Both copies start with the same LFO phase, which is what lets each one match a separately
    // built mono chorus.
    EXPECT_EQ(stereo.GetLeft().GetCurrentLFO().GetAccumulator(),
              stereo.GetRight().GetCurrentLFO().GetAccumulator());

    for (int block = 0; block < 6; ++block)
    {
        CBuffers in(2, 512);
        FillSignals(in, block * 512);
        CBuffers out(2, 512);
        stereo.Process(in.List(), out.List(), 512, nullptr);

        CBuffers monoLeft(1, 512);
        CBuffers monoRight(1, 512);
        const CAudioStreamToStreams leftIn(&in.List().GetItem(0), false);
        const CAudioStreamToStreams rightIn(&in.List().GetItem(1), false);
        left.Process(leftIn, monoLeft.List(), 512, nullptr);
        right.Process(rightIn, monoRight.List(), 512, nullptr);
        ASSERT_EQ(out[0], monoLeft[0]) << block;
        ASSERT_EQ(out[1], monoRight[0]) << block;
        // The channels really differ, so matching the two mono choruses is not trivially true.
        ASSERT_NE(out[0], out[1]);
    }
}

TEST(StereoFromMonoFilter, CloneKeepsBothChannels)
{
    CStereoChorus stereo;
    stereo.Init(nullptr, true, 44100.0);
    CBuffers in(2, 1024);
    FillSignals(in, 0);
    CBuffers out(2, 1024);
    // The clone is taken after a block has run, so matching the next block requires it to carry
    // over both channels' state.
    stereo.Process(in.List(), out.List(), 1024, nullptr);

    const std::unique_ptr<IFilter> clone(stereo.Clone());
    EXPECT_EQ(clone->GetProcessInfo().GetInputsInfo().GetCount(), 2);
    FillSignals(in, 1024);
    CBuffers fromStereo(2, 1024);
    CBuffers fromClone(2, 1024);
    stereo.Process(in.List(), fromStereo.List(), 1024, nullptr);
    clone->Process(in.List(), fromClone.List(), 1024, nullptr);
    EXPECT_EQ(fromStereo[0], fromClone[0]);
    EXPECT_EQ(fromStereo[1], fromClone[1]);
}

TEST(StereoFromMonoFilter, SilentBlocksAskBothChannelsUntilBothTailsEnd)
{
    TStereoFromMonoFilter<CGainFilter> stereo;
    stereo.Init(nullptr, true, 44100.0);
    stereo.GetLeft().SetTailLength(100);
    stereo.GetRight().SetTailLength(300);
    // Tails of 100 and 300: the larger, 300, is the stereo tail.
    EXPECT_EQ(stereo.GetTailLength(), 300);

    CBuffers out(2, 128, 5.0f);
    // The blocks start at 0, 128, 256 and 384. Left (100) skips from the second block on; right
    // (300) renders the first three. True is returned until the fourth block, where both skip.
    EXPECT_TRUE(stereo.ProcessWithoutInput(out.List(), 128, nullptr));
    EXPECT_TRUE(stereo.ProcessWithoutInput(out.List(), 128, nullptr));
    EXPECT_EQ(stereo.GetLeft().skipped, 128);
    EXPECT_TRUE(stereo.ProcessWithoutInput(out.List(), 128, nullptr));
    EXPECT_FALSE(stereo.ProcessWithoutInput(out.List(), 128, nullptr));
    EXPECT_EQ(stereo.GetLeft().skipped, 3 * 128);
    EXPECT_EQ(stereo.GetRight().skipped, 128);

    stereo.ResetSilenceCounter();
    EXPECT_EQ(stereo.GetLeft().GetSilenceCounter(), 0);
    EXPECT_EQ(stereo.GetRight().GetSilenceCounter(), 0);
    // Skip reaches both copies.
    stereo.Skip(10);
    EXPECT_EQ(stereo.GetLeft().skipped, 3 * 128 + 10);
    EXPECT_EQ(stereo.GetRight().skipped, 128 + 10);
}

TEST(StereoFromMonoFilter, MissingStreamsLeaveTheirChannelUnprocessed)
{
    TStereoFromMonoFilter<CGainFilter> stereo;
    stereo.Init(nullptr, true, 44100.0);
    CBuffers in(1, 8, 1.0f);
    CBuffers out(1, 8);
    // With a single stream, only the left copy gets data and writes output 1 * 2.
    stereo.Process(in.List(), out.List(), 8, nullptr);
    EXPECT_EQ(out[0], std::vector<float>(8, 2.0f));
    EXPECT_EQ(stereo.GetLeft().processCalls, 1);
    EXPECT_EQ(stereo.GetRight().processCalls, 1); // called with empty lists, returns at once

    const CEmptyStreams none(0, 8);
    CEmptyStreams noOutputs(0, 8);
    // With no streams at all, the silent call has nothing to render and returns false.
    stereo.Process(none, noOutputs, 8, nullptr);
    EXPECT_FALSE(stereo.ProcessWithoutInput(noOutputs, 8, nullptr));
}

TEST(StereoFromMonoFilter, ParameterValuesAndVariationsReachBothChannels)
{
    TStereoFromMonoFilter<CGainFilter> stereo;
    stereo.Init(nullptr, true, 44100.0);
    const float gain = 3.0f;
    stereo.SetInputParamsValues(CParamsValues(1, &gain));
    EXPECT_EQ(stereo.GetLeft().gain, 3.0f);
    EXPECT_EQ(stereo.GetRight().gain, 3.0f);

    CParamsVariations variations(1, 1);
    const float ramped = 0.5f;
    variations.SetOrder(0, CParamsValues(1, &ramped));
    CBuffers in(2, 4, 1.0f);
    CBuffers out(2, 4);
    // The variation's first value 0.5 reaches both copies, so each output is 1 * 0.5.
    stereo.Process(in.List(), out.List(), 4, &variations);
    EXPECT_EQ(out[0], std::vector<float>(4, 0.5f));
    EXPECT_EQ(out[1], std::vector<float>(4, 0.5f));
}

TEST(MonoToStereoInfo, DoublesTheRangeWithSuffixes)
{
    CParamInfos source;
    source.GetVector().SetSize(3, false);
    source.GetVector()[0] = CParamInfo(2, "A", "dB", "first", nullptr, -1.0f, 1.0f, 0.5f);
    source.GetVector()[1] = CParamInfo(2, "B", "Hz", "", nullptr, 0.0f, 20.0f, 2.0f);
    source.GetVector()[2] = CParamInfo(1, "C", "", "", nullptr, 0.0f, 3.0f, 1.0f);

    // By default every item is doubled: all left copies come first, then all right copies. Only
    // the names gain a suffix; unit, comment, range and default are copied as they are, and the
    // source keeps its names.
    const TMonoToStereoInfo<CParamInfo, Orvik::DataModel::Objects::IConstParamInfo> all(source);
    const char* allNames[] = {"A (L)", "B (L)", "C (L)", "A (R)", "B (R)", "C (R)"};
    ASSERT_EQ(all.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(all.GetConstItem(i).GetName(), allNames[i]);
    }
    EXPECT_STREQ(all.GetConstItem(3).GetUnit(), "dB");
    EXPECT_STREQ(all.GetConstItem(3).GetComment(), "first");
    EXPECT_EQ(all.GetConstItem(3).GetMin(), -1.0f);
    EXPECT_EQ(all.GetConstItem(3).GetDefault(), 0.5f);
    EXPECT_STREQ(source.GetConstItem(0).GetName(), "A");

    // With both arguments 1, only item 1 is doubled, its two copies sit next to each other, and
    // the items around them keep their plain names.
    const TMonoToStereoInfo<CParamInfo, Orvik::DataModel::Objects::IConstParamInfo> middle(source, 1, 1);
    const char* middleNames[] = {"A", "B (L)", "B (R)", "C"};
    ASSERT_EQ(middle.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(middle.GetConstItem(i).GetName(), middleNames[i]);
    }
    EXPECT_EQ(middle.GetConstItem(3).GetType(), 1);

    const CParamInfos empty;
    const TMonoToStereoInfo<CParamInfo, Orvik::DataModel::Objects::IConstParamInfo> none(empty);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(StereoFromMonoFilter, ShowsBothChannelsOutputsSideBySide)
{
    TStereoFromMonoFilter<OrvikTest::CMeterFilter> stereo;
    stereo.Init(nullptr, true, 44100.0);
    const IConstParamInfos& infos = stereo.GetOutputParamsInfo();
    ASSERT_EQ(infos.GetCount(), 2);
    EXPECT_STREQ(infos.GetConstItem(0).GetName(), "last (L)");
    EXPECT_STREQ(infos.GetConstItem(1).GetName(), "last (R)");
    EXPECT_STREQ(infos.GetConstItem(1).GetUnit(), "dB");
    EXPECT_STREQ(stereo.GetLeft().GetOutputParamsInfo().GetConstItem(0).GetName(), "last");

    CBuffers in(2, 4, 0.25f);
    in[1][3] = -0.5f;
    CBuffers out(2, 4);
    stereo.Process(in.List(), out.List(), 4, nullptr);
    stereo.UpdateOutputs();
    const IConstParamsValues& values = stereo.GetOutputParamsValues();
    ASSERT_EQ(values.GetCount(), 2);
    // The values appear in the same order as the infos: the left copy's, then the right copy's.
    EXPECT_EQ(values.GetValue(0), 0.5f);
    EXPECT_EQ(values.GetValue(1), -1.0f);

    const std::unique_ptr<IFilter> clone(stereo.Clone());
    EXPECT_STREQ(clone->GetOutputParamsInfo().GetConstItem(1).GetName(), "last (R)");
    // The clone keeps the doubled descriptions and the current values.
    EXPECT_EQ(clone->GetOutputParamsValues().GetValue(1), -1.0f);
}

TEST(StereoFromMonoFilter, PairsTheOutputSyncsOfItsChannels)
{
    TStereoFromMonoFilter<OrvikTest::CMeterFilter> stereo;
    IOutputDataSync* sync = stereo.GetOutputDataSync();
    ASSERT_NE(sync, nullptr);
    // Setting the refresh rate through the pair sets it on both channels.
    sync->SetRefreshRate(20.0);
    EXPECT_EQ(stereo.GetLeft().sync.GetRefreshRate(), 20.0);
    EXPECT_EQ(stereo.GetRight().sync.GetRefreshRate(), 20.0);
    EXPECT_EQ(sync->GetRefreshRate(), 20.0);
    stereo.GetRight().sync.SetRefreshRate(30.0);
    // With channels at 20 and 30, the pair reports 30.
    EXPECT_EQ(sync->GetRefreshRate(), 30.0);

    stereo.GetLeft().sync.SetSampleRate(44100.0);
    stereo.GetRight().sync.SetSampleRate(44100.0);
    sync->Reset();
    EXPECT_FALSE(sync->IsDue());
    // 44100 / 30 = 1470, so the right channel is due while the left (period 2205) is not; one due
    // channel makes the pair due.
    stereo.GetRight().sync.Advance(1470);
    EXPECT_TRUE(sync->IsDue());
    // Reset restarts both channels, so the pair is no longer due.
    sync->Reset();
    EXPECT_FALSE(sync->IsDue());

    TStereoFromMonoFilter<CGainFilter> withoutSyncs;
    EXPECT_EQ(withoutSyncs.GetOutputDataSync(), nullptr);
    // Over channels that have no syncs, the mux has nothing to hold: it returns null, is never due
    // and reports rate 0.
    COutputDataSyncMux mux(&withoutSyncs.GetLeft(), &withoutSyncs.GetRight());
    EXPECT_EQ(mux.GetSync(), nullptr);
    EXPECT_FALSE(mux.IsDue());
    EXPECT_EQ(mux.GetRefreshRate(), 0.0);
}
