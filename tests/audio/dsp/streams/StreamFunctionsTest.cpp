/*
 * Checks the free functions that copy, add, clear and cross-fade streams and stream lists. Each
 * test builds streams over local arrays, or over CChannels, which keeps one vector of samples per
 * channel and a list of streams pointing into those vectors, and then checks the sample values.
 * The cases pin strides, missing read or write pointers, sample counts of zero or below, lists
 * with different channel counts, and work done in place. The cross-fade tables trace the moving
 * weight sample by sample.
 */
#include "audio/dsp/streams/StreamFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Orvik::Audio::DSP;

namespace
{

// A few contiguous channels of samples seen as a stream list.
class CChannels
{
public:
    // Channel c, sample i starts at first + 100 * c + i, so channel 1 of a list starting at 1
    // reads 101, 102, and so on.
    CChannels(int count, int length, float first = 0.0f) : m_samples(count, std::vector<float>(length))
    {
        // The array goes to the CAudioStreams below with ownership, so the list frees it.
        m_streams = new CAudioStream[count];
        for (int c = 0; c < count; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                m_samples[c][i] = first + static_cast<float>(100 * c + i);
            }
            // Each stream points into a vector's storage, so no vector may be resized while the
            // list is in use.
            m_streams[c].SetBuffer(m_samples[c].data(), length);
        }
        m_list = std::make_unique<CAudioStreams>(count, m_streams, true);
    }

    CAudioStreams& List() { return *m_list; }
    void Fill(int c, float value) { std::fill(m_samples[c].begin(), m_samples[c].end(), value); }
    std::vector<float>& operator[](int c) { return m_samples[c]; }

private:
    std::vector<std::vector<float>> m_samples;
    CAudioStream* m_streams;
    // Declared after m_samples, so it is destroyed first, before the storage its streams point
    // into.
    std::unique_ptr<CAudioStreams> m_list;
};

} // namespace

TEST(StreamFunctions, CopyFollowsStridesAndSkipsWhatCannotBeCopied)
{
    float interleaved[6] = {1, -1, 2, -2, 3, -3};
    float out[3] = {9, 9, 9};
    const CAudioStream right(interleaved, 6, 2, 1);
    CAudioStream destination(out, 3);
    // Stride 2 with offset 1 reads -1, -2 and -3 into the contiguous output.
    CopyStream(right, destination, 3);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[2], -3.0f);

    // Copying silence writes zeros over all three samples.
    CopyStream(CEmptyStream(3), destination, 3);
    EXPECT_EQ(out[1], 0.0f);

    out[0] = 5.0f;
    CopyStream(CAudioStream(), destination, 1); // no read pointer: zeros
    EXPECT_EQ(out[0], 0.0f);

    out[0] = 5.0f;
    // Counts of zero or below copy nothing, so 5 stays.
    CopyStream(right, destination, 0);
    CopyStream(right, destination, -1);
    EXPECT_EQ(out[0], 5.0f);

    CEmptyStream silence(3);
    // CEmptyStream has no write pointer, so the copy is skipped and the silence stays.
    CopyStream(right, silence, 3); // nothing to write into
    EXPECT_EQ(silence.GetConstBuffer()[0], 0.0f);
}

TEST(StreamFunctions, CopyOntoItselfLeavesTheSamples)
{
    float samples[3] = {1, 2, 3};
    CAudioStream a(samples, 3);
    CAudioStream b(samples, 3);
    // Same buffer and same stride: the samples come out unchanged.
    CopyStream(a, b, 3);
    EXPECT_EQ(samples[2], 3.0f);

    // Same address, other stride: a real copy that reads sample 0 every time.
    CAudioStream repeated(samples, 3, 0);
    // Trace: every read returns sample 0, which is 1, so the samples become 1, 1, 1.
    CopyStream(repeated, b, 3);
    EXPECT_EQ(samples[1], 1.0f);
    EXPECT_EQ(samples[2], 1.0f);
}

TEST(StreamFunctions, AddAccumulatesAndIgnoresMissingPointers)
{
    float in[3] = {1, 2, 3};
    float out[3] = {10, 20, 30};
    CAudioStream destination(out, 3);
    AddStream(CAudioStream(in, 3), destination, 3);
    EXPECT_EQ(out[0], 11.0f);
    EXPECT_EQ(out[2], 33.0f);
    // A missing read pointer adds nothing, so the sample stays 33.
    AddStream(CAudioStream(), destination, 3);
    EXPECT_EQ(out[2], 33.0f);
    CEmptyStream silence(3);
    // With no write pointer the call must return without writing anything.
    AddStream(CAudioStream(in, 3), silence, 3);
}

TEST(StreamFunctions, ListFunctionsWorkOnTheCommonChannels)
{
    CChannels two(2, 4, 1.0f);
    CChannels one(1, 4, 1000.0f);
    // Only the channels both lists have are copied, so one gets channel 0 of two (1 to 4) and its
    // last sample is 4.
    CopyStreams(two.List(), one.List(), 4);
    EXPECT_EQ(one[0][3], 4.0f);

    CChannels three(3, 4, 0.0f);
    // Channels 0 and 1 get two's samples added, and channel 2, which two lacks, keeps its own 201.
    AddStreams(two.List(), three.List(), 4);
    EXPECT_EQ(three[0][1], 1.0f + 2.0f);
    EXPECT_EQ(three[1][1], 101.0f + 102.0f);
    EXPECT_EQ(three[2][1], 201.0f);

    // Clearing takes no sample count; each stream is cleared over its own length.
    ClearStreams(three.List());
    for (int c = 0; c < 3; ++c)
    {
        for (float sample : three[c])
        {
            EXPECT_EQ(sample, 0.0f);
        }
    }
}

