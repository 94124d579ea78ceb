#include "audio/dsp/streams/StreamsWindow.h"

#include <gtest/gtest.h>

using namespace Orvik::Audio::DSP;

TEST(StreamsWindow, ShowsAPieceOfEveryKindOfStream)
{
    // Channel 0 contiguous, channel 1 the odd slots of an interleaved buffer, channel 2 without samples,
    // channel 3 beyond the window's capacity.
    float contiguous[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    float interleaved[16] = {};
    for (int i = 0; i < 16; ++i)
    {
        interleaved[i] = 100.0f + static_cast<float>(i);
    }
    CAudioStream streams[4];
    streams[0].SetBuffer(contiguous, 8);
    streams[1].SetBuffer(interleaved, 16, 2, 1);
    streams[3].SetBuffer(contiguous, 8);
    CEmptyStream silence(8);
    CAudioStreams list(4, streams, false);

    CStreamsWindow window(3);
    ASSERT_EQ(window.GetCapacity(), 3);
    window.ShowInputs(list, 5, 3);
    ASSERT_EQ(window.GetCount(), 3);
    EXPECT_EQ(window.GetConstItem(0).GetConstBuffer(), contiguous + 5);
    EXPECT_EQ(window.GetConstItem(0).GetLength(), 3);
    EXPECT_EQ(window.GetConstItem(1).GetConstBuffer()[0], 111.0f);
    EXPECT_EQ(window.GetConstItem(1).GetConstBuffer()[2 * 2], 115.0f);
    EXPECT_EQ(window.GetConstItem(1).GetStride(), 2);
    EXPECT_EQ(window.GetConstItem(1).GetLength(), 3);
    // A stream without samples stays without samples.
    EXPECT_EQ(window.GetConstItem(2).GetConstBuffer(), nullptr);

    // Writes through a window of outputs land in the piece; a read-only stream gives no write pointer.
    window.ShowOutputs(list, 2, 2);
    window.GetItem(1).GetBuffer()[2] = -1.0f;
    EXPECT_EQ(interleaved[1 + 2 * 2 + 2], -1.0f);
    CStreamsWindow one(1);
    CAudioStreamToStreams silentList(&silence, false);
    one.ShowOutputs(silentList, 4, 4);
    EXPECT_EQ(one.GetItem(0).GetBuffer(), nullptr);

    CStreamsWindow none(0);
    none.ShowInputs(list, 0, 8);
    EXPECT_EQ(none.GetCount(), 0);
}
