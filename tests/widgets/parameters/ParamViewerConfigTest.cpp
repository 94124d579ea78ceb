/*
 * Checks the axis that maps a parameter description's values to 0..1 positions and back. The
 * mapping takes in step counts, reverse, zoom and offset, a logarithmic scale and response curves.
 * MakeInfo builds a description of a given type and range. CParamViewerConfig follows that
 * description, takes on its range and natural step count, and fires changed events when the
 * description or any setting changes. Table tests drive ValueToPosition and PositionToValue
 * through many set-ups. Other tests check effective and visible position counts, the event order
 * of the setters, non-finite input, recaching after description changes, and that a reconnected or
 * destroyed axis leaves no listener behind.
 */
#include "widgets/parameters/ParamViewerConfig.h"

#include "datamodel/links/ValueCurve.h"
#include "tests/widgets/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CParamInfo;
using Objects::kParamTypeBool;
using Objects::kParamTypeFloat;
using Objects::kParamTypeInt;
using Objects::kParamTypeIntLike;
using Widgets::Testing::CEventRecorder;
using Log = std::vector<std::string>;

CParamInfo MakeInfo(int type, float min, float max, float defaultValue = 0.0f)
{
    // Only the type, range and default vary; the other arguments stay fixed.
    return CParamInfo(type, "p", "", "", nullptr, min, max, defaultValue);
}

// One axis set-up and one mapping through it.
struct MapCase
{
    const char* what;
    int type;
    float min;
    float max;
    int positions; // 0: the description's own count
    bool log;
    bool reverse;
    float zoom;
    float offset;
    bool toPosition; // ValueToPosition, else PositionToValue
    // Passed to ValueToPosition only; PositionToValue cases ignore it.
    bool clamp;
    float input;
    float expected;
};

