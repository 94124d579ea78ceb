/*
 * Tests CCaptureParamTimeLink, which follows its source and glides its destination toward the
 * source's value, clamped to the destination's range. It steps once per timer tick, by the time
 * the clock has moved. Gestures pass from source to destination, but the end of a gesture is held
 * until a glide has finished. The link keeps one timer registration for its whole life.
 */
#include "datamodel/animation/CaptureParamTimeLink.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/FakeTickClock.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using DataModel::Testing::CEventCounter;
using DataModel::Testing::CFakeTickClock;
using DataModel::Testing::SetUpParam;
using Orvik::Testing::CFakeTimerProvider;

// Source and destination ranged 0..1 at 0, joined by an enabled time link on a hand-ticked timer and a
// hand-moved clock.
class CaptureParamTimeLinkTest : public ::testing::Test
{
protected:
    CaptureParamTimeLinkTest()
    {
        SetUpParam(source, 0.0f, 1.0f, 0.0f);
        SetUpParam(destination, 0.0f, 1.0f, 0.0f);
        link.Enable(true);
    }

    // Moves the clock on, then ticks once.
    void TickAfter(double milliseconds)
    {
        clock.AdvanceMs(milliseconds);
        timer.Tick();
    }

    CFakeTimerProvider timer;
    CFakeTickClock clock;
    CCaptureParam source;
    CCaptureParam destination;
    CCaptureParamTimeLink link{&timer, &source, &destination, &clock};
};

