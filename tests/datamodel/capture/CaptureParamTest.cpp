/*
 * Exercises the capture parameter object: its blank starting state, how SetValue clamps to the
 * range and fires both the value-changed and the secondary-changed event, how BeginCapture and
 * EndCapture pair without nesting, and how the object is reached through its interfaces. The tests
 * use CEventCounter to count an event's firings and to run a callback at that moment, so they can
 * read state exactly when listeners run. The file also checks the fixed type-id texts and the
 * change rule of CBool.
 */
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureObjectTypeIds.h"
#include "datamodel/values/Bool.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

TEST(CaptureParamTest, StartsAsABlankFloatParameter)
{
    CCaptureParam param;
    EXPECT_EQ(param.GetValue(), 0.0f);
    EXPECT_FALSE(param.IsCapturing());
    const IConstParamInfo& info = param.GetInfo();
    EXPECT_EQ(info.GetType(), kParamTypeFloat);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_EQ(info.GetMin(), 0.0f);
    EXPECT_EQ(info.GetMax(), 0.0f);
    // A blank description still carries a converter, and it prints 1.0 with two decimals.
    EXPECT_EQ(Testing::ConvertText(*info.GetValueToText(), 1.0f), "1.00");
}

TEST(CaptureParamTest, ClampsAndNotifiesBothEvents)
{
    struct Step
    {
        float value;
        float stored;
        int notifications;
    };
    CCaptureParam param;
    std::vector<float> seen;
    // The callback records GetValue during the notification, so the values in seen show what
    // listeners read at that moment.
    CEventCounter valueChanged(param.GetValueChangedEvent(), [&] { seen.push_back(param.GetValue()); });
    CEventCounter secondary(param.GetSecondaryChangedEvent());

    // The range is 0 to 0: 0.5 differs from the stored 0, so it notifies, and is clamped back to 0.
    param.SetValue(0.5f);
    EXPECT_EQ(param.GetValue(), 0.0f);
    EXPECT_EQ(valueChanged.Count(), 1);
    EXPECT_EQ(secondary.Count(), 1);

    // The range is widened to 0..1 and 1 is stored so the table below starts from a known value.
    // The counters are reset afterwards so this setup is not counted.
    param.SetMax(1.0f);
    param.SetValue(1.0f);
    valueChanged.Reset();
    secondary.Reset();
    seen.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Notification follows the raw input against the stored value, not the clamped result. 2.0
    // differs from the stored 1, so it notifies and clamps back to 1. -3.0 notifies twice in a row
    // because -3 differs from the stored 0 each time. NaN neither notifies nor changes the stored
    // 1. -0.0 compares equal to 0.0, so it is silent.
    const Step steps[] = {
        {2.0f, 1.0f, 1},  {1.0f, 1.0f, 0},  {nan, 1.0f, 0},  {0.25f, 0.25f, 1},
        {-3.0f, 0.0f, 1}, {-3.0f, 0.0f, 1}, {0.0f, 0.0f, 0}, {-0.0f, 0.0f, 0},
    };
    for (const Step& step : steps)
    {
        const int before = valueChanged.Count();
        param.SetValue(step.value);
        EXPECT_EQ(param.GetValue(), step.stored) << step.value;
        EXPECT_EQ(valueChanged.Count() - before, step.notifications) << step.value;
    }
    // Every value notification came with exactly one secondary notification.
    EXPECT_EQ(secondary.Count(), valueChanged.Count());
    // Listeners saw the clamped values: 1 for the 2.0 step and 0 for each -3.0 step.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.25f, 0.0f, 0.0f}));
}

TEST(CaptureParamTest, NarrowingTheRangeLaterDoesNotClampAgain)
{
    CCaptureParam param;
    param.SetMax(10.0f);
    param.SetValue(8.0f);
    // Narrowing the max leaves the stored 8 above it, because clamping happens only inside
    // SetValue. The next SetValue of 7 then lands on 5.
    param.SetMax(5.0f);
    EXPECT_EQ(param.GetValue(), 8.0f);
    param.SetValue(7.0f);
    EXPECT_EQ(param.GetValue(), 5.0f);
}

TEST(CaptureParamTest, GestureDoesNotNest)
{
    CCaptureParam param;
    std::vector<bool> capturingSeen;
    CEventCounter begin(param.GetBeginCaptureEvent(), [&] { capturingSeen.push_back(param.IsCapturing()); });
    CEventCounter end(param.GetEndCaptureEvent(), [&] { capturingSeen.push_back(param.IsCapturing()); });
    // EndCapture without a preceding BeginCapture fires nothing.
    param.EndCapture();
    EXPECT_EQ(end.Count(), 0);
    param.BeginCapture();
    // A second BeginCapture while capturing fires nothing. Capturing is a flag, not a count, so
    // the first EndCapture ends it and the second one is ignored.
    param.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    param.EndCapture();
    param.EndCapture();
    EXPECT_FALSE(param.IsCapturing());
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 1);
    // The flag is already set when begin listeners run, and already cleared when end listeners
    // run.
    EXPECT_EQ(capturingSeen, (std::vector<bool>{true, false}));
}

TEST(CaptureParamTest, SeenThroughItsInterfaces)
{
    CCaptureParam param;
    param.SetMax(4.0f);
    // One object serves as the value, its description and its capture interface. GetInfo returns
    // the parameter itself, viewed as IConstParamInfo.
    TICaptureObject<float, IConstParamInfo>& object = param;
    object.SetValue(3.0f);
    EXPECT_EQ(static_cast<Core::TIConstValue<float>&>(object).GetValue(), 3.0f);
    EXPECT_EQ(&object.GetInfo(), static_cast<IConstParamInfo*>(&param));
    CEventCounter infoChanged(object.GetInfo().GetChangedEvent());
    // SetName on the parameter fires the event obtained through the info interface.
    param.SetName("Rate");
    EXPECT_EQ(infoChanged.Count(), 1);
    Core::ICapture& capture = object;
    capture.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    // The test relies on deletion through the const capture-object interface destroying a whole
    // CCaptureParam.
    delete static_cast<TIConstCaptureObject<float, IConstParamInfo>*>(new CCaptureParam());
}

TEST(CaptureParamTest, TypeIdsAreTheFixedTexts)
{
    const char* ids[] = {kParamInfoTypeId,         kConstCaptureParamTypeId,  kCaptureParamTypeId,
                         kConstCaptureCurveTypeId, kCaptureCurveTypeId,       kConstCaptureSurfaceTypeId,
                         kCaptureSurfaceTypeId,    kConstCaptureStringTypeId, kCaptureStringTypeId};
    for (const char* id : ids)
    {
        // Each id is 38 characters and wrapped in braces. The last two checks pin two ids to exact
        // texts.
        EXPECT_EQ(std::strlen(id), 38u) << id;
        EXPECT_EQ(id[0], '{');
        EXPECT_EQ(id[37], '}');
    }
    EXPECT_STREQ(kCaptureParamTypeId, "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}");
    EXPECT_STREQ(kParamInfoTypeId, "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}");
}

TEST(BoolTest, NotifiesOnlyChanges)
{
    CBool flag(true);
    CEventCounter changed(flag.GetChangedEvent());
    flag.SetValue(true);
    EXPECT_EQ(changed.Count(), 0);
    flag.SetValue(false);
    EXPECT_FALSE(flag.GetValue());
    EXPECT_EQ(changed.Count(), 1);
}

} // namespace
} // namespace Orvik::DataModel::Objects
