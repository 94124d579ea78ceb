/*
 * Covers a manager that cross-fades between a filter's output and its dry input when bypass
 * changes. The level runs from 1 (filter) to 0 (dry) by a step of 1 / (fadeMs * 0.001 * rate) per
 * sample, and the output is dry * (1 - level) + filter * level. Prepare sizes scratch streams for
 * one block size, so longer blocks are processed in pieces without reallocating. Without Prepare,
 * or before a sample rate is set, bypass switches at once. While bypassed, the filter hears
 * silence until its tail ends and is then skipped. The expected order of calls is SetSampleRate,
 * then SetFadeTime, then Prepare, then processing.
 */
#include "audio/dsp/filter/FilterBypassManager.h"

#include "tests/audio/support/TestFilters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Orvik::Audio::DSP;
using OrvikTest::CBuffers;
using OrvikTest::CGainFilter;

namespace
{

// A gain filter of 2 behind a manager at 48 kHz with the plug-in's 10 ms fade; input 1 everywhere, so an
// output sample is 1 + level (dry 1, filter 2).
class FilterBypassManagerTest : public ::testing::Test
{
protected:
    // The rate and fade time are set before Prepare, matching the order the manager needs.
    void SetUp() override
    {
        filter.Init(nullptr, true, 48000.0);
        manager.SetSampleRate(48000.0);
        manager.SetFadeTime(10.0f);
        ASSERT_TRUE(manager.Prepare(filter, 512));
    }

    // Runs blocks of n samples with input and collects the outputs.
    std::vector<float> Run(int blocks, int n)
    {
        std::vector<float> collected;
        for (int b = 0; b < blocks; ++b)
        {
            CBuffers in(1, n, 1.0f);
            // The outputs are prefilled with -9, so any sample the manager failed to write would
            // stand out.
            CBuffers out(1, n, -9.0f);
            manager.Process(filter, in.List(), out.List(), n, nullptr);
            collected.insert(collected.end(), out[0].begin(), out[0].end());
        }
        return collected;
    }

    CGainFilter filter;
    CFilterBypassManager manager;
};

} // namespace

TEST_F(FilterBypassManagerTest, StepIsTheFloatBelowOneOver480At48000)
{
    // 0.001f is slightly above 0.001, so the fade is slightly over 480 samples and the step lands
    // just below 1/480.
    EXPECT_EQ(manager.GetStep(), static_cast<float>(1.0 / (10.0 * static_cast<double>(0.001f) * 48000.0)));
    EXPECT_LT(manager.GetStep(), 1.0f / 480.0f);
    EXPECT_EQ(manager.GetLevel(), 1.0f);
    EXPECT_FALSE(manager.IsFading());

    CFilterBypassManager at44100;
    at44100.SetSampleRate(44100.0);
    at44100.SetFadeTime(10.0f);
    // At 44100 Hz the same 10 ms fade lasts 441 samples.
    EXPECT_NEAR(at44100.GetStep(), 1.0f / 441.0f, 1e-9f);
}

TEST_F(FilterBypassManagerTest, FadesToBypassIn480SamplesAndBackAsMany)
{
    EXPECT_EQ(Run(1, 64), std::vector<float>(64, 2.0f));

    manager.SetBypass(true);
    EXPECT_TRUE(manager.IsFading());
    // Five blocks of 100 give 500 samples, enough to cover the 480-sample fade. Sample 0 still
    // uses level 1, and from sample 480 onward the output is the exact dry value 1.
    const std::vector<float> down = Run(5, 100);
    EXPECT_EQ(down[0], 2.0f);
    EXPECT_GT(down[479], 1.0f);
    EXPECT_LT(down[479], 1.01f);
    EXPECT_EQ(down[480], 1.0f);
    for (size_t i = 1; i < 480; ++i)
    {
        ASSERT_LT(down[i], down[i - 1]) << i;
    }
    EXPECT_FALSE(manager.IsFading());
    EXPECT_EQ(manager.GetLevel(), 0.0f);

    manager.SetBypass(false);
    // Six blocks of 96 give 576 samples, again enough for the full fade back to the filter.
    const std::vector<float> up = Run(6, 96);
    EXPECT_EQ(up[0], 1.0f);
    EXPECT_LT(up[479], 2.0f);
    EXPECT_EQ(up[480], 2.0f);
    EXPECT_FALSE(manager.IsFading());
    EXPECT_EQ(manager.GetLevel(), 1.0f);
}

