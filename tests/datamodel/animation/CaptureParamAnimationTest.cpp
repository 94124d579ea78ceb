/*
 * Tests CCaptureParamAnimation, which sits in front of a target capture param and mirrors the
 * target's value and info. It takes new values at once, clamped to the target's range. It then
 * glides the target toward them on ticks of a timer provider, measuring elapsed time with a clock.
 * The fixture moves a fake clock and then ticks the timer by hand, so each test controls how much
 * time a glide sees.
 */
#include "datamodel/animation/CaptureParamAnimation.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/FakeTickClock.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using DataModel::Testing::CEventCounter;
using DataModel::Testing::CFakeTickClock;
using DataModel::Testing::SetUpParam;
using Orvik::Testing::CFakeTimerProvider;

// A target named "Depth", ranged 0..1 at 0.2, with an animation in front of it.
class CaptureParamAnimationTest : public ::testing::Test
{
protected:
    CaptureParamAnimationTest()
    {
        // Range 0..1, with the value starting at 0.2.
        SetUpParam(target, 0.0f, 1.0f, 0.2f);
        target.SetName("Depth");
        animation = std::make_unique<CCaptureParamAnimation>(&timer, &target, &clock);
    }

    void TickAfter(double milliseconds)
    {
        clock.AdvanceMs(milliseconds);
        timer.Tick();
    }

    CFakeTimerProvider timer;
    CFakeTickClock clock;
    CCaptureParam target;
    std::unique_ptr<CCaptureParamAnimation> animation;
};

TEST_F(CaptureParamAnimationTest, MirrorsTheTargetOnceConnected)
{
    EXPECT_EQ(animation->GetValue(), 0.2f);
    EXPECT_STREQ(animation->GetInfo().GetName(), "Depth");
    EXPECT_EQ(animation->GetInfo().GetMax(), 1.0f);
    EXPECT_TRUE(animation->IsEnabled());

    target.SetMax(2.0f);
    EXPECT_EQ(animation->GetInfo().GetMax(), 2.0f);
}

TEST_F(CaptureParamAnimationTest, SetValuesGlideToTheTargetWithoutEcho)
{
    CEventCounter animationChanged(animation->GetValueChangedEvent());
    animation->SetValue(0.8f);
    EXPECT_EQ(animation->GetValue(), 0.8f);
    EXPECT_EQ(animationChanged.Count(), 1);
    // The animation's own value and event change at once; the target moves only on ticks.
    EXPECT_EQ(target.GetValue(), 0.2f);

    TickAfter(125.0);
    // The numbers fit a straight 250 ms glide: 0.2 + 0.6 × 125 / 250 = 0.5.
    EXPECT_FLOAT_EQ(target.GetValue(), 0.5f);
    TickAfter(125.0);
    EXPECT_FLOAT_EQ(target.GetValue(), 0.8f);
    EXPECT_EQ(animation->GetValue(), 0.8f);
    // The glide's writes to the target do not echo back as animation change events.
    EXPECT_EQ(animationChanged.Count(), 1);
}

TEST_F(CaptureParamAnimationTest, ClampsIntoTheTargetsRange)
{
    // 5 clamps to the target's max of 1, and -1 clamps to its min of 0.
    animation->SetValue(5.0f);
    EXPECT_EQ(animation->GetValue(), 1.0f);
    animation->SetValue(-1.0f);
    EXPECT_EQ(animation->GetValue(), 0.0f);
}

TEST_F(CaptureParamAnimationTest, AnOutsideChangeOfTheTargetIsTakenOverAndStopsTheGlide)
{
    animation->SetValue(0.8f);
    TickAfter(50.0);
    // The animation adopts this outside write to the target and the glide ends, so the next tick
    // writes nothing.
    target.SetValue(0.5f);
    EXPECT_EQ(animation->GetValue(), 0.5f);
    CEventCounter written(target.GetValueChangedEvent());
    TickAfter(50.0);
    EXPECT_EQ(written.Count(), 0);
    EXPECT_EQ(target.GetValue(), 0.5f);
}