TEST_F(CaptureParamTimeLinkTest, GlidesInStepsOverTheDuration)
{
    source.SetValue(1.0f);
    EXPECT_EQ(destination.GetValue(), 0.0f);
    EXPECT_TRUE(link.IsGliding());
    // The values fit a straight 250 ms glide from 0 to 1: 25 ms gives 0.1, and each further 50 ms
    // adds 0.2.
    const float expected[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    TickAfter(25.0);
    EXPECT_FLOAT_EQ(destination.GetValue(), expected[0]);
    for (int step = 1; step < 5; ++step)
    {
        TickAfter(50.0);
        EXPECT_FLOAT_EQ(destination.GetValue(), expected[step]) << "step " << step;
    }
    EXPECT_TRUE(link.IsGliding());
    // At 250 ms the glide lands exactly on 1 and stops; a tick after that writes nothing.
    TickAfter(50.0);
    EXPECT_EQ(destination.GetValue(), 1.0f);
    EXPECT_FALSE(link.IsGliding());

    CEventCounter written(destination.GetValueChangedEvent());
    TickAfter(50.0);
    EXPECT_EQ(written.Count(), 0);
}

TEST_F(CaptureParamTimeLinkTest, ASourceChangeRestartsTheGlideFromThePresentValue)
{
    source.SetValue(1.0f);
    TickAfter(125.0);
    EXPECT_FLOAT_EQ(destination.GetValue(), 0.5f);
    // The new glide starts from 0.5, so 125 ms later it reads 0.5 - 0.5 × 125 / 250 = 0.25.
    source.SetValue(0.0f);
    TickAfter(125.0);
    EXPECT_FLOAT_EQ(destination.GetValue(), 0.25f);
    TickAfter(125.0);
    EXPECT_EQ(destination.GetValue(), 0.0f);
    EXPECT_FALSE(link.IsGliding());
}

TEST_F(CaptureParamTimeLinkTest, ZeroDurationCopiesTheClampedValueAtOnce)
{
    // With zero duration the value is copied at once: 3 is clamped to the destination's max of 1.
    link.SetDuration(0);
    source.SetMax(5.0f);
    source.SetValue(3.0f);
    EXPECT_EQ(destination.GetValue(), 1.0f);
    EXPECT_FALSE(link.IsGliding());
}

TEST_F(CaptureParamTimeLinkTest, GlidesToTheDestinationsMaximum)
{
    source.SetMax(5.0f);
    source.SetValue(3.0f);
    TickAfter(300.0);
    EXPECT_EQ(destination.GetValue(), 1.0f);
}

TEST_F(CaptureParamTimeLinkTest, NoGlideWhenTheDestinationHoldsTheTarget)
{
    destination.SetValue(0.4f);
    CEventCounter written(destination.GetValueChangedEvent());
    // The destination already holds 0.4, so no glide starts and no write follows.
    source.SetValue(0.4f);
    EXPECT_FALSE(link.IsGliding());
    TickAfter(50.0);
    EXPECT_EQ(written.Count(), 0);
}

TEST_F(CaptureParamTimeLinkTest, AnOutsideWriteOfTheTargetEndsTheGlide)
{
    source.SetValue(1.0f);
    TickAfter(50.0);
    // Reaching the target by an outside write ends the glide without another write from the link.
    destination.SetValue(1.0f);
    CEventCounter written(destination.GetValueChangedEvent());
    TickAfter(50.0);
    EXPECT_FALSE(link.IsGliding());
    EXPECT_EQ(written.Count(), 0);
}

TEST_F(CaptureParamTimeLinkTest, GestureEndWaitsForTheGlide)
{
    source.BeginCapture();
    EXPECT_TRUE(destination.IsCapturing());
    source.SetValue(1.0f);
    source.EndCapture();
    // At 200 ms the glide reads 0.8, so the gesture end is still held; it takes effect at 250 ms.
    TickAfter(200.0);
    EXPECT_TRUE(destination.IsCapturing());
    TickAfter(50.0);
    EXPECT_FALSE(link.IsGliding());
    EXPECT_FALSE(destination.IsCapturing());
}

TEST_F(CaptureParamTimeLinkTest, AnEndWithoutGlideStaysPendingUntilTheNextGlideEnds)
{
    source.BeginCapture();
    source.EndCapture();
    // Without a glide the end stays pending, however far the clock moves.
    TickAfter(300.0);
    EXPECT_TRUE(destination.IsCapturing());
    source.SetValue(0.5f);
    TickAfter(300.0);
    EXPECT_FALSE(destination.IsCapturing());

    // A new begin clears the pending end.
    source.BeginCapture();
    source.EndCapture();
    source.BeginCapture();
    source.SetValue(0.0f);
    TickAfter(300.0);
    EXPECT_TRUE(destination.IsCapturing());
}

TEST_F(CaptureParamTimeLinkTest, DisablingDuringAGestureLetsTheGlideFinishIt)
{
    source.BeginCapture();
    source.SetValue(1.0f);
    link.Enable(false);
    EXPECT_TRUE(destination.IsCapturing());
    TickAfter(100.0);
    // Disabling stops the link following the source, but the running glide goes on: 0.4 after 100
    // of 250 ms, then 1 even though the source went to 0.
    EXPECT_FLOAT_EQ(destination.GetValue(), 0.4f);
    source.SetValue(0.0f);
    TickAfter(200.0);
    EXPECT_EQ(destination.GetValue(), 1.0f);
    EXPECT_FALSE(destination.IsCapturing());
}

TEST_F(CaptureParamTimeLinkTest, RefreshTimeRegistersTheTimerOnlyWhenItChanges)
{
    EXPECT_EQ(timer.Count(), 1);
    const int adds = timer.Adds();
    // 50 leaves the registration count as it is, while 100 below registers again.
    link.SetRefreshTime(50);
    EXPECT_EQ(timer.Adds(), adds);
    link.SetRefreshTime(100);
    EXPECT_EQ(link.GetRefreshTime(), 100);
    EXPECT_EQ(timer.Adds(), adds + 1);
    EXPECT_EQ(timer.Count(), 1);

    // A period that is not positive would spin: it counts as 1 ms.
    link.SetRefreshTime(0);
    EXPECT_EQ(link.GetRefreshTime(), 1);
    link.SetRefreshTime(-20);
    // -20 also counts as 1, the period already set, so only 100 and 0 added registrations.
    EXPECT_EQ(timer.Adds(), adds + 2);
}

TEST(CaptureParamTimeLinkLifetimeTest, TheTimerLivesAsLongAsTheLink)
{
    CFakeTimerProvider timer;
    {
        CCaptureParamTimeLink link(&timer);
        EXPECT_EQ(timer.Count(), 1);
        // A link with only a timer still takes a tick with no source or destination.
        timer.Tick();
    }
    EXPECT_EQ(timer.Count(), 0);
}

} // namespace
} // namespace Orvik::DataModel::Objects