TEST_F(FilterBypassManagerTest, FadeEndsInTheBlockWhereTheLevelArrives)
{
    manager.SetBypass(true);
    // After 479 samples the level is still one step short of its target; the fade ends in the call
    // that processes the 480th sample.
    Run(1, 479);
    EXPECT_TRUE(manager.IsFading());
    Run(1, 1);
    EXPECT_FALSE(manager.IsFading());
}

TEST_F(FilterBypassManagerTest, ReversingHalfwayContinuesFromTheLevelReached)
{
    manager.SetBypass(true);
    const std::vector<float> first = Run(1, 240);
    const float reached = manager.GetLevel();
    // 240 of about 480 steps leaves the level near 0.5.
    EXPECT_NEAR(reached, 0.5f, 0.01f);
    manager.SetBypass(false);
    EXPECT_TRUE(manager.IsFading());
    const std::vector<float> back = Run(1, 250);
    // The reversal starts from the reached level, so there is no jump: the first sample is 1 +
    // reached.
    EXPECT_EQ(back[0], 1.0f + reached);
    EXPECT_GT(back[1], back[0]);
    // 250 samples exceed the roughly 240 needed to climb back, so the block ends at full filter
    // output.
    EXPECT_EQ(back[249], 2.0f);
    EXPECT_EQ(manager.GetLevel(), 1.0f);
    EXPECT_FALSE(manager.IsFading());
}

TEST_F(FilterBypassManagerTest, WhileBypassedInputsPassAndTheFilterHearsSilence)
{
    manager.SetBypass(true);
    manager.SetSampleRate(48000.0); // snaps to the end of the fade
    EXPECT_EQ(manager.GetLevel(), 0.0f);
    filter.SetTailLength(1000);

    // Bypassed output is the dry input unchanged. The filter receives 512 samples of silence,
    // which lie inside its 1000-sample tail, so it renders them.
    EXPECT_EQ(Run(1, 512), std::vector<float>(512, 1.0f));
    EXPECT_EQ(filter.GetSilenceCounter(), 512);
    EXPECT_EQ(filter.processCalls, 1);
    // Of the next two blocks, the one starting at 512 is rendered and the one starting at 1024 is
    // skipped.
    Run(2, 512);
    EXPECT_EQ(filter.processCalls, 2);
    EXPECT_EQ(filter.skipped, 512);

    CBuffers out(1, 64, 7.0f);
    // A silent call while bypassed returns false and gives zeros, and the filter skips those 64
    // samples too.
    EXPECT_FALSE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));
    EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
    EXPECT_EQ(filter.skipped, 512 + 64);
}

TEST_F(FilterBypassManagerTest, SilentBlocksGoStraightToTheActiveFilter)
{
    filter.SetTailLength(100);
    CBuffers out(1, 64, 7.0f);
    filter.ResetSilenceCounter();
    // Tail 100: the blocks starting at 0 and 64 are rendered, and the one starting at 128 is past
    // the tail.
    EXPECT_TRUE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));
    EXPECT_TRUE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));
    EXPECT_FALSE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));

    // A fade over silent blocks cross-fades silence with the filter's silent output.
    manager.SetBypass(true);
    out.Fill(7.0f);
    EXPECT_FALSE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));
    EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
    // Only 64 of about 480 steps have passed, so the fade is still running although the block
    // returned false.
    EXPECT_TRUE(manager.IsFading());
}

TEST_F(FilterBypassManagerTest, BypassBeforeTheSampleRateSwitchesAtOnce)
{
    CFilterBypassManager fresh;
    fresh.SetFadeTime(10.0f);
    // No sample rate has been set, so the fade time gives no step and bypass changes take effect
    // immediately.
    EXPECT_EQ(fresh.GetStep(), 0.0f);
    fresh.SetBypass(true);
    EXPECT_FALSE(fresh.IsFading());
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_EQ(fresh.GetLevel(), 0.0f);

    CBuffers in(1, 16, 1.0f);
    CBuffers out(1, 16);
    fresh.Process(filter, in.List(), out.List(), 16, nullptr);
    EXPECT_EQ(out[0], std::vector<float>(16, 1.0f));

    // Without a step, unbypassing takes effect at the next Process, which gives full filter
    // output. The level reads 1 only once a sample rate is set.
    fresh.SetBypass(false);
    EXPECT_FALSE(fresh.IsFading());
    EXPECT_EQ(fresh.GetLevel(), 0.0f);
    fresh.Process(filter, in.List(), out.List(), 16, nullptr);
    EXPECT_EQ(out[0], std::vector<float>(16, 2.0f));
    fresh.SetSampleRate(44100.0);
    EXPECT_EQ(fresh.GetLevel(), 1.0f);
}