TEST_F(CaptureParamAnimationTest, NotAnimatedValuesPassAtOnce)
{
    CEventCounter enableChanged(animation->GetEnableChangedEvent());
    animation->Enable(false);
    EXPECT_EQ(enableChanged.Count(), 1);
    // Disabled, values pass straight through to the target.
    animation->SetValue(0.6f);
    EXPECT_EQ(target.GetValue(), 0.6f);
    EXPECT_EQ(animation->GetValue(), 0.6f);

    // The configured duration waits until animation is on again.
    animation->SetDuration(1000);
    animation->SetValue(0.9f);
    EXPECT_EQ(target.GetValue(), 0.9f);
    animation->Enable(true);
    animation->SetValue(0.1f);
    TickAfter(500.0);
    // Halfway through 1000 ms: 0.9 + (0.1 - 0.9) × 500 / 1000 = 0.5.
    EXPECT_FLOAT_EQ(target.GetValue(), 0.5f);
    TickAfter(500.0);
    EXPECT_FLOAT_EQ(target.GetValue(), 0.1f);
}

TEST_F(CaptureParamAnimationTest, GestureReachesTheTargetAndEndsWithTheGlide)
{
    animation->BeginCapture();
    EXPECT_TRUE(target.IsCapturing());
    animation->SetValue(0.7f);
    // The animation's gesture ends at once, but the target's gesture is held until the glide
    // finishes.
    animation->EndCapture();
    EXPECT_FALSE(animation->IsCapturing());
    EXPECT_TRUE(target.IsCapturing());
    TickAfter(300.0);
    EXPECT_FALSE(target.IsCapturing());
}

TEST_F(CaptureParamAnimationTest, DisconnectLeavesTheFormerTargetAlone)
{
    animation->BeginCapture();
    // Disconnect ends the target's gesture. After it, neither side follows the other, though the
    // info still shows the old name.
    animation->Disconnect();
    EXPECT_FALSE(target.IsCapturing());
    animation->SetValue(0.9f);
    TickAfter(300.0);
    EXPECT_EQ(animation->GetValue(), 0.9f);
    EXPECT_EQ(target.GetValue(), 0.2f);
    target.SetValue(0.3f);
    EXPECT_EQ(animation->GetValue(), 0.9f);
    EXPECT_STREQ(animation->GetInfo().GetName(), "Depth");
}

TEST_F(CaptureParamAnimationTest, ConnectingAnotherTargetFollowsOnlyThatOne)
{
    CCaptureParam other;
    SetUpParam(other, 0.0f, 10.0f, 7.0f);
    // From here the animation follows the new target's value and range, and the old target's
    // changes no longer arrive.
    animation->Connect(other);
    EXPECT_EQ(animation->GetValue(), 7.0f);
    EXPECT_EQ(animation->GetInfo().GetMax(), 10.0f);
    target.SetValue(0.4f);
    EXPECT_EQ(animation->GetValue(), 7.0f);
    animation->SetValue(9.0f);
    TickAfter(300.0);
    EXPECT_EQ(other.GetValue(), 9.0f);
    EXPECT_EQ(target.GetValue(), 0.4f);
    // The target must outlive the connection.
    animation->Disconnect();
}

TEST_F(CaptureParamAnimationTest, PauseAndRefreshTimeActOnTheGlide)
{
    const int adds = timer.Adds();
    animation->SetRefreshTime(20);
    EXPECT_EQ(animation->GetRefreshTime(), 20);
    // A new refresh time registers the timer once more.
    EXPECT_EQ(timer.Adds(), adds + 1);

    animation->Pause(true);
    animation->SetValue(0.6f);
    // While paused the glide writes nothing, even over 300 ms.
    TickAfter(300.0);
    EXPECT_EQ(target.GetValue(), 0.2f);
    animation->Pause(false);
    TickAfter(300.0);
    EXPECT_EQ(target.GetValue(), 0.6f);
}

TEST(CaptureParamAnimationUnconnectedTest, ClampsEverythingToZero)
{
    CFakeTimerProvider timer;
    CCaptureParamAnimation animation(&timer);
    // With no target the range is 0..0, so any value clamps to 0.
    animation.SetValue(0.5f);
    EXPECT_EQ(animation.GetValue(), 0.0f);
    EXPECT_EQ(animation.GetInfo().GetMax(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::Objects
