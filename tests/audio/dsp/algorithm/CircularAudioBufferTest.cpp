/*
 * Pins down a ring buffer whose storage is always a power of two, so positions are reduced with
 * the mask (size - 1) instead of a modulo. Construction rounds the requested size up, gives no
 * storage for sizes of zero or less, and zero-fills the samples. SetMinSize only grows the buffer
 * and keeps the write position. PushZeros clears forward from the write position and wraps, and
 * copying gives the copy its own storage.
 */
#include "audio/dsp/algorithm/CircularAudioBuffer.h"

#include <gtest/gtest.h>

using Orvik::Audio::DSP::Algorithm::CCircularAudioBuffer;

TEST(CircularAudioBuffer, RoundsRequestedSizesUpToPowersOfTwo)
{
    struct Case
    {
        int requested;
        int size;
    };
    // Traced: 3 becomes 4, 1000 becomes 1024 and 3529 becomes 4096. 1 becomes 2, so the smallest
    // buffer that has storage holds two samples. -5 and 0 both give size 0, mask -1 and null data.
    const Case cases[] = {{-5, 0}, {0, 0}, {1, 2}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {3529, 4096}};
    for (const Case& c : cases)
    {
        const CCircularAudioBuffer buffer(c.requested);
        EXPECT_EQ(buffer.GetSize(), c.size) << c.requested;
        EXPECT_EQ(buffer.GetMask(), c.size - 1) << c.requested;
        EXPECT_EQ(buffer.GetData() == nullptr, c.size == 0) << c.requested;
        EXPECT_EQ(buffer.GetWritePosition(), 0);
        for (int i = 0; i < c.size; ++i)
        {
            ASSERT_EQ(buffer.GetData()[i], 0.0f);
        }
    }
}

TEST(CircularAudioBuffer, SetMinSizeOnlyGrowsAndKeepsTheWritePosition)
{
    CCircularAudioBuffer buffer(8);
    buffer.SetWritePosition(5);
    // False for requests the buffer already meets, including a request equal to the current size.
    EXPECT_FALSE(buffer.SetMinSize(4));
    EXPECT_EQ(buffer.GetSize(), 8);
    EXPECT_FALSE(buffer.SetMinSize(8));
    EXPECT_EQ(buffer.GetSize(), 8);

    // 9 is rounded up to 16, so the mask becomes 15; the write position 5 is still valid under the
    // wider mask and stays.
    EXPECT_FALSE(buffer.SetMinSize(9));
    EXPECT_EQ(buffer.GetSize(), 16);
    EXPECT_EQ(buffer.GetMask(), 15);
    EXPECT_EQ(buffer.GetWritePosition(), 5);

    CCircularAudioBuffer empty;
    EXPECT_FALSE(empty.SetMinSize(1));
    EXPECT_EQ(empty.GetSize(), 2);
}

TEST(CircularAudioBuffer, SetMinSizeBeyondTheLimitLeavesNoStorage)
{
    CCircularAudioBuffer buffer(8);
    // Returns true only for a request above kMaxSize; the buffer is then left with no storage, and
    // Clear and PushZeros(0) must still be harmless on it.
    EXPECT_TRUE(buffer.SetMinSize(CCircularAudioBuffer::kMaxSize + 1));
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    buffer.Clear();
    buffer.PushZeros(0);
    EXPECT_EQ(buffer.GetWritePosition(), 0);
}

TEST(CircularAudioBuffer, PushZerosWritesFromTheWritePositionAndWraps)
{
    CCircularAudioBuffer buffer(8);
    for (int i = 0; i < 8; ++i)
    {
        buffer.GetData()[i] = static_cast<float>(i + 1);
    }
    buffer.SetWritePosition(6);
    // Starting at 6, three zeros land on 6, 7 and then wrap to 0; the new write position is (6 +
    // 3) & 7 = 1.
    buffer.PushZeros(3);
    const float expected[8] = {0, 2, 3, 4, 5, 6, 0, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(buffer.GetData()[i], expected[i]) << i;
    }
    EXPECT_EQ(buffer.GetWritePosition(), 1);

    // A push of exactly the buffer size is one full cycle, so the position comes back to 1.
    buffer.PushZeros(8);
    EXPECT_EQ(buffer.GetWritePosition(), 1);

    buffer.GetData()[3] = 1.0f;
    // A push longer than the buffer clears every sample, including index 3.
    buffer.PushZeros(9);
    EXPECT_EQ(buffer.GetWritePosition(), 0);
    EXPECT_EQ(buffer.GetData()[3], 0.0f);
}

TEST(CircularAudioBuffer, CopyTakesSamplesAndWritePositionAndClearKeepsThePosition)
{
    CCircularAudioBuffer buffer(4);
    buffer.GetData()[2] = 0.5f;
    // The position is masked on the way in: 7 & 3 = 3.
    buffer.SetWritePosition(7);
    EXPECT_EQ(buffer.GetWritePosition(), 3);

    const CCircularAudioBuffer copy(buffer);
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy.GetWritePosition(), 3);
    EXPECT_EQ(copy.GetData()[2], 0.5f);
    EXPECT_NE(copy.GetData(), buffer.GetData());

    // Clear zeroes the samples but not the position, and the copy's separate storage is
    // unaffected.
    buffer.Clear();
    EXPECT_EQ(buffer.GetData()[2], 0.0f);
    EXPECT_EQ(buffer.GetWritePosition(), 3);
    EXPECT_EQ(copy.GetData()[2], 0.5f);
}
