/*
 * Checks the stream descriptions of a filter. Given counts alone, every input is named "In" and
 * every output "Out", with empty comments. Given arrays, names and comments are taken from them up
 * to the counts. A copy holds its own items.
 */
#include "audio/dsp/filter/ProcessInfo.h"

#include <gtest/gtest.h>

using namespace Orvik::Audio::DSP;

TEST(ProcessInfo, CountsAndDefaultNames)
{
    const CProcessInfo none(0, 0);
    EXPECT_EQ(none.GetInputsInfo().GetCount(), 0);
    EXPECT_EQ(none.GetOutputsInfo().GetCount(), 0);

    const CProcessInfo info(2, 1);
    ASSERT_EQ(info.GetInputsInfo().GetCount(), 2);
    ASSERT_EQ(info.GetOutputsInfo().GetCount(), 1);
    EXPECT_STREQ(info.GetInputsInfo().GetConstItem(0).GetName(), "In");
    EXPECT_STREQ(info.GetInputsInfo().GetConstItem(1).GetName(), "In");
    EXPECT_STREQ(info.GetOutputsInfo().GetConstItem(0).GetName(), "Out");
    EXPECT_STREQ(info.GetOutputsInfo().GetConstItem(0).GetComment(), "");
}

TEST(ProcessInfo, TakesNamesAndCommentsFromTheArrays)
{
    CInputInfo inputs[2];
    inputs[0].SetName("Left");
    inputs[0].SetComment("first");
    inputs[1].SetName("Right");
    COutputInfo output;
    output.SetName("Mix");
    // The arrays are read up to the counts given: two inputs and one output.
    const CProcessInfo info(2, 1, inputs, &output);
    EXPECT_STREQ(info.GetInputsInfo().GetConstItem(0).GetName(), "Left");
    EXPECT_STREQ(info.GetInputsInfo().GetConstItem(0).GetComment(), "first");
    EXPECT_STREQ(info.GetInputsInfo().GetConstItem(1).GetName(), "Right");
    EXPECT_STREQ(info.GetOutputsInfo().GetConstItem(0).GetName(), "Mix");

    const CProcessInfo copy(info);
    EXPECT_STREQ(copy.GetInputsInfo().GetConstItem(1).GetName(), "Right");
    // The copy has its own items rather than pointing into the source's.
    EXPECT_NE(&copy.GetInputsInfo().GetConstItem(1), &info.GetInputsInfo().GetConstItem(1));
}
