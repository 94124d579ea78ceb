/*
 * Checks CCurveInfo, a curve description with a name, a comment and x and y axis parameter
 * descriptions. Its default curve evaluates to the y axis default until CopyFrom brings in a
 * separate copy of another curve's default. After that, y axis changes no longer move it. Each
 * axis change is forwarded as one change event. CopyFrom raises a single event with everything
 * already copied, then resumes forwarding axis changes.
 */
#include "datamodel/descriptions/CurveInfo.h"
#include "math/functions/Function.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

// Builds a float axis over 0 to 1 with the given default and no converter.
CParamInfo Axis(float defaultValue)
{
    return CParamInfo(kParamTypeFloat, "axis", "", "", nullptr, 0, 1, defaultValue);
}

TEST(CurveInfoTest, DefaultCurveFollowsTheYDefaultUntilOneIsCopiedIn)
{
    CCurveInfo curve("Shape", nullptr);
    // With no y axis set, the default curve evaluates to 0.
    EXPECT_EQ(curve.GetDefaultCurve().Evaluate(0.7f), 0.0f);
    curve.SetYInfo(Axis(0.25f));
    EXPECT_EQ(curve.GetDefaultCurve().Evaluate(0.7f), 0.25f);

    CCurveInfo source;
    source.SetYInfo(Axis(0.5f));
    curve.CopyFrom(source);
    EXPECT_EQ(curve.GetDefaultCurve().Evaluate(0.1f), 0.5f);
    curve.SetYInfo(Axis(0.9f));
    // After CopyFrom the curve keeps the copied 0.5 even though the y default is now 0.9, and it
    // is a separate object from the source's curve.
    EXPECT_EQ(curve.GetDefaultCurve().Evaluate(0.1f), 0.5f);
    EXPECT_NE(&curve.GetDefaultCurve(), &source.GetDefaultCurve());
}

TEST(CurveInfoTest, AxisChangesNotifyOncePerAxisNotification)
{
    CCurveInfo curve;
    CEventCounter changed(curve.GetChangedEvent());
    curve.SetXInfo(Axis(0.1f));
    curve.SetYInfo(Axis(0.2f));
    // Each axis set raises exactly one curve event.
    EXPECT_EQ(changed.Count(), 2);
    curve.SetName("Mod");
    // Name and comment setters notify even for null, and the comment stays null rather than
    // becoming empty.
    curve.SetComment(nullptr);
    EXPECT_EQ(changed.Count(), 4);
    EXPECT_EQ(curve.GetComment(), nullptr);
}

TEST(CurveInfoTest, CopyFromNotifiesOnceWithTheWholeCopyVisible)
{
    CCurveInfo source("LFO", "shape of the sweep");
    source.SetXInfo(Axis(0.3f));
    source.SetYInfo(Axis(0.6f));
    CCurveInfo target;
    float seenDefault = -1.0f;
    CEventCounter changed(target.GetChangedEvent(),
                          [&] { seenDefault = target.GetDefaultCurve().Evaluate(0.0f); });
    CEventCounter xChanged(target.GetXInfo().GetChangedEvent());
    target.CopyFrom(source);
    EXPECT_EQ(changed.Count(), 1);
    // The target's own x axis fires once as its contents are replaced.
    EXPECT_EQ(xChanged.Count(), 1);
    EXPECT_EQ(seenDefault, 0.6f);
    EXPECT_STREQ(target.GetName(), "LFO");
    EXPECT_EQ(target.GetXInfo().GetDefault(), 0.3f);

    // Axis listening is back after the copy.
    target.SetXInfo(Axis(0.0f));
    EXPECT_EQ(changed.Count(), 2);
}

TEST(CurveInfoTest, CopiesAndSelfCopyKeepTheCurve)
{
    CCurveInfo source("LFO", nullptr);
    source.SetYInfo(Axis(0.4f));
    CCurveInfo copy(source);
    EXPECT_EQ(copy.GetDefaultCurve().Evaluate(0.0f), 0.4f);
    EXPECT_STREQ(copy.GetName(), "LFO");
    // Copying from itself, by CopyFrom or by assignment, keeps the curve and the name. Axis
    // forwarding still works afterwards: one event for one SetYInfo.
    copy.CopyFrom(copy);
    copy = copy;
    EXPECT_EQ(copy.GetDefaultCurve().Evaluate(0.0f), 0.4f);
    EXPECT_STREQ(copy.GetName(), "LFO");
    CEventCounter changed(copy.GetChangedEvent());
    copy.SetYInfo(Axis(0.8f));
    EXPECT_EQ(changed.Count(), 1);
}

} // namespace
} // namespace Orvik::DataModel::Objects
