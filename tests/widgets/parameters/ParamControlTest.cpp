/*
 * Checks how a parameter control maps a capture parameter's value to a 0..1 position and back, and
 * how it opens and closes gestures. Configure sets a parameter's type, range and value, and
 * optionally its default. The control then follows the parameter through listeners and writes to
 * it through SetPosition, ResetToDefault and its capture calls. Event recorders log the control's
 * own events, its parameter capture mirror and the parameter itself, so the order in which the
 * three see a gesture can be compared. Later tests cover reconnecting, reverse, fine mode and the
 * read-only viewer.
 */
#include "widgets/parameters/ParamControl.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CCaptureParam;
using Objects::kParamTypeFloat;
using Objects::kParamTypeInt;
using Widgets::Testing::CEventRecorder;
using Widgets::Testing::Configure;
using Log = std::vector<std::string>;

TEST(ParamControlTest, PositionFollowsTheParameter)
{
    CCaptureParam param;
    // Value 5 on 0..10 sits at 5 / 10 = 0.5.
    Configure(param, kParamTypeFloat, 0, 10, 5);
    CParamControl control(param);
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.5f);

    CEventRecorder events;
    events.Watch(control.GetPositionChangedEvent(), "position");
    control.SetPosition(0.8f);
    EXPECT_FLOAT_EQ(param.GetValue(), 8.0f);
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.8f);
    EXPECT_EQ(events.Log(), Log{"position"});

    // A value that maps to the same position fires nothing.
    events.Clear();
    control.Refresh();
    EXPECT_TRUE(events.Log().empty());
}

TEST(ParamControlTest, SetPositionClampsToTheRange)
{
    struct Case
    {
        float position;
        float value;
    } cases[] = {{1.7f, 10}, {-3, 0}, {NAN, 10}, {INFINITY, 10}, {-INFINITY, 0}, {0.25f, 2.5f}};
    // Every position out of range, infinite or NaN lands on an end of 0..10, and NaN lands on the
    // maximum; 0.25 maps inside the range to 2.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        CCaptureParam param;
        Configure(param, kParamTypeFloat, 0, 10, 5);
        // Each case builds a fresh parameter and control, so one case's value cannot feed the
        // next.
        CParamControl control(param);
        control.SetPosition(c.position);
        EXPECT_FLOAT_EQ(param.GetValue(), c.value);
    }
}

TEST(ParamControlTest, IntegerPositionsSnapToWholeValues)
{
    CCaptureParam param;
    Configure(param, kParamTypeInt, 0, 10, 0);
    CParamControl control(param);
    // 0.52 of 0..10 is 5.2, which an integer parameter snaps to 5, so the position read back is
    // 0.5 rather than 0.52.
    control.SetPosition(0.52f);
    EXPECT_EQ(param.GetValue(), 5.0f);
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.5f);
}

TEST(ParamControlTest, ResetToDefaultOpensNoGesture)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5, 2);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(param.GetBeginCaptureEvent(), "param begin");
    // The default of 2 is written without any begin capture on the parameter.
    control.ResetToDefault();
    EXPECT_EQ(param.GetValue(), 2.0f);
    EXPECT_TRUE(events.Log().empty());
}

TEST(ParamControlTest, DisabledControlIgnoresEditsButBracketsGestures)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5, 2);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(control.GetEnableChangedEvent(), "enable");
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(param.GetBeginCaptureEvent(), "param begin");

    control.Enable(false);
    // The second call changes nothing, so only one enable event is logged.
    control.Enable(false);
    EXPECT_FALSE(control.IsEnabled());
    // Both edits are ignored while the control is disabled and the value stays 5, yet BeginCapture
    // below still reaches the parameter.
    control.SetPosition(0.9f);
    control.ResetToDefault();
    EXPECT_EQ(param.GetValue(), 5.0f);
    control.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    EXPECT_EQ(events.Log(), (Log{"enable", "begin", "param begin"}));
    control.EndCapture();
    EXPECT_FALSE(param.IsCapturing());
}

TEST(ParamControlTest, OwnGesturesPairOnTheParameter)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(control.GetEndCaptureEvent(), "end");
    events.Watch(param.GetBeginCaptureEvent(), "param begin");
    events.Watch(param.GetEndCaptureEvent(), "param end");
    events.Watch(control.GetParamCapture().GetBeginCaptureEvent(), "mirror begin");
    events.Watch(control.GetParamCapture().GetEndCaptureEvent(), "mirror end");

    // Ending before any begin and beginning a second time change nothing, so the log shows one
    // begin and one end from each of the three sources.
    control.EndCapture();
    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCapturing());
    EXPECT_TRUE(control.GetParamCapture().IsCapturing());
    control.EndCapture();
    control.EndCapture();
    EXPECT_FALSE(control.IsCapturing());
    EXPECT_FALSE(control.GetParamCapture().IsCapturing());
    // Each half runs in the same order: control, mirror, parameter.
    EXPECT_EQ(events.Log(), (Log{"begin", "mirror begin", "param begin", "end", "mirror end", "param end"}));
}