TEST_F(FilterBypassManagerTest, ProcessingNeverResizesThePreparedScratch)
{
    // Preparing for 512 made one scratch stream, one per channel of the gain filter.
    ASSERT_EQ(manager.GetPreparedBlockSize(), 512);
    ASSERT_EQ(manager.GetScratchStreams().GetCount(), 1);
    const float* storage = manager.GetScratchStreams().GetConstItem(0).GetConstBuffer();
    manager.SetBypass(true);
    Run(1, 128);
    EXPECT_EQ(manager.GetScratchStreams().GetConstItem(0).GetLength(), 128);
    // A 2000-sample block is handled in pieces no longer than 512, and the scratch keeps its
    // storage.
    Run(1, 2000);
    EXPECT_EQ(manager.GetScratchStreams().GetConstItem(0).GetConstBuffer(), storage);
    EXPECT_LE(manager.GetScratchStreams().GetConstItem(0).GetLength(), 512);

    // The announced size is bounded, whatever the host says.
    CFilterBypassManager huge;
    // The size is clamped to between 1 and kMaxPreparedBlock: 1 << 30 becomes the maximum and -5
    // becomes 1.
    ASSERT_TRUE(huge.Prepare(filter, 1 << 30));
    EXPECT_EQ(huge.GetPreparedBlockSize(), CFilterBypassManager::kMaxPreparedBlock);
    ASSERT_TRUE(huge.Prepare(filter, -5));
    EXPECT_EQ(huge.GetPreparedBlockSize(), 1);
}

TEST_F(FilterBypassManagerTest, LongBlocksFadeInPiecesExactlyAsInOne)
{
    // The same fade through a manager prepared for the whole block and one prepared for pieces of 37.
    CGainFilter pieceFilter;
    pieceFilter.Init(nullptr, true, 48000.0);
    CFilterBypassManager pieces;
    pieces.SetSampleRate(48000.0);
    pieces.SetFadeTime(10.0f);
    ASSERT_TRUE(pieces.Prepare(pieceFilter, 37));
    // The same filter and fade are run with pieces of 37 and with one piece of 1000; sample-exact
    // equality shows that the level and filter state carry across pieces.
    ASSERT_TRUE(manager.Prepare(filter, 1000));

    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        // The input cycles through -8 to 8, so a piece placed at the wrong offset would change the
        // output.
        ramp[i] = static_cast<float>(i % 17) - 8.0f;
    }
    for (bool bypass : {true, false})
    {
        manager.SetBypass(bypass);
        pieces.SetBypass(bypass);
        // The 480-sample fade ends inside the first block; the second block checks the settled
        // state.
        for (int block = 0; block < 2; ++block)
        {
            CBuffers in(1, 1000);
            in[0] = ramp;
            CBuffers whole(1, 1000, -9.0f);
            CBuffers split(1, 1000, -9.0f);
            manager.Process(filter, in.List(), whole.List(), 1000, nullptr);
            pieces.Process(pieceFilter, in.List(), split.List(), 1000, nullptr);
            ASSERT_EQ(split[0], whole[0]) << bypass << " block " << block;
            EXPECT_EQ(pieces.GetLevel(), manager.GetLevel());
            EXPECT_EQ(pieces.IsFading(), manager.IsFading());

            CBuffers silentWhole(1, 1000, -9.0f);
            CBuffers silentSplit(1, 1000, -9.0f);
            EXPECT_EQ(pieces.ProcessWithoutInput(pieceFilter, silentSplit.List(), 1000, nullptr),
                      manager.ProcessWithoutInput(filter, silentWhole.List(), 1000, nullptr));
            ASSERT_EQ(silentSplit[0], silentWhole[0]) << bypass << " block " << block;
        }
    }
}

