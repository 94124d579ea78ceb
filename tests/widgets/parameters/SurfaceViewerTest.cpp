/*
 * Checks that a surface viewer maps x and y through their axis descriptions, evaluates the
 * surface's function and maps the result back through the z axis into a level. It also checks that
 * integer axes snap their input, which events the viewer fires for axis and surface changes, and
 * that Connect moves every listener to another surface. Each test builds the same sum surface with
 * MakeSum and then overrides single axes where it needs other ranges.
 */
#include "widgets/parameters/SurfaceViewer.h"

#include "datamodel/capture/CaptureSurface.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CCaptureSurface;
using Objects::kParamTypeFloat;
using Objects::kParamTypeInt;
using Widgets::Testing::AxisOfType;
using Widgets::Testing::CEventRecorder;
using Log = std::vector<std::string>;
using Sum = Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>;

// z = x + y with x and y on 0..1 and z on 0..2.
void MakeSum(CCaptureSurface& surface)
{
    // The function is set before the axes, so a viewer built afterwards sees a complete surface.
    surface.SetValue(Sum());
    surface.SetXInfo(AxisOfType(kParamTypeFloat, 0, 1));
    surface.SetYInfo(AxisOfType(kParamTypeFloat, 0, 1));
    surface.SetZInfo(AxisOfType(kParamTypeFloat, 0, 2));
}

