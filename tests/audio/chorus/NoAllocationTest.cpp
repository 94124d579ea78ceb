// Shows that the audio-thread calls allocate nothing once the engine is warmed up; this program's allocation
// functions count.
#include "audio/chorus/Chorus.h"
#include "audio/dsp/filter/FilterBypassManager.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"
#include "tests/audio/support/TestFilters.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

using namespace Orvik::Audio::DSP;
using OrvikTest::CBuffers;
using PluginsFilters::CChorus;

// The counter is first shown to see a plain allocation, so the zero counts below mean nothing was
// allocated rather than that nothing was counted.
TEST(NoAllocation, CounterSeesAllocations)
{
    CAllocationCounter counter;
    // Kept in a volatile variable so that the compiler cannot elide the pair.
    int* volatile allocated = new int(1);
    delete allocated;
    // The new and the delete together count as one, so frees do not add to the count.
    EXPECT_EQ(counter.Count(), 1);
}

TEST(NoAllocation, ChorusProcessesRampsTailsAndSkipsWithoutAllocating)
{
    CChorus chorus;
    chorus.Init(nullptr, true, 44100.0);
    CBuffers in(1, 512, 0.25f);
    CBuffers out(1, 512);
    CParamsVariations variations(2, CChorus::kParamCount);
    variations.SetOrder(0, chorus.GetLegacyPresets().GetPreset(6).GetValues());
    variations.SetOrder(1, chorus.GetLegacyPresets().GetPreset(9).GetValues());

    // Everything that may allocate (Init, buffers and the variations built from presets 6 and 9)
    // happens before counting starts.
    CAllocationCounter counter;
    chorus.ResetSilenceCounter();
    chorus.Process(in.List(), out.List(), 512, nullptr);
    chorus.Process(in.List(), out.List(), 512, &variations);
    chorus.SetInputParamsValues(chorus.GetLegacyPresets().GetPreset(8).GetValues());
    // Twelve silent blocks of 512 samples each (6144 samples) run the tail handling with a ramp
    // still applied.
    for (int block = 0; block < 12; ++block)
    {
        chorus.ProcessWithoutInput(out.List(), 512, &variations);
    }
    // A skip of 100000 samples moves far past any tail.
    chorus.Skip(100000);
    chorus.UpdateOutputs();
    EXPECT_EQ(counter.Count(), 0);
}

TEST(NoAllocation, StereoChorusBehindThePreparedBypassManagerNeverAllocatesWhileProcessing)
{
    TStereoFromMonoFilter<CChorus> stereo;
    stereo.Init(nullptr, true, 48000.0);
    CFilterBypassManager manager;
    manager.SetSampleRate(48000.0);
    manager.SetFadeTime(10.0f);
    // Prepare is the one call allowed to allocate, so it runs before counting, with 512 as the
    // announced block size.
    ASSERT_TRUE(manager.Prepare(stereo, 512));
    CBuffers in(2, 4096, 0.5f);
    CBuffers out(2, 4096);
    CParamsVariations variations(2, CChorus::kParamCount);
    variations.SetOrder(0, stereo.GetLegacyPresets().GetPreset(6).GetValues());
    variations.SetOrder(1, stereo.GetLegacyPresets().GetPreset(9).GetValues());

    // Fades, bypassed blocks and ramps, in blocks up to eight times the announced size.
    CAllocationCounter counter;
    // block % 2 switches bypass on and off each block, so fades start and reverse mid-run. block %
    // 3 alternates short blocks (256 and 64 samples) with long ones (4096 and 3000) that must be
    // processed in pieces.
    for (int block = 0; block < 6; ++block)
    {
        manager.SetBypass(block % 2 == 0);
        manager.Process(stereo, in.List(), out.List(), block % 3 == 0 ? 256 : 4096,
                        block % 2 == 0 ? &variations : nullptr);
        manager.ProcessWithoutInput(stereo, out.List(), block % 3 == 0 ? 64 : 3000, &variations);
    }
    manager.SetBypass(false);
    // Ten silent blocks of 4096 samples each finish the last fade and run the tail out.
    for (int block = 0; block < 10; ++block)
    {
        manager.ProcessWithoutInput(stereo, out.List(), 4096, nullptr);
    }
    stereo.UpdateOutputs();
    EXPECT_EQ(counter.Count(), 0);
}
