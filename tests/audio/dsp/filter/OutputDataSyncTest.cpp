/*
 * Tests a countdown that says when output data is due. The period is the sample rate divided by
 * the refresh rate, truncated toward zero and capped at the int maximum. Advance adds block
 * lengths, IsDue holds once the count reaches the period, and Reset restarts the count. A rate of
 * zero gives period 0, which is due at once.
 */
#include "audio/dsp/filter/OutputDataSync.h"

#include <gtest/gtest.h>

using Orvik::Audio::DSP::COutputDataSync;

TEST(OutputDataSync, CountsBlocksAgainstThePeriod)
{
    COutputDataSync sync;
    // A fresh sync is due before any rate is set.
    EXPECT_TRUE(sync.IsDue());
    sync.SetRefreshRate(20.0);
    sync.SetSampleRate(44100.0);
    // 44100 / 20 = 2205 samples.
    EXPECT_EQ(sync.GetPeriod(), 2205);
    EXPECT_TRUE(sync.IsDue());

    sync.Reset();
    int blocks = 0;
    while (!sync.IsDue())
    {
        sync.Advance(512);
        ++blocks;
    }
    // 2205 / 512 ≈ 4.3, so it takes five blocks (2560 samples) to reach the period.
    EXPECT_EQ(blocks, 5);
}

TEST(OutputDataSync, PeriodIsTheTruncatedQuotient)
{
    struct Case
    {
        double sampleRate;
        double refreshRate;
        int period;
    };
    const Case cases[] = {{44100.0, 30.0, 1470},
                          {48000.0, 7.0, 6857},
                          {44100.0, 0.0, 0},
                          {0.0, 20.0, 0},
                          {44100.0, 1e-12, 2147483647}};
    for (const Case& c : cases)
    {
        COutputDataSync sync;
        sync.SetSampleRate(c.sampleRate);
        sync.SetRefreshRate(c.refreshRate);
        EXPECT_EQ(sync.GetPeriod(), c.period) << c.sampleRate << " / " << c.refreshRate;
        EXPECT_EQ(sync.GetRefreshRate(), c.refreshRate);
    }
}

TEST(OutputDataSync, RefreshRateZeroIsAlwaysDue)
{
    COutputDataSync sync;
    sync.SetSampleRate(44100.0);
    sync.SetRefreshRate(0.0);
    sync.Reset();
    EXPECT_TRUE(sync.IsDue());
}

TEST(OutputDataSync, CounterSaturatesInsteadOfWrapping)
{
    COutputDataSync sync;
    sync.SetSampleRate(44100.0);
    sync.SetRefreshRate(1e-12);
    sync.Reset();
    sync.Advance(2147483647);
    // INT_MAX plus 1000 more would overflow an int; the count saturates instead, so the sync is
    // due.
    sync.Advance(1000);
    EXPECT_TRUE(sync.IsDue());
}