TEST(StreamFunctions, ClearWritesEachStreamOverItsOwnLength)
{
    float samples[6] = {1, 1, 1, 1, 1, 1};
    CAudioStream streams[2];
    streams[0].SetBuffer(samples, 4, 2); // samples 0 and 2
    streams[1].SetBuffer(samples + 5, 1);
    CAudioStreams list(2, streams, false);
    ClearStreams(list);
    // Slots 1, 3 and 4 lie outside both streams and keep their 1.
    const float expected[6] = {0, 1, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(samples[i], expected[i]) << i;
    }
}

TEST(StreamFunctions, CrossFadeMovesTheWeightOfTheSecondListPerSample)
{
    struct Case
    {
        int n;
        float level;
        float step;
        float weights[4];
        float reached;
        bool underWay;
    };
    // Each sample mixes the lists as first * (1 - w) + second * w, here 1 + 2w. The weight w
    // starts at level, moves by step after each sample and is held between 0 and 1: in row 4, 0.75
    // becomes 1.25, which is kept at 1. The call returns true only when the fade stops short of
    // both ends, as in row 3, which stops at 0.5.
    const Case cases[] = {
        {4, 0.0f, 0.5f, {0.0f, 0.5f, 1.0f, 1.0f}, 1.0f, false},
        {4, 1.0f, -0.5f, {1.0f, 0.5f, 0.0f, 0.0f}, 0.0f, false},
        {2, 0.0f, 0.25f, {0.0f, 0.25f}, 0.5f, true},
        {3, 0.75f, 0.5f, {0.75f, 1.0f, 1.0f}, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        CChannels first(2, c.n, 0.0f);
        CChannels second(2, c.n, 0.0f);
        CChannels output(2, c.n, 0.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.Fill(ch, 1.0f);
            second.Fill(ch, 3.0f);
        }
        float level = c.level;
        EXPECT_EQ(CrossFadeStreams(first.List(), second.List(), output.List(), c.n, level, c.step),
                  c.underWay);
        EXPECT_EQ(level, c.reached);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < c.n; ++i)
            {
                EXPECT_EQ(output[ch][i], 1.0f + 2.0f * c.weights[i]) << "channel " << ch << " sample " << i;
            }
        }
    }
}

TEST(StreamFunctions, CrossFadeWorksInPlaceAndKeepsTheLevelWithoutChannels)
{
    CChannels dry(1, 3, 0.0f);
    dry.Fill(0, 2.0f);
    CChannels wet(1, 3, 0.0f);
    wet.Fill(0, 4.0f);
    float level = 0.5f;
    // The output is the dry list itself, read and written in place. Trace: weights 0.5, 0.375 and
    // 0.25 give 2 + 2w = 3, 2.75 and 2.5, and the level stops at 0.125, so the fade is still under
    // way.
    EXPECT_TRUE(CrossFadeStreams(dry.List(), wet.List(), dry.List(), 3, level, -0.125f));
    EXPECT_EQ(dry[0][0], 3.0f);
    EXPECT_EQ(dry[0][1], 2.75f);
    EXPECT_EQ(dry[0][2], 2.5f);
    EXPECT_EQ(level, 0.125f);

    CEmptyStreams none(0, 3);
    level = 0.5f;
    // With a first list of zero channels the level is not moved and the call reports the fade as
    // still under way.
    EXPECT_TRUE(CrossFadeStreams(none, wet.List(), dry.List(), 3, level, 0.25f));
    EXPECT_EQ(level, 0.5f);
}

TEST(StreamFunctions, CrossFadeReadsAMissingStreamAsSilence)
{
    // Streams without samples: a default stream has no buffer at all.
    CAudioStream missing;
    // A one-channel list over a stream with no buffer, not owned.
    const CAudioStreamToStreams missingList(&missing, false);
    CChannels present(1, 4, 0.0f);
    present.Fill(0, 8.0f);

    struct Case
    {
        bool firstMissing;
        bool secondMissing;
        std::vector<float> expected; // level 0 moving by 0.25
    };
    const Case cases[] = {
        {true, false, {0.0f, 2.0f, 4.0f, 6.0f}},
        {false, true, {8.0f, 6.0f, 4.0f, 2.0f}},
        {true, true, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        CChannels out(1, 4, 0.0f);
        out.Fill(0, -7.0f);
        float level = 0.0f;
        const IConstAudioStreams& missingChannels = missingList;
        const IConstAudioStreams& presentChannels = present.List();
        const IConstAudioStreams& first = c.firstMissing ? missingChannels : presentChannels;
        const IConstAudioStreams& second = c.secondMissing ? missingChannels : presentChannels;
        // Trace: weights 0, 0.25, 0.5 and 0.75 bring the level to 1 after the fourth sample, so
        // the fade is over and the call returns false. A missing stream reads as 0, so with only
        // the second list present the output is 8w, and the -7 fill shows that every sample is
        // overwritten.
        EXPECT_FALSE(CrossFadeStreams(first, second, out.List(), 4, level, 0.25f));
        EXPECT_EQ(out[0], c.expected) << c.firstMissing << c.secondMissing;
        EXPECT_EQ(level, 1.0f);
    }
}
