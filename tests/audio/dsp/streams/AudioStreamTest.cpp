/*
 * Checks the audio stream types. A CAudioStream points at samples with a size, a stride and an
 * offset, and its length is worked out from the size and the stride. CEmptyStream reads silence
 * and has no write pointer, CDynamicAudioStream owns a buffer that can grow, and the stream lists
 * wrap an array of streams or a single stream. Ownership flags decide which buffers and streams
 * are freed with their holder.
 */
#include "audio/dsp/streams/AudioStreams.h"

#include <gtest/gtest.h>

using namespace Orvik::Audio::DSP;

TEST(AudioStream, LengthIsSizeOverStrideOrTheSizeForStrideZero)
{
    float samples[10] = {};
    struct Case
    {
        int size;
        int stride;
        int length;
    };
    // Length is size / stride rounded down, so 9 samples at stride 2 give 4; stride 0 counts the
    // whole size.
    const Case cases[] = {{10, 1, 10}, {10, 2, 5}, {9, 2, 4}, {10, 0, 10}, {0, 1, 0}};
    for (const Case& c : cases)
    {
        const CAudioStream stream(samples, c.size, c.stride);
        EXPECT_EQ(stream.GetLength(), c.length) << c.size << "/" << c.stride;
        EXPECT_EQ(stream.GetStride(), c.stride);
    }
}

TEST(AudioStream, DefaultStreamHasNothingAndOffsetMovesSampleZero)
{
    CAudioStream none;
    EXPECT_EQ(none.GetConstBuffer(), nullptr);
    EXPECT_EQ(none.GetBuffer(), nullptr);
    EXPECT_EQ(none.GetLength(), 0);
    // A default stream has stride 1 and neither a read nor a write pointer.
    EXPECT_EQ(none.GetStride(), 1);

    float samples[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Offset 1 with stride 2 picks the odd slots; the length is 6 / 2 = 3, worked out from the
    // size and not reduced by the offset.
    CAudioStream interleavedRight(samples, 6, 2, 1);
    EXPECT_EQ(interleavedRight.GetConstBuffer(), samples + 1);
    EXPECT_EQ(interleavedRight.GetBuffer(), samples + 1);
    EXPECT_EQ(interleavedRight.GetLength(), 3);

    // SetBuffer replaces the pointer and the length together.
    none.SetBuffer(samples, 4);
    EXPECT_EQ(none.GetConstBuffer(), samples);
    EXPECT_EQ(none.GetLength(), 4);
}

TEST(AudioStream, OwnedBufferIsFreedWithTheStream)
{
    // Checked by the sanitizer build: a leak or a double free fails the test run.
    float* later = new float[2];
    {
        // The last argument makes the stream own the array, so the stream frees it when the buffer
        // is replaced or the stream is destroyed.
        CAudioStream owned(new float[4], 4, 1, 0, true);
        owned.SetBuffer(later, 2); // frees the owned array; the new one is only pointed at
        EXPECT_EQ(owned.GetBuffer(), later);
    }
    // The stream never owned later, so the test frees it itself.
    delete[] later;
}

TEST(AudioStream, EmptyStreamReadsZeroForEverySampleAndCannotBeWritten)
{
    CEmptyStream silence(100);
    EXPECT_EQ(silence.GetLength(), 100);
    // Stride 0 maps every index to slot 0: 99 * 0 reads the same zero sample as index 0.
    EXPECT_EQ(silence.GetStride(), 0);
    EXPECT_EQ(silence.GetBuffer(), nullptr);
    ASSERT_NE(silence.GetConstBuffer(), nullptr);
    EXPECT_EQ(silence.GetConstBuffer()[99 * silence.GetStride()], 0.0f);
}

TEST(AudioStream, DynamicStreamGrowsKeepingSamplesAndNeverShrinks)
{
    CDynamicAudioStream stream;
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(stream.GetStride(), 1);

    stream.SetLength(3);
    EXPECT_EQ(stream.GetCapacity(), 3);
    stream.GetBuffer()[0] = 1.0f;
    stream.GetBuffer()[2] = 3.0f;

    // Capacity follows the requested length exactly (3, then 4, then 10), and the samples already
    // written move into the larger buffer.
    stream.SetLength(4); // grows to capacity + 1
    EXPECT_EQ(stream.GetCapacity(), 4);
    stream.SetLength(10);
    EXPECT_EQ(stream.GetCapacity(), 10);
    EXPECT_EQ(stream.GetBuffer()[0], 1.0f);
    EXPECT_EQ(stream.GetBuffer()[2], 3.0f);

    const float* before = stream.GetConstBuffer();
    // Shrinking only lowers the length; the buffer and its capacity of 10 stay as they were.
    stream.SetLength(2);
    EXPECT_EQ(stream.GetLength(), 2);
    EXPECT_EQ(stream.GetCapacity(), 10);
    EXPECT_EQ(stream.GetConstBuffer(), before);

    CDynamicAudioStream copy;
    // Assignment copies the samples into a buffer of the copy's own.
    copy = stream;
    EXPECT_EQ(copy.GetLength(), 2);
    EXPECT_EQ(copy.GetConstBuffer()[0], 1.0f);
    EXPECT_NE(copy.GetConstBuffer(), stream.GetConstBuffer());
}

TEST(AudioStreams, ListsCountTheirChannels)
{
    // A null array gives a count of zero whatever count is passed.
    CAudioStreams none(3, nullptr, false);
    EXPECT_EQ(none.GetCount(), 0);

    // With ownership, the list frees the array of streams it was given.
    CAudioStreams owned(2, new CAudioStream[2], true);
    EXPECT_EQ(owned.GetCount(), 2);
    EXPECT_EQ(&owned.GetItem(1), &owned.GetConstItem(1));
    EXPECT_NE(&owned.GetItem(0), &owned.GetItem(1));

    // Three silent channels of 64 samples each, none with a write pointer.
    CEmptyStreams silence(3, 64);
    EXPECT_EQ(silence.GetCount(), 3);
    EXPECT_EQ(silence.GetConstItem(2).GetLength(), 64);
    EXPECT_EQ(silence.GetItem(0).GetBuffer(), nullptr);

    // A null stream gives a list of zero channels; otherwise the list has exactly one channel, the
    // stream itself.
    CAudioStreamToStreams noStream(nullptr, false);
    EXPECT_EQ(noStream.GetCount(), 0);
    CAudioStream stream;
    CAudioStreamToStreams one(&stream, false);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(&one.GetItem(0), &stream);
    // Owned, so the dynamic stream is deleted with the list.
    CAudioStreamToStreams ownedOne(new CDynamicAudioStream, true);
    EXPECT_EQ(ownedOne.GetCount(), 1);
}
