/*
 * Checks CCurveViewer, which links a capture curve to its x and y axis configs. The tests cover
 * EvaluateAtPosition, which maps a normalised x position to a normalised y position through both
 * configs, and the events the viewer relays. They also cover capture state and moving to another
 * curve with Connect. MakeCurve gives x any parameter type and y a float axis, and each case then
 * sets the x positions count and the y log scale and zoom. Events are read through CEventRecorder,
 * and listener counts through TCountedEvents.
 */
#include "widgets/graphs/CurveViewer.h"

#include "datamodel/capture/CaptureCurve.h"
#include "math/functions/ConstantFunction.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CCaptureCurve;
using Objects::kParamTypeFloat;
using Objects::kParamTypeInt;
using Widgets::Testing::AxisOfType;
using Widgets::Testing::CEventRecorder;
using Log = std::vector<std::string>;

using Constant = Math::CConstantFunction;

void MakeCurve(CCaptureCurve& curve, int xType, float xMin, float xMax, float yMin, float yMax)
{
    curve.SetXInfo(AxisOfType(xType, xMin, xMax));
    curve.SetYInfo(AxisOfType(kParamTypeFloat, yMin, yMax));
}

TEST(CurveViewerTest, MapsAnXPositionToAYPosition)
{
    struct Case
    {
        const char* what;
        int xType;
        float xMin, xMax, yMin, yMax;
        float constant; // the curve's value everywhere; NaN: the identity y = x
        int xPositions; // 0: the description's own count
        bool yLog;
        float yZoom;
        // Whether the result is held to 0..1; the zoomed case gives 2 unclamped and 1 clamped.
        bool clamp;
        float x;
        float expected;
    } cases[] = {
        {"identity", kParamTypeFloat, 0, 1, 0, 1, NAN, 0, false, 1, true, 0.3f, 0.3f},
        {"scaled axes", kParamTypeFloat, 0, 10, 0, 20, NAN, 0, false, 1, true, 0.25f, 0.125f},
        {"offset axes", kParamTypeFloat, -1, 1, 0, 4, NAN, 0, false, 1, true, 0.75f, 0.125f},
        {"continuous x distinct", kParamTypeFloat, 0, 1, 0, 1, NAN, 0, false, 1, true, 0.51f, 0.51f},
        {"stepped x snaps", kParamTypeFloat, 0, 1, 0, 1, NAN, 5, false, 1, true, 0.3f, 0.25f},
        {"stepped x snaps neighbour", kParamTypeFloat, 0, 1, 0, 1, NAN, 5, false, 1, true, 0.2f, 0.25f},
        {"integer x", kParamTypeInt, 0, 4, 0, 4, NAN, 0, false, 1, true, 0.6f, 0.5f},
        {"zoomed y unclamped", kParamTypeFloat, 0, 1, 0, 1, 1, 0, false, 2, false, 0.5f, 2.0f},
        {"zoomed y clamped", kParamTypeFloat, 0, 1, 0, 1, 1, 0, false, 2, true, 0.5f, 1.0f},
        {"below y unclamped", kParamTypeFloat, 0, 1, 0, 1, -1, 0, false, 1, false, 0.5f, -1.0f},
        {"log y", kParamTypeFloat, 0, 1, 10, 1000, 100, 0, true, 1, true, 0.7f, 0.5f},
    };
    // Scaled case: x 0.25 of 0..10 is 2.5, which is 0.125 of the y range 0..20. Integer case: x
    // 0.6 of 0..4 is 2.4, which snaps to 2, giving 2/4 = 0.5. Log case: 100 is halfway between 10
    // and 1000 on a log scale, giving 0.5. With five steps, both 0.2 and 0.3 snap to the step at
    // 0.25.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCaptureCurve curve;
        MakeCurve(curve, c.xType, c.xMin, c.xMax, c.yMin, c.yMax);
        if (!std::isnan(c.constant))
            curve.SetValue(Constant(c.constant));
        CCurveViewer viewer(curve);
        if (c.xPositions != 0)
            viewer.GetXConfig().SetPositionsCount(c.xPositions);
        viewer.GetYConfig().SetLogScale(c.yLog);
        viewer.GetYConfig().SetZoom(c.yZoom);
        // A tolerance of 1e-5 absorbs float rounding in the log and scaling steps.
        EXPECT_NEAR(viewer.EvaluateAtPosition(c.clamp, c.x), c.expected, 1e-5f);
    }
}

