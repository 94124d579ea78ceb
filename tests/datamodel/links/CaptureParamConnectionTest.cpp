/*
 * Checks CCaptureParamConnection, a two-way tie between parameters, with the fixture's first
 * ranged 0..100 and its second 0..50. The tests show that enabling copies first into second. After
 * that, changes flow both ways through the same options as a one-way link: normalized, reverse,
 * value curve and relative mode. With the constraint on, a value clamped on one side is written
 * back to the other. Gestures are forwarded both ways and ended when the tie is disabled. Pausing
 * defers syncing, and option changes resync only while enabled.
 */
#include "datamodel/links/CaptureParamConnection.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::SetUpParam;

// First ranged 0..100, second 0..50, both at 0, and a connection between them, not yet enabled.
class CaptureParamConnectionTest : public ::testing::Test
{
protected:
    CaptureParamConnectionTest()
    {
        SetUpParam(first, 0.0f, 100.0f, 0.0f);
        SetUpParam(second, 0.0f, 50.0f, 0.0f);
    }

    CCaptureParam first;
    CCaptureParam second;
    // The constructor takes the fixture's second before its first; the tests below show the
    // enabled tie copying first into second.
    CCaptureParamConnection connection{&second, &first};
};

TEST_F(CaptureParamConnectionTest, ConstraintPushesAClampedValueBack)
{
    connection.SetConstraint(true);
    connection.Enable(true);
    // 80 is clamped to 50 in second, and the constraint writes that 50 back into first.
    first.SetValue(80.0f);
    EXPECT_EQ(second.GetValue(), 50.0f);
    EXPECT_EQ(first.GetValue(), 50.0f);
}

TEST_F(CaptureParamConnectionTest, WithoutConstraintEachEndKeepsWhatItAccepted)
{
    connection.Enable(true);
    // Without the constraint second clamps to 50 while first keeps 80. A change in second still
    // flows back unchanged.
    first.SetValue(80.0f);
    EXPECT_EQ(second.GetValue(), 50.0f);
    EXPECT_EQ(first.GetValue(), 80.0f);
    second.SetValue(20.0f);
    EXPECT_EQ(first.GetValue(), 20.0f);
}

TEST_F(CaptureParamConnectionTest, EnablingPullsTheSecondToTheFirst)
{
    first.SetValue(30.0f);
    CEventCounter enableChanged(connection.GetEnableChangedEvent());
    connection.Enable(true);
    EXPECT_EQ(second.GetValue(), 30.0f);
    EXPECT_EQ(enableChanged.Count(), 1);
    connection.Enable(true);
    EXPECT_EQ(enableChanged.Count(), 1);
    connection.Enable(false);
    first.SetValue(40.0f);
    EXPECT_EQ(second.GetValue(), 30.0f);
    EXPECT_EQ(enableChanged.Count(), 2);
}

TEST_F(CaptureParamConnectionTest, RelativeModeAddsChangesBothWays)
{
    first.SetValue(10.0f);
    second.SetValue(40.0f);
    connection.SetRelative(true);
    // In relative mode enabling moves neither end. First +5 gives 45, and second -10 then gives 10
    // - 10 = 5.
    connection.Enable(true);
    EXPECT_EQ(first.GetValue(), 10.0f);
    EXPECT_EQ(second.GetValue(), 40.0f);
    first.SetValue(15.0f);
    EXPECT_EQ(second.GetValue(), 45.0f);
    second.SetValue(35.0f);
    EXPECT_EQ(first.GetValue(), 5.0f);

    connection.SetRelative(false);
    // Leaving relative mode while enabled resyncs second to first's absolute value of 5.
    EXPECT_EQ(second.GetValue(), 5.0f);
}