TEST(ParamViewerConfigTest, MapsValuesAndPositions)
{
    // Integer -10..10 with 9 positions has steps of 2.5, so 0.375 lands on step 3: -10 + 3 * 2.5 =
    // -2.5, which rounds away from zero to -3. Three positions on 0..10 allow 0, 5 and 10, so
    // integer 7 snaps to 5, at position 0.5.
    const MapCase cases[] = {
        {"float linear", kParamTypeFloat, 0, 10, 0, false, false, 1, 0, true, true, 2.5f, 0.25f},
        {"float linear back", kParamTypeFloat, 0, 10, 0, false, false, 1, 0, false, false, 0.25f, 2.5f},
        {"integer quantised", kParamTypeInt, 0, 10, 0, false, false, 1, 0, false, false, 0.52f, 5.0f},
        {"integer halves away from zero", kParamTypeInt, -10, 10, 9, false, false, 1, 0, false, false, 0.375f,
         -3.0f},
        {"integer value quantised", kParamTypeInt, 0, 10, 3, false, false, 1, 0, true, true, 7.0f, 0.5f},
        {"boolean low", kParamTypeBool, 0, 1, 0, false, false, 1, 0, false, false, 0.4f, 0.0f},
        {"boolean high", kParamTypeBool, 0, 1, 0, false, false, 1, 0, false, false, 0.6f, 1.0f},
        // Ranges that do not start at 0 snap to whichever end is nearer.
        {"boolean 2..4 at 0", kParamTypeBool, 2, 4, 0, false, false, 1, 0, false, false, 0.0f, 2.0f},
        {"boolean 2..4 at 1", kParamTypeBool, 2, 4, 0, false, false, 1, 0, false, false, 1.0f, 4.0f},
        {"boolean -4..-2 at 1", kParamTypeBool, -4, -2, 0, false, false, 1, 0, false, false, 1.0f, -2.0f},
        {"boolean -4..-2 at 0", kParamTypeBool, -4, -2, 0, false, false, 1, 0, false, false, 0.0f, -4.0f},
        {"two-valued 10..20 low", kParamTypeIntLike, 10, 20, -1, false, false, 1, 0, false, false, 0.45f,
         10.0f},
        {"two-valued 10..20 high", kParamTypeIntLike, 10, 20, -1, false, false, 1, 0, false, false, 0.55f,
         20.0f},
        {"reverse maximum", kParamTypeFloat, 0, 10, 0, false, true, 1, 0, true, true, 10.0f, 0.0f},
        {"reverse back", kParamTypeFloat, 0, 10, 0, false, true, 1, 0, false, false, 0.3f, 7.0f},
        {"zoomed middle", kParamTypeFloat, 0, 1, 0, false, false, 2, 0.5f, true, true, 0.5f, 0.5f},
        {"zoomed below window", kParamTypeFloat, 0, 1, 0, false, false, 2, 0.5f, true, false, 0.0f, -0.5f},
        {"zoomed below window clamped", kParamTypeFloat, 0, 1, 0, false, false, 2, 0.5f, true, true, 0.0f,
         0.0f},
        {"zoomed back", kParamTypeFloat, 0, 1, 0, false, false, 2, 0.5f, false, false, 0.0f, 0.25f},
        {"zoom at the top", kParamTypeFloat, 0, 1, 0, false, false, 4, 1.0f, false, false, 0.0f, 0.75f},
        {"log", kParamTypeFloat, 20, 20000, 0, true, false, 1, 0, true, true, 2000.0f, 2.0f / 3.0f},
        {"log back", kParamTypeFloat, 20, 20000, 0, true, false, 1, 0, false, false, 0.5f, 632.455532f},
        {"log value 0 clamps", kParamTypeFloat, 20, 20000, 0, true, false, 1, 0, true, true, 0.0f, 0.0f},
        {"log negative value clamps", kParamTypeFloat, 20, 20000, 0, true, false, 1, 0, true, true, -5.0f,
         0.0f},
        // A logarithmic scale needs positive ends; other ranges map linearly.
        {"log minimum 0", kParamTypeFloat, 0, 100, 0, true, false, 1, 0, true, true, 50.0f, 0.5f},
        {"log minimum 0 back", kParamTypeFloat, 0, 100, 0, true, false, 1, 0, false, false, 0.25f, 25.0f},
        {"log signs differ", kParamTypeFloat, -10, 10, 0, true, false, 1, 0, true, true, 0.0f, 0.5f},
        {"log signs differ back", kParamTypeFloat, -10, 10, 0, true, false, 1, 0, false, false, 0.75f, 5.0f},
        {"log both negative", kParamTypeFloat, -100, -1, 0, true, false, 1, 0, false, false, 1.0f, -1.0f},
        {"log maximum negative", kParamTypeFloat, 10, -10, 0, true, false, 1, 0, true, true, 0.0f, 0.5f},
        {"equal ends", kParamTypeFloat, 3, 3, 0, false, false, 1, 0, true, false, 7.0f, 0.0f},
        {"one position", kParamTypeFloat, 0, 10, 1, false, false, 1, 0, false, false, 0.9f, 0.0f},
        {"one position value", kParamTypeFloat, 0, 10, 1, false, false, 1, 0, true, false, 9.0f, 0.0f},
        {"huge integer range", kParamTypeInt, -3e9f, 3e9f, 0, false, false, 1, 0, true, true, 0.0f, 0.5f},
        {"huge integer range back", kParamTypeInt, -3e9f, 3e9f, 0, false, false, 1, 0, false, false, 0.25f,
         -1.5e9f},
        {"integer beyond int saturates", kParamTypeInt, 0, 1e10f, 0, false, false, 1, 0, false, false, 1.0f,
         2147483647.0f},
    };
    // The zoom cases fit a window 1 / zoom wide that starts at offset * (1 - 1 / zoom). With zoom
    // 2 and offset 0.5 the window is 0.25..0.75, so value 0 maps unclamped to (0 - 0.25) * 2 =
    // -0.5, and position 0 maps back to 0.25.
    for (const MapCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // On the log scale 20..20000, 2000 sits at log(100) / log(1000) = 2/3, and position 0.5
        // maps to 20 * sqrt(1000), about 632.46. Values at or below 0 clamp to position 0, and a
        // range whose ends are not both positive maps linearly.
        CParamInfo info = MakeInfo(c.type, c.min, c.max);
        // Booleans snap to the nearer end: 0.6 on 0..1 gives 1, and position 0 on 2..4 gives 2.
        CParamViewerConfig config(info);
        // With one position, every value and every position maps to the start.
        if (c.positions != 0)
            config.SetPositionsCount(c.positions);
        config.SetLogScale(c.log);
        config.SetReverse(c.reverse);
        config.SetZoom(c.zoom);
        config.SetOffset(c.offset);
        // 0.25 of -3e9..3e9 comes out as -1.5e9 and, for an integer range up to 1e10, position 1
        // comes out as the largest int, 2147483647.
        const float result =
            c.toPosition ? config.ValueToPosition(c.input, c.clamp) : config.PositionToValue(c.input);
        // The tolerance is relative, 1e-5 of the expected value, plus 1e-6 so that expected zeros
        // still pass.
        EXPECT_NEAR(result, c.expected, std::fabs(c.expected) * 1e-5f + 1e-6f);
    }
}

