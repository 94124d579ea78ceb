/*
 * Exercises the shared filter base through CGainFilter. Init stores the sample rate, hands the
 * filter its init values (the defaults when none are given), resets it and clears the silence
 * counter; it applies the input defaults only when asked to. ProcessWithoutInput counts the
 * samples since the last input. A block that starts inside the tail length is rendered from
 * silence. A block that starts at or beyond the tail is skipped: its outputs are cleared, the
 * first values of any variations are applied, and false is returned. The counter saturates instead
 * of overflowing.
 */
#include "audio/dsp/filter/BaseCoreDSPFilter.h"

#include "tests/audio/support/TestFilters.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Orvik::Audio::DSP;
using OrvikTest::CBuffers;
using OrvikTest::CGainFilter;

TEST(BaseCoreDSPFilter, InitAppliesInitDefaultsAndOptionallyInputDefaults)
{
    CGainFilter filter;
    filter.gain = 3.0f;
    filter.SetSilenceCounter(77);
    // With false the gain set earlier (3) survives. The init values still fall back to their
    // default 7, and the silence counter is cleared.
    filter.Init(nullptr, false, 48000.0);
    EXPECT_EQ(filter.GetSampleRate(), 48000.0);
    EXPECT_EQ(filter.initValuesSeen, std::vector<float>{7.0f});
    EXPECT_EQ(filter.gain, 3.0f);
    EXPECT_EQ(filter.resets, 1);
    EXPECT_EQ(filter.GetSilenceCounter(), 0);

    const float size = 4.0f;
    const CParamsValues init(1, &size);
    // Given init values replace the defaults, and true resets the gain to its input default 2.
    filter.Init(&init, true, 44100.0);
    EXPECT_EQ(filter.initValuesSeen, std::vector<float>{4.0f});
    EXPECT_EQ(filter.gain, 2.0f);
    EXPECT_EQ(filter.resets, 2);
}

TEST(BaseCoreDSPFilter, RendersSilentBlocksWhileTheTailLasts)
{
    CGainFilter filter;
    filter.Init(nullptr, true, 44100.0);
    filter.SetTailLength(1000);
    CBuffers out(1, 512, 5.0f);

    // Tail 1000: the blocks starting at 0 and 512 lie inside it and are rendered; the next one
    // starts at 1024.
    EXPECT_TRUE(filter.ProcessWithoutInput(out.List(), 512, nullptr));
    EXPECT_EQ(filter.GetSilenceCounter(), 512);
    EXPECT_EQ(out[0][0], 0.0f); // rendered from silence
    EXPECT_TRUE(filter.ProcessWithoutInput(out.List(), 512, nullptr));
    EXPECT_EQ(filter.processCalls, 2);

    // The block that starts at or beyond the tail is skipped and its outputs cleared.
    out.Fill(5.0f);
    EXPECT_FALSE(filter.ProcessWithoutInput(out.List(), 512, nullptr));
    EXPECT_EQ(filter.processCalls, 2);
    EXPECT_EQ(filter.skipped, 512);
    EXPECT_EQ(out[0][511], 0.0f);
    // The skipped block still counts: 3 * 512 = 1536 silent samples.
    EXPECT_EQ(filter.GetSilenceCounter(), 1536);

    filter.ResetSilenceCounter();
    CBuffers large(1, 3000, 5.0f);
    // After the reset, a single 3000-sample block starts at 0, which is inside the 1000-sample
    // tail, so all of it is rendered even though it runs past the tail.
    EXPECT_TRUE(filter.ProcessWithoutInput(large.List(), 3000, nullptr));
    EXPECT_EQ(filter.processCalls, 3);
}

TEST(BaseCoreDSPFilter, SkippedBlockAppliesTheFirstValuesOfItsVariations)
{
    CGainFilter filter;
    filter.Init(nullptr, true, 44100.0);
    CBuffers out(1, 64);
    CParamsVariations variations(2, 1);
    const float start = 0.5f;
    variations.SetOrder(0, CParamsValues(1, &start));
    // The tail is 0, so the block is skipped, yet the gain still moves to the ramp's first value
    // 0.5.
    EXPECT_FALSE(filter.ProcessWithoutInput(out.List(), 64, &variations));
    EXPECT_EQ(filter.gain, 0.5f);

    // With no orders there is nothing to apply, so the skip leaves the gain alone.
    variations.SetOrdersCount(0);
    filter.gain = 3.0f;
    EXPECT_FALSE(filter.ProcessWithoutInput(out.List(), 64, &variations));
    EXPECT_EQ(filter.gain, 3.0f);
}

TEST(BaseCoreDSPFilter, SilenceCounterSaturates)
{
    CGainFilter filter;
    filter.Init(nullptr, true, 44100.0);
    CBuffers out(1, 512);
    // max - 10 plus 512 would overflow; the counter clamps to max and stays there.
    filter.SetSilenceCounter(std::numeric_limits<int64_t>::max() - 10);
    EXPECT_FALSE(filter.ProcessWithoutInput(out.List(), 512, nullptr));
    EXPECT_EQ(filter.GetSilenceCounter(), std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(filter.ProcessWithoutInput(out.List(), 512, nullptr));
    EXPECT_EQ(filter.GetSilenceCounter(), std::numeric_limits<int64_t>::max());
}

TEST(BaseCoreDSPFilter, HasNoPresetsOutputsOrSyncOfItsOwn)
{
    CGainFilter filter;
    EXPECT_EQ(filter.GetLegacyPresets().GetCount(), 0);
    EXPECT_EQ(filter.GetLegacyPresets().GetFixedPresetsCount(), 0);
    EXPECT_EQ(filter.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputCurvesDirtyFlags().GetCount(), 0);
    EXPECT_EQ(filter.GetOutputDataSync(), nullptr);
    EXPECT_EQ(filter.GetTailLength(), 0);
    EXPECT_EQ(filter.GetLatency(), 0);
    filter.UpdateOutputs();

    // The clone's parameter description matches the original, but it lives at a different address.
    const std::unique_ptr<IFilter> clone(filter.Clone());
    EXPECT_EQ(clone->GetInputParamsInfo().GetCount(), 1);
    EXPECT_STREQ(clone->GetInputParamsInfo().GetConstItem(0).GetName(), "gain");
    EXPECT_NE(&clone->GetInputParamsInfo().GetConstItem(0), &filter.GetInputParamsInfo().GetConstItem(0));
}