TEST(CurveViewerTest, EventsOfAxesOrientationAndCurve)
{
    CCaptureCurve curve;
    MakeCurve(curve, kParamTypeFloat, 0, 1, 0, 1);
    CCurveViewer viewer(curve);
    CEventRecorder events;
    events.Watch(viewer.GetZoomChangedEvent(), "zoom");
    events.Watch(viewer.GetConfigChangedEvent(), "config");
    events.Watch(viewer.GetChangedEvent(), "changed");
    events.Watch(viewer.GetBeginCaptureEvent(), "begin");
    events.Watch(viewer.GetEndCaptureEvent(), "end");

    struct Step
    {
        const char* what;
        std::function<void()> run;
        Log expected;
    } steps[] = {
        {"vertical", [&] { viewer.SetVertical(true); }, {"config", "changed"}},
        {"vertical again", [&] { viewer.SetVertical(true); }, {}},
        {"x zoom", [&] { viewer.GetXConfig().SetZoom(3); }, {"zoom", "config", "changed"}},
        {"y offset", [&] { viewer.GetYConfig().SetOffset(0.5f); }, {"config", "changed"}},
        {"y description", [&] { curve.SetYInfo(AxisOfType(kParamTypeFloat, 0, 2)); }, {"config", "changed"}},
        {"curve value", [&] { curve.SetValue(Constant(2)); }, {"changed"}},
        {"gesture",
         [&]
         {
             curve.BeginCapture();
             curve.EndCapture();
         },
         {"begin", "end"}},
        {"same curve again",
         [&] { viewer.Connect(curve); },
         {"config", "changed", "config", "changed", "changed"}},
    };
    for (Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        events.Clear();
        step.run();
        EXPECT_EQ(events.Log(), step.expected);
    }
    // The orientation set in the first step is still in force after all the steps.
    EXPECT_TRUE(viewer.IsVertical());
}

TEST(CurveViewerTest, CapturingIsTheCurves)
{
    CCaptureCurve curve;
    CCurveViewer viewer(curve);
    // The viewer's capture state follows the curve's BeginCapture and EndCapture.
    EXPECT_FALSE(viewer.IsCapturing());
    curve.BeginCapture();
    EXPECT_TRUE(viewer.IsCapturing());
    curve.EndCapture();
    EXPECT_FALSE(viewer.IsCapturing());
}

TEST(CurveViewerTest, ConnectFollowsOnlyTheNewCurve)
{
    // The first curve is on the heap so it can be destroyed while the viewer is still alive.
    auto first = std::make_unique<Testing::TCountedEvents<CCaptureCurve>>();
    Testing::TCountedEvents<CCaptureCurve> second;
    MakeCurve(*first, kParamTypeFloat, 0, 1, 0, 1);
    MakeCurve(second, kParamTypeInt, 0, 2, 0, 10);
    {
        CCurveViewer viewer(*first);
        // The viewer holds three listeners on its curve, and Connect moves all three to the new
        // one.
        EXPECT_EQ(first->ListenerCount(), 3);
        viewer.Connect(second);
        EXPECT_EQ(first->ListenerCount(), 0);
        EXPECT_EQ(second.ListenerCount(), 3);
        EXPECT_EQ(viewer.GetCurve(), static_cast<IConstCurveObject*>(&second));
        EXPECT_EQ(viewer.GetXConfig().GetParamInfo(), &second.GetXInfo());
        EXPECT_EQ(viewer.GetYConfig().GetParamInfo(), &second.GetYInfo());
        // An integer x axis on 0..2 has the three values 0, 1 and 2, so three positions.
        EXPECT_EQ(viewer.GetXConfig().GetEffectivePositionsCount(), 3);

        CEventRecorder events;
        events.Watch(viewer.GetChangedEvent(), "changed");
        first->SetValue(Constant(1));
        first->SetXInfo(AxisOfType(kParamTypeFloat, 0, 9));
        first.reset();
        // After Connect, changes to the old curve and its destruction reach the viewer no more.
        EXPECT_TRUE(events.Log().empty());
        second.SetValue(Constant(5));
        EXPECT_EQ(events.Log(), Log{"changed"});
        // The constant 5 on the y range 0..10 is 0.5.
        EXPECT_FLOAT_EQ(viewer.EvaluateAtPosition(true, 0.5f), 0.5f);

        viewer.GetXConfig().SetPositionsCount(2);
        viewer.UpdatePositionsCount();
        // Even after UpdatePositionsCount, the effective count stays 3 for this integer axis.
        EXPECT_EQ(viewer.GetXConfig().GetEffectivePositionsCount(), 3);
    }
    // When the viewer leaves scope it removes every listener from the curve.
    EXPECT_EQ(second.ListenerCount(), 0);
    // The axes left the descriptions too.
    second.SetXInfo(AxisOfType(kParamTypeFloat, 0, 3));
}

} // namespace
} // namespace Orvik::DataModel::Controls