TEST(ParamViewerConfigTest, NaturalAndRequestedPositionsCounts)
{
    struct Case
    {
        const char* what;
        int type;
        float min;
        float max;
        int request; // INT_MIN: none, the description's own count
        int expected;
    } cases[] = {
        {"integer natural", kParamTypeInt, 0, 10, INT_MIN, 11},
        {"integer above natural", kParamTypeInt, 0, 10, 100, 11},
        {"integer negative", kParamTypeInt, 0, 10, -5, 11},
        {"integer fewer", kParamTypeInt, 0, 10, 3, 3},
        {"integer zero", kParamTypeInt, 0, 10, 0, 1},
        {"integer offset range", kParamTypeInt, 5, 8, INT_MIN, 4},
        {"integer huge range saturates", kParamTypeInt, -3e9f, 3e9f, INT_MIN, INT_MAX},
        {"integer inverted range continuous", kParamTypeInt, 5, 2, INT_MIN, -1},
        {"float natural", kParamTypeFloat, 0, 1, INT_MIN, -1},
        {"float any count", kParamTypeFloat, 0, 1, 1000000, 1000000},
        {"float zero", kParamTypeFloat, 0, 1, 0, 1},
        {"float negative", kParamTypeFloat, 0, 1, -5, -1},
        {"boolean natural", kParamTypeBool, 0, 1, INT_MIN, 2},
        {"boolean above", kParamTypeBool, 3, 9, 5, 2},
        {"two-valued natural", kParamTypeIntLike, 0, 1, INT_MIN, 2},
        {"two-valued one", kParamTypeIntLike, 0, 1, 1, 1},
        {"unknown type continuous", 7, 0, 10, 5, -1},
    };
    // An integer's natural count is max - min + 1, such as 4 for 5..8. A request above that count
    // or below zero falls back to it, and a request of 0 gives 1. A float is continuous, -1,
    // unless a count of 0 or more is requested. Booleans cap at 2, and a two-valued kind accepts
    // 1. An inverted integer range or an unknown type stays continuous.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CParamInfo info = MakeInfo(c.type, c.min, c.max);
        CParamViewerConfig config(info);
        if (c.request != INT_MIN)
            config.SetPositionsCount(c.request);
        EXPECT_EQ(config.GetEffectivePositionsCount(), c.expected);
    }
}

TEST(ParamViewerConfigTest, ZoomChangesEffectiveAndVisiblePositions)
{
    struct Case
    {
        const char* what;
        int positions;
        bool zoomPositions;
        float zoom;
        int effective;
        float visible;
    } cases[] = {
        {"kept when zoomed", 5, true, 4, 5, 2.0f},
        {"grown with the zoom", 5, false, 4, 17, 5.0f},
        {"unzoomed", 5, false, 1, 5, 5.0f},
        {"continuous kept", -1, true, 4, -1, -1.0f},
        {"continuous grown stays continuous", -1, false, 4, -1, -1.0f},
        {"one position", 1, false, 3, 1, 1.0f},
        {"huge zoom saturates", 1000, false, 1e30f, INT_MAX, 1.0f},
    };
    // With zoom positions kept, 5 positions under a 4x zoom show (5 - 1) / 4 + 1 = 2 in view.
    // Without them, the count grows to (5 - 1) * 4 + 1 = 17, so 5 stay visible. Continuous stays
    // -1, and a zoom of 1e30 saturates the count at INT_MAX.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
        CParamViewerConfig config(info);
        config.SetPositionsCount(c.positions);
        config.SetZoomPositions(c.zoomPositions);
        config.SetZoom(c.zoom);
        EXPECT_EQ(config.GetEffectivePositionsCount(), c.effective);
        EXPECT_NEAR(config.GetVisiblePositions(), c.visible, 1e-5f);
    }
}

TEST(ParamViewerConfigTest, ZoomedStepsQuantiseInsideTheWindow)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
    CParamViewerConfig config(info);
    config.SetPositionsCount(5);
    config.SetZoomPositions(false);
    // With zoom positions off, the zoom multiplies the 4 intervals: (5 - 1) * 2 + 1 = 9.
    config.SetZoom(2);
    // 9 steps over the range: 0.3 lies nearest to 0.25, which the zoom shows at 0.5.
    EXPECT_FLOAT_EQ(config.ValueToPosition(0.3f, false), 0.5f);
    EXPECT_FLOAT_EQ(config.PositionToValue(0.5f), 0.25f);
}