TEST(ParamControlTest, GesturesOfOthersReachOnlyTheParameterCapture)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(control.GetParamCapture().GetBeginCaptureEvent(), "mirror begin");
    events.Watch(control.GetParamCapture().GetEndCaptureEvent(), "mirror end");

    // A gesture opened on the parameter by another party shows on the mirror only; the control's
    // own capture flag and begin event stay untouched.
    param.BeginCapture();
    EXPECT_TRUE(control.GetParamCapture().IsCapturing());
    EXPECT_FALSE(control.IsCapturing());
    param.EndCapture();
    EXPECT_FALSE(control.GetParamCapture().IsCapturing());
    EXPECT_EQ(events.Log(), (Log{"mirror begin", "mirror end"}));
}

TEST(ParamControlTest, ParameterCaptureDrivenDirectly)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(control.GetParamCapture().GetBeginCaptureEvent(), "mirror begin");
    events.Watch(control.GetParamCapture().GetEndCaptureEvent(), "mirror end");
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(param.GetBeginCaptureEvent(), "param begin");

    // BeginParamCapture opens the mirror alone, and neither the control nor the parameter sees a
    // gesture.
    control.BeginParamCapture();
    EXPECT_TRUE(control.GetParamCapture().IsCapturing());
    EXPECT_FALSE(param.IsCapturing());
    EXPECT_FALSE(control.IsCapturing());
    control.EndParamCapture();
    EXPECT_FALSE(control.GetParamCapture().IsCapturing());
    EXPECT_EQ(events.Log(), (Log{"mirror begin", "mirror end"}));
}

TEST(ParamControlTest, ConnectMovesARunningGestureToTheNewParameter)
{
    CCaptureParam first;
    CCaptureParam second;
    Configure(first, kParamTypeFloat, 0, 10, 5);
    Configure(second, kParamTypeFloat, 0, 100, 25);
    CParamControl control(first);
    // The gesture is already open before recording starts, so the log holds only what Connect
    // does.
    control.BeginCapture();
    CEventRecorder events;
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(control.GetEndCaptureEvent(), "end");
    events.Watch(control.GetParamCapture().GetBeginCaptureEvent(), "mirror begin");
    events.Watch(control.GetParamCapture().GetEndCaptureEvent(), "mirror end");

    // Connect ends the gesture on the first parameter and opens it on the second. The mirror
    // reports the switch, while the control's own begin and end events stay silent and its capture
    // flag stays set.
    control.Connect(second);
    EXPECT_FALSE(first.IsCapturing());
    EXPECT_TRUE(second.IsCapturing());
    EXPECT_TRUE(control.IsCapturing());
    EXPECT_TRUE(control.GetParamCapture().IsCapturing());
    EXPECT_EQ(events.Log(), (Log{"mirror end", "mirror begin"}));
    EXPECT_EQ(control.GetParam(), &second);
    // 25 on 0..100 is 0.25.
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.25f);

    control.EndCapture();
    EXPECT_FALSE(second.IsCapturing());
    EXPECT_FALSE(control.GetParamCapture().IsCapturing());
}

TEST(ParamControlTest, ConnectFollowsOnlyTheNewParameter)
{
    // Held by pointer so it can be destroyed while the control is still alive.
    auto first = std::make_unique<Testing::TCountedEvents<CCaptureParam>>();
    Testing::TCountedEvents<CCaptureParam> second;
    Configure(*first, kParamTypeFloat, 0, 10, 5);
    Configure(second, kParamTypeInt, 0, 4, 1);
    {
        CParamControl control(*first);
        // The control registers three listeners on its parameter, and Connect moves all three.
        EXPECT_EQ(first->ListenerCount(), 3);
        control.Connect(second);
        EXPECT_EQ(first->ListenerCount(), 0);
        EXPECT_EQ(second.ListenerCount(), 3);
        // An integer on 0..4 has 5 positions, and value 1 sits at 1 / 4 = 0.25.
        EXPECT_EQ(control.GetEffectivePositionsCount(), 5);
        EXPECT_FLOAT_EQ(control.GetPosition(), 0.25f);

        CEventRecorder events;
        events.Watch(control.GetPositionChangedEvent(), "position");
        first->SetValue(9);
        // Changing the old parameter and then destroying it must reach no listener of the control.
        first.reset();
        EXPECT_TRUE(events.Log().empty());
        second.SetValue(3);
        EXPECT_EQ(events.Log(), Log{"position"});
        // 3 of 0..4 gives 3 / 4 = 0.75.
        EXPECT_FLOAT_EQ(control.GetPosition(), 0.75f);
    }
    // Destroying the control removes its listeners from the parameter.
    EXPECT_EQ(second.ListenerCount(), 0);
}

