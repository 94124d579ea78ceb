/*
 * Checks a table-lookup oscillator. A table is filled with a triangle or a sine. SetRate turns a
 * frequency in Hz into an increment in table positions per sample, and turns a phase fraction into
 * an offset in positions. Tick reads the table at accumulator plus offset, with a masked index and
 * linear interpolation, and then adds the increment. WrapPhase brings the accumulator back into
 * the table and restarts it when it is not finite. The table must be filled and the rate set
 * before Tick gives anything useful.
 */
#include "audio/dsp/algorithm/LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using Orvik::Audio::DSP::Algorithm::CLFO;

TEST(LFO, TriangleOfEightPointsRisesFromZero)
{
    CLFO lfo(8);
    lfo.FillTriangle();
    // With 8 points a quarter cycle is 2 positions, so the triangle moves 0.5 per position: up to
    // 1 at index 2 and down to -1 at index 6.
    const float expected[8] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(lfo.GetTable().GetData()[i], expected[i]) << i;
    }
}

TEST(LFO, TriangleOfTheChorusTableHasItsCornersOnQuarters)
{
    CLFO lfo(4096);
    lfo.FillTriangle();
    const float* table = lfo.GetTable().GetData();
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[512], 0.5f);
    EXPECT_EQ(table[1024], 1.0f);
    EXPECT_EQ(table[2048], 0.0f);
    EXPECT_EQ(table[3072], -1.0f);
    // The last point is one step of 1/1024 short of returning to 0, which makes the cycle seamless
    // when index 4095 wraps to 0.
    EXPECT_EQ(table[4095], 1023.0f / 1024.0f - 1.0f);
}

TEST(LFO, TriangleNeedsFourPoints)
{
    // With fewer than four points there is no whole quarter to draw, so the table stays zero.
    CLFO lfo(2);
    lfo.FillTriangle();
    EXPECT_EQ(lfo.GetTable().GetData()[0], 0.0f);
    EXPECT_EQ(lfo.GetTable().GetData()[1], 0.0f);
}

TEST(LFO, SineSpansMinimumToMaximumStartingInTheMiddle)
{
    CLFO lfo(4096);
    lfo.FillSine(-1.0f, 1.0f);
    const float* table = lfo.GetTable().GetData();
    for (int i : {0, 1, 100, 1024, 2048, 3000, 3072, 4095})
    {
        const double angle = 2.0 * std::numbers::pi * i / 4096;
        // The sine is scaled as (sin + 1) * 0.5 * (max - min) + min, so index 0 holds the midpoint
        // of the range.
        const float expected = static_cast<float>((std::sin(angle) + 1.0) * 0.5 * 2.0) + -1.0f;
        EXPECT_EQ(table[i], expected) << i;
    }
    EXPECT_EQ(table[1024], 1.0f);
    EXPECT_EQ(table[3072], -1.0f);

    CLFO unipolar(8);
    unipolar.FillSine(2.0f, 4.0f);
    // For the range 2 to 4: index 0 is the midpoint 3, the quarter (index 2) is the maximum 4, and
    // three quarters (index 6) is the minimum 2.
    EXPECT_EQ(unipolar.GetTable().GetData()[0], 3.0f);
    EXPECT_EQ(unipolar.GetTable().GetData()[2], 4.0f);
    EXPECT_EQ(unipolar.GetTable().GetData()[6], 2.0f);
}

TEST(LFO, SetRateGivesIncrementAndPhaseOffsetInTablePositions)
{
    CLFO lfo(4096);
    lfo.SetRate(44100.0, 0.4f, 0.25f);
    // The increment is size * rate / sampleRate: 4096 * 0.4 / 44100 ≈ 0.03715 positions per
    // sample. The offset is 0.25 * 4096 = 1024.
    EXPECT_DOUBLE_EQ(lfo.GetIncrement(), 4096.0 * static_cast<double>(0.4f) / 44100.0);
    EXPECT_NEAR(lfo.GetIncrement(), 0.03715, 1e-5);
    EXPECT_EQ(lfo.GetPhaseOffset(), 1024.0f);

    // A sample rate of 0 is ignored, and so is the phase given with it: both the increment and the
    // offset keep their earlier values.
    lfo.SetRate(0.0, 5.0, 0.5f);
    EXPECT_DOUBLE_EQ(lfo.GetIncrement(), 4096.0 * static_cast<double>(0.4f) / 44100.0);
    EXPECT_EQ(lfo.GetPhaseOffset(), 1024.0f);
}