TEST(ParamViewerConfigTest, DefaultMinAndMaxPositions)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 10, 2.0f);
    CParamViewerConfig config(info);
    // Default 2 on 0..10 is 0.2, and reversed it is 1 - 0.2 = 0.8; the min and max positions stay
    // 0 and 1 either way.
    EXPECT_FLOAT_EQ(config.GetDefaultPosition(true), 0.2f);
    EXPECT_FLOAT_EQ(config.GetMinPosition(true), 0.0f);
    EXPECT_FLOAT_EQ(config.GetMaxPosition(true), 1.0f);
    config.SetReverse(true);
    EXPECT_FLOAT_EQ(config.GetDefaultPosition(true), 0.8f);
    EXPECT_FLOAT_EQ(config.GetMinPosition(true), 0.0f);
    EXPECT_FLOAT_EQ(config.GetMaxPosition(true), 1.0f);
    config.SetZoom(2);
    // Unclamped, the maximum position under zoom 2 is 2; clamped, it is 1.
    EXPECT_FLOAT_EQ(config.GetMaxPosition(false), 2.0f);
    EXPECT_FLOAT_EQ(config.GetMaxPosition(true), 1.0f);
}

TEST(ParamViewerConfigTest, ResponseCurvesBendTheMapping)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
    CParamViewerConfig config(info);
    // The square curve maps position 0.5 to 0.5 * 0.5 = 0.25, and 0.25 back to 0.5.
    config.SetResponseCurve(Objects::kValueCurveSquare);
    EXPECT_FLOAT_EQ(config.PositionToValue(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(config.ValueToPosition(0.25f, true), 0.5f);
    // With reverse, the curve works on the reversed place.
    config.SetReverse(true);
    EXPECT_FLOAT_EQ(config.PositionToValue(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(config.PositionToValue(0.0f), 1.0f);
    config.SetReverse(false);
    // With an unknown curve number, 0.5 maps to 0.5, as on a linear axis.
    config.SetResponseCurve(99);
    EXPECT_FLOAT_EQ(config.PositionToValue(0.5f), 0.5f);
}

TEST(ParamViewerConfigTest, SettersFireTheirEventsBeforeChanged)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
    CParamViewerConfig config(info);
    CEventRecorder events;
    events.Watch(config.GetReverseChangedEvent(), "reverse");
    events.Watch(config.GetZoomChangedEvent(), "zoom");
    events.Watch(config.GetOffsetChangedEvent(), "offset");
    events.Watch(config.GetParamInfoChangedEvent(), "info");
    events.Watch(config.GetChangedEvent(), "changed");

    // Reverse, zoom, offset, log scale, zoom positions and positions count fire nothing when set
    // to the value they already hold. A zoom below 1 stores 1, yet fires every time. The response
    // curve and mapping functions fire on every call, and ApplyPositionsCount stores its count
    // silently. Non-finite offsets are refused. Replacing the description fires changed before the
    // info event.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        Log expected;
    } steps[] = {
        {"reverse on", [&] { config.SetReverse(true); }, {"reverse", "changed"}},
        {"reverse again", [&] { config.SetReverse(true); }, {}},
        {"zoom 2", [&] { config.SetZoom(2); }, {"zoom", "changed"}},
        {"zoom 2 again", [&] { config.SetZoom(2); }, {}},
        {"zoom below 1 stores 1", [&] { config.SetZoom(0.5f); }, {"zoom", "changed"}},
        {"zoom below 1 at 1 still fires", [&] { config.SetZoom(0.5f); }, {"zoom", "changed"}},
        {"zoom 1 at 1", [&] { config.SetZoom(1); }, {}},
        {"offset", [&] { config.SetOffset(0.25f); }, {"offset", "changed"}},
        {"offset again", [&] { config.SetOffset(0.25f); }, {}},
        {"offset NaN refused", [&] { config.SetOffset(NAN); }, {}},
        {"offset infinite refused", [&] { config.SetOffset(INFINITY); }, {}},
        {"log on", [&] { config.SetLogScale(true); }, {"changed"}},
        {"log again", [&] { config.SetLogScale(true); }, {}},
        {"zoom positions off", [&] { config.SetZoomPositions(false); }, {"changed"}},
        {"zoom positions again", [&] { config.SetZoomPositions(false); }, {}},
        {"positions", [&] { config.SetPositionsCount(5); }, {"changed"}},
        {"positions again", [&] { config.SetPositionsCount(5); }, {}},
        {"positions stored without event", [&] { config.ApplyPositionsCount(7); }, {}},
        {"response curve always", [&] { config.SetResponseCurve(6); }, {"changed"}},
        {"mapping functions always",
         [&]
         {
             const Math::IFunction* direct;
             const Math::IFunction* inverse;
             Objects::GetValueCurveFunctions(Objects::kValueCurveLinear, direct, inverse);
             config.SetMappingFunctions(direct, inverse);
         },
         {"changed"}},
        {"description changed", [&] { info.SetMax(2); }, {"changed"}},
        {"description replaced", [&] { config.SetParamInfo(info); }, {"changed", "info"}},
    };
    for (Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        events.Clear();
        step.run();
        EXPECT_EQ(events.Log(), step.expected);
    }
    // The refused offsets left 0.25 in place, and the silent ApplyPositionsCount(7) still took
    // effect.
    EXPECT_EQ(config.GetZoom(), 1.0f);
    EXPECT_EQ(config.GetOffset(), 0.25f);
    EXPECT_EQ(config.GetEffectivePositionsCount(), 7);
}

TEST(ParamViewerConfigTest, InfiniteZoomKeepsPositionsFinite)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
    CParamViewerConfig config(info);
    // An infinite zoom is stored as some finite value, and a NaN zoom is stored as 1.
    config.SetZoom(INFINITY);
    EXPECT_TRUE(std::isfinite(config.GetZoom()));
    EXPECT_FALSE(std::isnan(config.ValueToPosition(0.5f, false)));
    EXPECT_FALSE(std::isnan(config.PositionToValue(0.5f)));
    config.SetZoom(NAN);
    EXPECT_EQ(config.GetZoom(), 1.0f);
}