TEST(ParamControlTest, AxisChangesMoveThePosition)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 3);
    CParamControl control(param);
    CEventRecorder events;
    events.Watch(control.GetPositionChangedEvent(), "position");
    control.SetReverse(true);
    // Reverse turns 3 of 0..10, at 0.3, into 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.7f);
    EXPECT_EQ(events.Log(), Log{"position"});
    param.SetMax(20);
    // The axis follows the parameter's range: with max 20, 3 sits at 0.15, which reversed is 0.85.
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.85f);
}

TEST(ParamControlTest, FineModeMultipliesTheSteps)
{
    CCaptureParam param;
    Configure(param, kParamTypeFloat, 0, 10, 5);
    CParamControl control(param);
    // 11 positions on 0..10 make steps of 1.
    control.SetPositionsCount(11);
    CEventRecorder events;
    events.Watch(control.GetChangedEvent(), "changed");

    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // Fine mode multiplies the intervals by the ratio: (11 - 1) * 10 + 1 = 101.
    EXPECT_EQ(control.GetEffectivePositionsCount(), 101);
    EXPECT_EQ(events.Log(), Log{"changed"});

    events.Clear();
    control.SetFineMode(false);
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetEffectivePositionsCount(), 11);
    // Turning fine mode off restores the count yet logs no changed event.
    EXPECT_TRUE(events.Log().empty());

    control.SetFineRatio(0);
    // A ratio of 0 is stored as 1.
    EXPECT_EQ(control.GetFineRatio(), 1);
    control.SetFineRatio(10);
    control.SetFineMode(true);
    // A ratio changed while fine mode is on applies at once: (11 - 1) * 4 + 1 = 41.
    control.SetFineRatio(4);
    EXPECT_TRUE(control.IsFineMode());
    EXPECT_EQ(control.GetEffectivePositionsCount(), 41);
    control.SetFineMode(false);
    EXPECT_EQ(control.GetEffectivePositionsCount(), 11);
}

TEST(ParamControlTest, FineModeUndoneWhereTheAxisCannotTakeIt)
{
    struct Case
    {
        const char* what;
        int type;
        float max;
        int positions; // 0: the description's own count
        bool fineMode;
        int count;
    } cases[] = {
        {"integer capped at its own count", kParamTypeInt, 10, 0, false, 11},
        {"continuous axis keeps the flag only", kParamTypeFloat, 10, -1, true, -1},
        {"huge step count saturates", kParamTypeFloat, 10, 1000000000, false, 1000000000},
    };
    // The integer axis on 0..10 already has its natural 11 positions, so fine mode is refused. The
    // continuous axis, with count -1, keeps the flag but has no steps to multiply. A billion
    // positions times 10 would give about 1e10, beyond an int, and there the flag is refused and
    // the count is left unchanged.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCaptureParam param;
        Configure(param, c.type, 0, c.max, 5);
        CParamControl control(param);
        if (c.positions != 0)
            control.SetPositionsCount(c.positions);
        control.SetFineMode(true);
        EXPECT_EQ(control.IsFineMode(), c.fineMode);
        EXPECT_EQ(control.GetEffectivePositionsCount(), c.count);
    }
}

TEST(ParamControlTest, DefaultsOfANewControl)
{
    CCaptureParam param;
    CParamControl control(param);
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetFineRatio(), 10);
    EXPECT_EQ(control.GetPageFactor(), 5.0f);
    // GetConstParam returns the connected parameter, seen through IConstParamObject.
    EXPECT_EQ(control.GetConstParam(), static_cast<IConstParamObject*>(&param));
}

TEST(ParamViewerTest, ReadOnlyViewerFollowsAndReconnects)
{
    CCaptureParam first;
    CCaptureParam second;
    Configure(first, kParamTypeFloat, 0, 10, 2);
    Configure(second, kParamTypeFloat, -1, 1, 0.5f);
    CParamViewer viewer(first);
    // 2 on 0..10 is 0.2.
    EXPECT_FLOAT_EQ(viewer.GetPosition(), 0.2f);
    first.BeginCapture();
    // The viewer's parameter capture mirrors the gesture, while the viewer's own capture flag
    // stays clear.
    EXPECT_TRUE(viewer.GetParamCapture().IsCapturing());
    EXPECT_FALSE(viewer.IsCapturing());
    first.EndCapture();

    viewer.Connect(second);
    // 0.5 on -1..1 is (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(viewer.GetPosition(), 0.75f);
    first.SetValue(7);
    // The old parameter no longer moves the viewer.
    EXPECT_FLOAT_EQ(viewer.GetPosition(), 0.75f);
    second.SetValue(-1);
    EXPECT_FLOAT_EQ(viewer.GetPosition(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::Controls