TEST(LFO, AdvanceAndWrapKeepTheAccumulatorWithinTheTable)
{
    CLFO lfo(4096);
    // Advance wraps as it adds: 5000 - 4096 = 904.
    lfo.Advance(5000);
    EXPECT_EQ(lfo.GetAccumulator(), 904.0);
    lfo.Advance(0.25);
    EXPECT_EQ(lfo.GetAccumulator(), 904.25);
    lfo.SetAccumulator(3 * 4096.0 + 7.5);
    lfo.WrapPhase();
    // Three whole cycles are removed, leaving 7.5.
    EXPECT_EQ(lfo.GetAccumulator(), 7.5);
    lfo.SetAccumulator(4096.0);
    lfo.WrapPhase();
    EXPECT_EQ(lfo.GetAccumulator(), 0.0);
    lfo.ResetPhase();
    EXPECT_EQ(lfo.GetAccumulator(), 0.0);
}

TEST(LFO, WrapRestartsANonFiniteAccumulatorAndReducesAHugeOne)
{
    struct Case
    {
        double accumulator;
        double wrapped;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and infinities restart the phase at 0. Cycle counts beyond the range of int fall back to
    // fmod, while the largest count that fits in an int still gives an exact result.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {inf, 0.0},
        {-inf, 0.0},
        // Too many cycles for an int: the exact remainder.
        {1e30, std::fmod(1e30, 4096.0)},
        {4096.0 * 2147483648.0 + 12.5, 12.5},
        // The largest count of cycles an int holds still takes the plain subtraction.
        {4096.0 * 2147483647.0 + 3.0, 3.0},
    };
    for (const Case& c : cases)
    {
        CLFO lfo(4096);
        lfo.SetAccumulator(c.accumulator);
        lfo.WrapPhase();
        EXPECT_EQ(lfo.GetAccumulator(), c.wrapped) << c.accumulator;
    }
    CLFO lfo(4096);
    // An increment of NaN also leaves the accumulator at 0 rather than poisoning it.
    lfo.Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(lfo.GetAccumulator(), 0.0);
}

TEST(LFO, TickInterpolatesAtAccumulatorPlusOffsetThenAdvances)
{
    CLFO lfo(8);
    lfo.FillTriangle();
    // Increment 8 * 2.5 / 8 = 2.5 positions per sample; offset 0.125 * 8 = 1 position.
    lfo.SetRate(8.0, 2.5, 0.125f); // increment 2.5 positions, offset 1 position
    lfo.SetAccumulator(0.5);

    // Reads at 1.5, 4.0, 6.5, 9.0 (masked to 1), 11.5 (masked to 3.5).
    const float expected[] = {0.75f, 0.0f, -0.75f, 0.5f, 0.25f};
    // Trace: read 1.5 falls between 0.5 and 1.0, giving 0.75. Read 6.5 falls between -1 and -0.5,
    // giving -0.75. Read 11.5 is masked to 3.5, between 0.5 and 0, giving 0.25.
    for (float value : expected)
    {
        EXPECT_EQ(lfo.Tick(), value);
    }
    // Tick masks only the read index; the accumulator keeps growing, 0.5 + 5 * 2.5 = 13, until
    // WrapPhase reduces it to 5.
    EXPECT_EQ(lfo.GetAccumulator(), 13.0);
    lfo.WrapPhase();
    EXPECT_EQ(lfo.GetAccumulator(), 5.0);
}

TEST(LFO, CopyTakesTableRateAndPhase)
{
    CLFO lfo(16);
    lfo.FillSine(-1.0f, 1.0f);
    lfo.SetRate(48000.0, 3.0, 0.5f);
    lfo.SetAccumulator(3.25);
    const CLFO copy(lfo);
    EXPECT_EQ(copy.GetIncrement(), lfo.GetIncrement());
    // The offset is 0.5 * 16 = 8. Index 4 is the quarter point of a 16-point table, so the copied
    // sine holds its maximum 1 there.
    EXPECT_EQ(copy.GetPhaseOffset(), 8.0f);
    EXPECT_EQ(copy.GetAccumulator(), 3.25);
    EXPECT_NE(copy.GetTable().GetData(), lfo.GetTable().GetData());
    EXPECT_EQ(copy.GetTable().GetData()[4], 1.0f);
}