TEST(ParamViewerConfigTest, ClampedPositionsStayInsideZeroToOne)
{
    CParamInfo info = MakeInfo(kParamTypeFloat, 0, 1);
    CParamViewerConfig config(info);
    // Even NaN, infinite and huge values clamp into 0..1.
    for (float value : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f})
    {
        const float p = config.ValueToPosition(value, true);
        EXPECT_GE(p, 0.0f) << value;
        EXPECT_LE(p, 1.0f) << value;
    }
}

TEST(ParamViewerConfigTest, DescriptionChangesRecacheRangeAndCount)
{
    CParamInfo floatInfo = MakeInfo(kParamTypeFloat, 0, 10);
    CParamViewerConfig floatAxis(floatInfo);
    // The axis picks up the new range on its own: 5 of 0..20 is 0.25.
    floatInfo.SetMax(20);
    EXPECT_FLOAT_EQ(floatAxis.ValueToPosition(5, true), 0.25f);
    EXPECT_EQ(floatAxis.GetEffectivePositionsCount(), -1);

    CParamInfo intInfo = MakeInfo(kParamTypeInt, 0, 10);
    CParamViewerConfig intAxis(intInfo);
    ASSERT_EQ(intAxis.GetEffectivePositionsCount(), 11);
    // A smaller integer range cuts the count to its natural 5. A larger range keeps 5 until
    // UpdatePositionsCount recomputes it as 100 - 0 + 1 = 101.
    intInfo.SetMax(4);
    EXPECT_EQ(intAxis.GetEffectivePositionsCount(), 5);
    // A larger range keeps the count the axis had.
    intInfo.SetMax(100);
    EXPECT_EQ(intAxis.GetEffectivePositionsCount(), 5);
    intAxis.UpdatePositionsCount();
    EXPECT_EQ(intAxis.GetEffectivePositionsCount(), 101);

    // A float axis that turns integer takes the integer's count.
    floatInfo.SetType(kParamTypeInt);
    // The 0..20 range, now integer, gives 20 - 0 + 1 = 21.
    EXPECT_EQ(floatAxis.GetEffectivePositionsCount(), 21);
}

TEST(ParamViewerConfigTest, FollowsOnlyItsCurrentDescription)
{
    CParamInfo first = MakeInfo(kParamTypeFloat, 0, 10);
    CParamInfo second = MakeInfo(kParamTypeInt, 0, 4);
    {
        CParamViewerConfig config(first);
        // After SetParamInfo, only changes to the second description reach the axis.
        config.SetParamInfo(second);
        EXPECT_EQ(config.GetParamInfo(), &second);
        EXPECT_EQ(config.GetEffectivePositionsCount(), 5);
        CEventRecorder events;
        events.Watch(config.GetChangedEvent(), "changed");
        first.SetMax(3);
        EXPECT_TRUE(events.Log().empty());
        second.SetMax(2);
        EXPECT_EQ(events.Log(), Log{"changed"});
    }
    // The destroyed axis left no listener behind (a stale one would be a use after free).
    second.SetMax(8);
    first.SetMax(9);
}

} // namespace
} // namespace Orvik::DataModel::Controls