TEST(SurfaceViewerTest, LevelAtMapsThroughTheThreeAxes)
{
    CCaptureSurface surface;
    MakeSum(surface);
    CSurfaceViewer viewer(surface);
    // Each case maps x and y on 0..1 to z = x + y on 0..2, then z back to a level on 0..1. For
    // example, 0.5 and 0.5 give z = 1 and level 0.5. Without clamping, 2 and 2 give z = 4 and
    // level 2, and -1 and -1 give z = -2 and level -1. With clamping the results are pulled to 1
    // and 0.
    struct Case
    {
        const char* what;
        bool clamp;
        float x;
        float y;
        float level;
    } cases[] = {
        {"middle", true, 0.5f, 0.5f, 0.5f},
        {"corner", true, 1, 1, 1},
        {"origin", true, 0, 0, 0},
        {"beyond the range", false, 2, 2, 2},
        {"beyond the range clamped", true, 2, 2, 1},
        {"below the range", false, -1, -1, -1},
        {"below the range clamped", true, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        // Names the failing case in the test output, since all cases share one loop.
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(viewer.LevelAt(c.clamp, c.x, c.y), c.level);
    }
}

TEST(SurfaceViewerTest, IntegerAxisQuantisesBeforeEvaluating)
{
    CCaptureSurface surface;
    MakeSum(surface);
    surface.SetXInfo(AxisOfType(kParamTypeInt, 0, 4));
    surface.SetZInfo(AxisOfType(kParamTypeFloat, 0, 5));
    CSurfaceViewer viewer(surface);
    // An integer axis from 0 to 4 has the five positions 0, 1, 2, 3 and 4.
    EXPECT_EQ(viewer.GetXConfig().GetEffectivePositionsCount(), 5);
    // 0.3 of 0..4 is the step at 1; 0.4 that at 2.
    EXPECT_FLOAT_EQ(viewer.LevelAt(true, 0.3f, 0), 0.2f);
    // With y at 0, z equals the snapped x, and the level is z over the 0..5 range: 1 / 5 = 0.2 and
    // 2 / 5 = 0.4.
    EXPECT_FLOAT_EQ(viewer.LevelAt(true, 0.4f, 0), 0.4f);
    // A negative count leaves the effective count of an integer axis at its five positions.
    viewer.GetXConfig().SetPositionsCount(-1);
    EXPECT_EQ(viewer.GetXConfig().GetEffectivePositionsCount(), 5);
    viewer.GetXConfig().SetPositionsCount(2);
    // Even an explicit count of 2 followed by an update keeps five positions, so the count follows
    // the integer range.
    viewer.UpdatePositionsCount();
    EXPECT_EQ(viewer.GetXConfig().GetEffectivePositionsCount(), 5);
}

TEST(SurfaceViewerTest, EventsOfAxesAndSurface)
{
    CCaptureSurface surface;
    MakeSum(surface);
    CSurfaceViewer viewer(surface);
    CEventRecorder events;
    events.Watch(viewer.GetZoomChangedEvent(), "zoom");
    events.Watch(viewer.GetAxisChangedEvent(), "axis");
    events.Watch(viewer.GetChangedEvent(), "changed");
    events.Watch(viewer.GetBeginCaptureEvent(), "begin");
    events.Watch(viewer.GetEndCaptureEvent(), "end");

    // A zoom fires three events in this order: zoom, then the generic axis change, then the
    // overall change.
    viewer.GetYConfig().SetZoom(2);
    EXPECT_EQ(events.Log(), (Log{"zoom", "axis", "changed"}));
    events.Clear();
    // Reversing is an axis change without a zoom, so no zoom event fires.
    viewer.GetZConfig().SetReverse(true);
    EXPECT_EQ(events.Log(), (Log{"axis", "changed"}));
    events.Clear();
    // Replacing the function touches no axis, so only the change event fires.
    surface.SetValue(Sum());
    EXPECT_EQ(events.Log(), Log{"changed"});
    events.Clear();
    // The surface's own gesture is forwarded as begin and end, and IsCapturing follows it.
    surface.BeginCapture();
    EXPECT_TRUE(viewer.IsCapturing());
    surface.EndCapture();
    EXPECT_FALSE(viewer.IsCapturing());
    EXPECT_EQ(events.Log(), (Log{"begin", "end"}));
    events.Clear();
    // A new z description counts as an axis change. The level below is 0.5 / 4 = 0.125, and on the
    // z axis reversed earlier it becomes 1 - 0.125 = 0.875.
    surface.SetZInfo(AxisOfType(kParamTypeFloat, 0, 4));
    EXPECT_EQ(events.Log(), (Log{"axis", "changed"}));
    // Level 0.5 of 0..4 on the reversed z axis.
    EXPECT_FLOAT_EQ(viewer.LevelAt(true, 0.5f, 0.0f), 0.875f);
}

TEST(SurfaceViewerTest, ConnectMovesToTheOtherSurface)
{
    // These surfaces count their listeners, so the test can see where the viewer is attached.
    Testing::TCountedEvents<CCaptureSurface> first;
    Testing::TCountedEvents<CCaptureSurface> second;
    MakeSum(first);
    MakeSum(second);
    second.SetZInfo(AxisOfType(kParamTypeFloat, 0, 4));
    {
        CSurfaceViewer viewer(first);
        // The viewer keeps three listeners on the surface it shows.
        EXPECT_EQ(first.ListenerCount(), 3);
        CEventRecorder events;
        events.Watch(viewer.GetAxisChangedEvent(), "axis");
        events.Watch(viewer.GetChangedEvent(), "changed");

        viewer.Connect(second);
        // Re-pointing fires three axis-and-change pairs.
        EXPECT_EQ(events.Log(), (Log{"axis", "changed", "axis", "changed", "axis", "changed"}));
        EXPECT_EQ(first.ListenerCount(), 0);
        EXPECT_EQ(second.ListenerCount(), 3);
        EXPECT_EQ(viewer.GetSurface(), static_cast<IConstSurfaceObject*>(&second));
        EXPECT_EQ(viewer.GetZConfig().GetParamInfo(), &second.GetZInfo());
        // The second surface's z range is 0..4, so x = y = 1 give z = 2 and level 2 / 4 = 0.5.
        EXPECT_FLOAT_EQ(viewer.LevelAt(true, 1, 1), 0.5f);

        events.Clear();
        // Changes on the surface the viewer has left must reach none of its events.
        first.SetValue(Sum());
        first.SetZInfo(AxisOfType(kParamTypeFloat, 0, 8));
        EXPECT_TRUE(events.Log().empty());
    }
    // Destroying the viewer removes all three of its listeners from the surface it showed last.
    EXPECT_EQ(second.ListenerCount(), 0);
    // The axes left the descriptions too.
    second.SetXInfo(AxisOfType(kParamTypeFloat, 0, 3));
}

} // namespace
} // namespace Orvik::DataModel::Controls