TEST_F(FilterBypassManagerTest, PiecesOfARampStartWhereTheRampHasArrived)
{
    // Gain from 2 up by 0.5 per sample; the gain filter takes order 0 at the start of every call, so each
    // piece shows the value the ramp has reached at its first sample.
    ASSERT_TRUE(manager.Prepare(filter, 100));
    // Order 0 is the start value and order 1 the change per sample.
    CParamsVariations variations(2, 1);
    const float start = 2.0f;
    const float step = 0.5f;
    variations.SetOrder(0, CParamsValues(1, &start));
    variations.SetOrder(1, CParamsValues(1, &step));
    manager.SetBypass(true);
    CBuffers in(1, 250, 1.0f);
    CBuffers out(1, 250);
    // Prepared for 100, the 250 samples run as 100, 100 and 50. The pieces see gains 2, 2 + 100 *
    // 0.5 = 52 and 2 + 200 * 0.5 = 102.
    manager.Process(filter, in.List(), out.List(), 250, &variations);
    EXPECT_EQ(filter.gainsSeen, (std::vector<float>{2.0f, 52.0f, 102.0f}));
    // The caller's variations are left as they were.
    EXPECT_EQ(variations.GetOrder(0).GetValue(0), 2.0f);
}

TEST(FilterBypassManager, WithoutPrepareSwitchesAtOnceAndSkipsTheBypassedFilter)
{
    CGainFilter filter;
    filter.Init(nullptr, true, 48000.0);
    filter.SetTailLength(10000);
    CFilterBypassManager manager;
    manager.SetSampleRate(48000.0);
    manager.SetFadeTime(10.0f);
    manager.SetBypass(true);
    // A rate and fade time are set, so the fade starts, but with nothing prepared the first
    // Process completes it at once.
    EXPECT_TRUE(manager.IsFading());

    CBuffers in(1, 64, 1.0f);
    CBuffers out(1, 64);
    manager.Process(filter, in.List(), out.List(), 64, nullptr);
    EXPECT_FALSE(manager.IsFading());
    EXPECT_EQ(manager.GetLevel(), 0.0f);
    EXPECT_EQ(out[0], std::vector<float>(64, 1.0f));
    // The filter is not run at all; its 64 samples are skipped while the dry input passes.
    EXPECT_EQ(filter.processCalls, 0);
    EXPECT_EQ(filter.skipped, 64);

    EXPECT_FALSE(manager.ProcessWithoutInput(filter, out.List(), 64, nullptr));
    EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
    EXPECT_EQ(filter.skipped, 128);

    manager.SetBypass(false);
    manager.Process(filter, in.List(), out.List(), 64, nullptr);
    EXPECT_EQ(manager.GetLevel(), 1.0f);
    EXPECT_EQ(out[0], std::vector<float>(64, 2.0f));
}

TEST(FilterBypassManager, IgnoresSampleRatesOutsideTheAcceptedRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CFilterBypassManager manager;
    // Before any rate: 44100 Hz, so 10 ms is 441 samples.
    manager.SetSampleRate(nan);
    manager.SetFadeTime(10.0f);
    EXPECT_EQ(manager.GetStep(), static_cast<float>(1.0 / (10.0 * static_cast<double>(0.001f) * 44100.0)));
    // Each rejected rate leaves the previous 96000 Hz in place. 768000 Hz is still accepted, as
    // the check after the loop shows, while 768001 Hz and 0.5 Hz are not.
    for (double rate : {nan, inf, -inf, 0.0, 0.5, -48000.0, 768001.0, 5e7})
    {
        manager.SetSampleRate(96000.0);
        manager.SetSampleRate(rate);
        manager.SetFadeTime(10.0f);
        EXPECT_EQ(manager.GetStep(), static_cast<float>(1.0 / (10.0 * static_cast<double>(0.001f) * 96000.0)))
            << rate;
    }
    manager.SetSampleRate(768000.0);
    manager.SetFadeTime(10.0f);
    EXPECT_EQ(manager.GetStep(), static_cast<float>(1.0 / (10.0 * static_cast<double>(0.001f) * 768000.0)));
}