// With a non-identity curve, the way back undoes the way there, so the constraint write-back settles.
TEST_F(CaptureParamConnectionTest, CurvesMapForwardAndUndoBackward)
{
    struct Case
    {
        EParamValueCurve curve;
        bool reverse;
        float firstValue;
        float expectedSecond;
    };
    // Normalized, first 50 of 100 is 0.5. Squared, 0.25 of 50 is 12.5, and reversed, 0.75 of 50 is
    // 37.5. Square root maps 25, that is 0.25, to 0.5, which gives 25.
    const Case cases[] = {
        {kValueCurveSquare, false, 50.0f, 12.5f},
        {kValueCurveSquare, true, 50.0f, 37.5f},
        {kValueCurveSquareRoot, false, 25.0f, 25.0f},
        {kValueCurveExp2, true, 60.0f, 50.0f * (1.0f - Math::FunctionsLibrary::NormExp2(0.6f))},
    };
    for (const Case& c : cases)
    {
        CCaptureParam a;
        CCaptureParam b;
        SetUpParam(a, 0.0f, 100.0f, 0.0f);
        SetUpParam(b, 0.0f, 50.0f, 0.0f);
        CCaptureParamConnection tie(&b, &a);
        tie.SetNormalized(true);
        tie.SetValueCurve(c.curve);
        tie.SetReverse(c.reverse);
        tie.SetConstraint(true);
        tie.Enable(true);
        a.SetValue(c.firstValue);
        EXPECT_NEAR(b.GetValue(), c.expectedSecond, 1e-3f) << "curve " << c.curve;
        EXPECT_NEAR(a.GetValue(), c.firstValue, 1e-3f) << "curve " << c.curve;

        // The way back: the echo of the first's new value reproduces the second's instead of moving it.
        const float secondValue = c.expectedSecond / 2.0f + 1.0f;
        b.SetValue(secondValue);
        EXPECT_NEAR(b.GetValue(), secondValue, 1e-3f) << "curve " << c.curve;
    }
}

TEST_F(CaptureParamConnectionTest, ForwardsGesturesBothWaysAndEndsThemWhenDisabled)
{
    connection.Enable(true);
    first.BeginCapture();
    EXPECT_TRUE(second.IsCapturing());
    first.EndCapture();
    EXPECT_FALSE(second.IsCapturing());

    second.BeginCapture();
    EXPECT_TRUE(first.IsCapturing());
    connection.Enable(false);
    // Disabling ends the gesture forwarded from second into first.
    EXPECT_FALSE(first.IsCapturing());
}

TEST_F(CaptureParamConnectionTest, EnablingDuringAGestureForwardsIt)
{
    second.BeginCapture();
    // second is already capturing, so enabling begins the gesture on first too.
    connection.Enable(true);
    EXPECT_TRUE(first.IsCapturing());
}

TEST_F(CaptureParamConnectionTest, PauseIgnoresChangesAndResumeSyncs)
{
    connection.Enable(true);
    connection.Pause(true);
    first.SetValue(20.0f);
    EXPECT_EQ(second.GetValue(), 0.0f);
    connection.Pause(false);
    // Resuming syncs first's 20 into second.
    EXPECT_EQ(second.GetValue(), 20.0f);
}

TEST_F(CaptureParamConnectionTest, OptionsSyncFirstIntoSecondWhenEnabled)
{
    first.SetValue(20.0f);
    connection.SetReverse(true);
    // Unlike a CCaptureParamLink, the connection's option setters do not write while disabled.
    EXPECT_EQ(second.GetValue(), 0.0f);
    connection.Enable(true);
    // Reverse without normalizing reflects within second's range, 0 + 50 - 20 = 30. Plain gives
    // 20, and normalized gives 20 / 100 * 50 = 10.
    EXPECT_EQ(second.GetValue(), 30.0f);
    connection.SetReverse(false);
    EXPECT_EQ(second.GetValue(), 20.0f);
    connection.SetNormalized(true);
    EXPECT_EQ(second.GetValue(), 10.0f);
}

TEST_F(CaptureParamConnectionTest, DisconnectAndReplacingAnEndKeepTheEnabledState)
{
    connection.Enable(true);
    CCaptureParam third;
    SetUpParam(third, 0.0f, 100.0f, 70.0f);
    connection.SetFirst(&third);
    EXPECT_TRUE(connection.IsEnabled());
    // The new first end, third at 70, is synced at once and clamped to second's 50. The former
    // first is no longer heard.
    EXPECT_EQ(second.GetValue(), 50.0f);
    first.SetValue(10.0f);
    EXPECT_EQ(second.GetValue(), 50.0f);

    connection.Disconnect();
    // Disconnect keeps the tie enabled but stops it hearing third.
    EXPECT_TRUE(connection.IsEnabled());
    third.SetValue(20.0f);
    EXPECT_EQ(second.GetValue(), 50.0f);
}

} // namespace
} // namespace Orvik::DataModel::Objects
