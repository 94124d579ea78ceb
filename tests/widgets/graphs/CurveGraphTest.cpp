/*
 * Checks CCurveGraphics, which plots a capture curve through a CCurveViewer. The tests cover where
 * the identity's pixels land in both orientations, how the samples follow the sample rate or the x
 * steps and where they are capped, and bars measured from the y default. They also cover
 * anti-aliased float drawing, redraw and extra-pixel events, hit testing, and the CGUICurveViewer
 * wrapper. CGraph wires the curve, viewer and graphics in that order. Most tests draw onto a
 * CGraphSurface and compare its recorded polylines or calls; the first test renders real pixels.
 */
#include "widgets/graphs/CurveGraph.h"

#include "datamodel/capture/CaptureCurve.h"
#include "math/functions/ConstantFunction.h"
#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Graphics::CRGBColor;
using Objects::CCaptureCurve;
using Testing::CGraphSurface;
using Testing::Palette;
using Testing::Xs;
using Testing::Ys;
using Widgets::Testing::Axis;

const CRGBColor kCurveColour(200, 0, 0);
const CRGBColor kCurveBackground(255, 255, 255);
const Palette kCurvePalette = {{'#', kCurveColour}, {'.', kCurveBackground}};

// A curve on x 0..1 and y 0..1 (y default 0.5), the identity unless a constant is given, and its graph.
struct CGraph
{
    // NaN marks "no constant", since every ordinary float, 0 included, is a valid constant.
    explicit CGraph(C2DSize size, float constant = NAN)
    {
        curve.SetXInfo(Axis(0, 1));
        curve.SetYInfo(Axis(0, 1, 0.5f));
        if (!std::isnan(constant))
            curve.SetValue(Math::CConstantFunction(constant));
        viewer.Connect(curve);
        graphics.SetSize(size);
        graphics.SetColor(kCurveColour);
    }
    // The curve, viewer and graphics are built in this order, each from the member above it.
    CCaptureCurve curve;
    Controls::CCurveViewer viewer{curve};
    CCurveGraphics graphics{viewer};
};

TEST(CurveGraphTest, TheIdentityLiesOnTheDiagonalPixels)
{
    for (bool vertical : {false, true})
    {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        CGraph graph(C2DSize(101, 101));
        graph.viewer.SetVertical(vertical);
        const auto bitmap = Testing::Render(graph.graphics, C2DSize(101, 101), kCurveBackground);
        std::string misses;
        // On 101 pixels over 0..1, step k is the value k/100; every k from 0 to 100 must land on a
        // curve pixel.
        for (int k = 0; k <= 100; ++k)
        {
            // Horizontal: x = k at row 100 - k; vertical: the value k to the right at row k.
            const int x = k;
            const int y = vertical ? k : 100 - k;
            if (Testing::Probe(*bitmap, kCurvePalette, x, y) != '#')
                misses += std::to_string(k) + " ";
        }
        EXPECT_EQ(misses, "");
        // These two corners lie off the diagonal in each orientation, so they must stay
        // background.
        EXPECT_EQ(Testing::Probe(*bitmap, kCurvePalette, vertical ? 100 : 0, vertical ? 0 : 0), '.');
        EXPECT_EQ(Testing::Probe(*bitmap, kCurvePalette, vertical ? 0 : 100, 100), '.');
    }
}

TEST(CurveGraphTest, SamplesFollowTheRateOrTheAxisSteps)
{
    struct Case
    {
        const char* what;
        int width;
        float sampleRate;
        int xPositions;      // 0: continuous
        std::vector<int> xs; // empty: only the count and the last are checked
        // count is the number of polyline points, last is the x of the final point, and closing
        // says whether one DrawLine joins the last sample to the right edge.
        int count;
        int last;
        bool closing;
    } cases[] = {
        {"one sample per pixel", 101, 1.0f, 0, {}, 101, 100, false},
        {"every other pixel", 101, 0.5f, 0, {}, 51, 100, false},
        {"a third of the pixels", 100, 0.3f, 0, {}, 30, 97, true},
        {"five steps", 101, 1.0f, 5, {0, 25, 50, 75, 100}, 5, 100, false},
        {"one step", 101, 1.0f, 1, {}, 0, 0, false},
        {"no samples at rate 0", 101, 0.0f, 0, {}, 0, 0, false},
    };
    // Rate 1 on 101 pixels gives 101 points; rate 0.5 gives 51 points two apart, ending at 100.
    // Rate 0.3 on 100 pixels gives 30 points ending at 97. Five x steps give points at 0, 25, 50,
    // 75 and 100.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGraph graph(C2DSize(c.width, 51));
        graph.graphics.SetSampleRate(c.sampleRate);
        if (c.xPositions != 0)
            graph.viewer.GetXConfig().SetPositionsCount(c.xPositions);
        CGraphSurface surface;
        graph.graphics.Draw(surface, nullptr);
        // One step or rate 0 records no call at all, not even a clip or state save.
        if (c.count == 0)
        {
            EXPECT_TRUE(surface.calls.empty());
            continue;
        }
        ASSERT_EQ(surface.polylines.size(), 1u);
        const auto& points = surface.polylines[0];
        ASSERT_EQ(static_cast<int>(points.size()), c.count);
        EXPECT_EQ(points.front().x, 0);
        EXPECT_EQ(points.back().x, c.last);
        if (!c.xs.empty())
        {
            EXPECT_EQ(Xs(points), c.xs);
        }
        const auto lines = surface.Calls({"DrawLine"});
        // From the last sample (97, row 1) to the right edge (99, row 0), where the identity
        // reaches 1 at the top of the 51 rows.
        const std::vector<std::string> closing{"DrawLine 97,1,99,0"};
        EXPECT_EQ(lines, c.closing ? closing : std::vector<std::string>{});
    }
}

TEST(CurveGraphTest, TooManySamplesAreSpreadOverTheWholeGraph)
{
    struct Case
    {
        const char* what;
        float sampleRate;
        int xPositions;
    } cases[] = {
        {"a huge sample rate", 1e6f, 0},
        {"a huge number of steps", 1.0f, 1000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGraph graph(C2DSize(101, 51));
        graph.graphics.SetSampleRate(c.sampleRate);
        if (c.xPositions != 0)
            graph.viewer.GetXConfig().SetPositionsCount(c.xPositions);
        CGraphSurface surface;
        graph.graphics.Draw(surface, nullptr);
        ASSERT_EQ(surface.polylines.size(), 1u);
        // Both a huge rate and a huge step count stop at kMaxSamples points.
        EXPECT_EQ(static_cast<int>(surface.polylines[0].size()), CCurveGraphics::kMaxSamples);
        // The last point still reaches x 100 or 101, so the capped samples cover the whole width,
        // not just its start.
        EXPECT_GE(surface.polylines[0].back().x, 100);
        EXPECT_LE(surface.polylines[0].back().x, 101);
    }
}

TEST(CurveGraphTest, IntegerBarsStartAtTheDefaultPosition)
{
    // The constant 0.5 against the default 0.5: truncated base and rounded value differ by one pixel on an
    // even height, and meet on an odd one.
    struct Case
    {
        const char* what;
        int height;
        bool vertical;
        std::vector<std::string> calls;
    } cases[] = {
        {"height 100", 100, false, {"DrawLine 0,50,0,49", "DrawLine 10,50,10,49"}},
        {"height 101", 101, false, {"DrawPoint 0,50", "DrawPoint 10,50"}},
        {"vertical", 11, true, {"DrawPoint 5,0", "DrawPoint 5,10"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGraph graph(C2DSize(11, c.height), 0.5f);
        graph.viewer.SetVertical(c.vertical);
        // Two positions on width 11 put the bars at x 0 and 10.
        graph.viewer.GetXConfig().SetPositionsCount(2);
        graph.graphics.SetGraphStyle(CCurveGraphics::kBars);
        CGraphSurface surface;
        graph.graphics.Draw(surface, nullptr);
        // Height 100 draws each bar from base row 50 to value row 49; height 101 puts both at row
        // 50, so only a point is drawn.
        EXPECT_EQ(surface.Calls({"DrawLine", "DrawPoint"}), c.calls);
    }
}

TEST(CurveGraphTest, AntiAliasedDrawingUsesFloatPoints)
{
    CGraph graph(C2DSize(101, 101), 0.5f);
    graph.graphics.SetAntiAlias(true);
    CGraphSurface surface;
    graph.graphics.Draw(surface, nullptr);
    ASSERT_EQ(surface.floatPolylines.size(), 1u);
    // One float point per pixel; x 10 sits at y 50.0, which is 0.5 of a 101-pixel height.
    EXPECT_EQ(surface.floatPolylines[0].size(), 101u);
    EXPECT_FLOAT_EQ(surface.floatPolylines[0][10].x, 10.0f);
    EXPECT_FLOAT_EQ(surface.floatPolylines[0][10].y, 50.0f);

    // Bars shorter than a pixel are points.
    graph.graphics.SetGraphStyle(CCurveGraphics::kBars);
    // The constant 0.5 equals the y default, so every bar has zero length and is drawn as a point.
    graph.viewer.GetXConfig().SetPositionsCount(3);
    CGraphSurface bars;
    graph.graphics.Draw(bars, nullptr);
    EXPECT_EQ(bars.Calls({"DrawPointF", "DrawLineF"}),
              (std::vector<std::string>{"DrawPointF", "DrawPointF", "DrawPointF"}));
}

TEST(CurveGraphTest, SettersRedrawOnlyOnChangeAndExtraPixelsFollowZoomAndSize)
{
    CGraph graph(C2DSize(200, 50));
    Graphics::Testing::CEventLog log(graph.graphics);
    Widgets::Testing::CEventRecorder extra;
    extra.Watch(graph.graphics.GetExtraPixelsChangedEvent(), "extra");

    // These values match what the fixture already set, so no redraw is logged.
    graph.graphics.SetAntiAlias(false);
    graph.graphics.SetColor(kCurveColour);
    graph.graphics.SetSampleRate(1.0f);
    EXPECT_TRUE(log.entries.empty());
    // Each setter changes a value here, and each logs one redraw.
    graph.graphics.SetAntiAlias(true);
    graph.graphics.SetPenStyle(2);
    graph.graphics.SetGraphStyle(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 200x50", "redraw 200x50", "redraw 200x50"}));

    // Changes of the curve and of the axes redraw the whole graph.
    log.entries.clear();
    graph.curve.SetValue(Math::CConstantFunction(0.25f));
    graph.viewer.GetYConfig().SetReverse(true);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 200x50", "redraw 200x50"}));

    graph.viewer.GetXConfig().SetZoom(3);
    // Zoom 3 on a 200-wide graph gives (3 - 1) * 200 = 400 extra pixels; y keeps its zoom, so 0.
    EXPECT_FLOAT_EQ(graph.graphics.GetXExtraPixels(), 400.0f);
    EXPECT_FLOAT_EQ(graph.graphics.GetYExtraPixels(), 0.0f);
    graph.graphics.SetSize(C2DSize(100, 50));
    // Resizing alone recomputes x: (3 - 1) * 100 = 200, and fires the second event.
    EXPECT_FLOAT_EQ(graph.graphics.GetXExtraPixels(), 200.0f);
    EXPECT_EQ(extra.Log(), (std::vector<std::string>{"extra", "extra"}));
}

TEST(CurveGraphTest, HitTestNearTheLineOrInsideABar)
{
    CGraph graph(C2DSize(101, 101));
    struct Case
    {
        int x, y;
        bool curve, bars;
    } cases[] = {
        // The identity at x = 50 is at row 50, where the base is: the bar is that one row.
        {50, 48, true, false},
        {50, 50, true, true},
        {50, 51, true, false},
        {50, 52, false, false},
        {50, 47, false, false},
        // At x = 80 the line is at row 20, above the base: the bar covers rows 20 to 50.
        {80, 30, false, true},
        {80, 19, true, false},
        {80, 17, false, false},
        // At x = 10 the line is at row 90, below the base: the bar covers rows 50 to 90.
        {10, 70, false, true},
        {10, 91, true, false},
        {10, 49, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Each case is checked in both styles. The curve style hits rows within about two above
        // and one below the line; the bar style hits the rows between the base and the value.
        graph.graphics.SetGraphStyle(CCurveGraphics::kCurve);
        EXPECT_EQ(graph.graphics.HitTest(C2DPoint(c.x, c.y)), c.curve);
        graph.graphics.SetGraphStyle(CCurveGraphics::kBars);
        EXPECT_EQ(graph.graphics.HitTest(C2DPoint(c.x, c.y)), c.bars);
    }
    graph.graphics.SetSize(C2DSize(1, 101));
    // Width 1 gives no hit, even on the base row.
    EXPECT_FALSE(graph.graphics.HitTest(C2DPoint(0, 50)));
}

TEST(CurveGraphTest, TheWidgetShowsItsGraphicsAndIgnoresTheMouse)
{
    CCaptureCurve curve;
    CGUICurveViewer widget(curve);
    // The widget's GetGraphics returns its curve graphics, and setting that graphics' size sets
    // the widget's size.
    EXPECT_EQ(widget.GetGraphics(), &widget.GetCurveGraphics());
    EXPECT_FALSE(widget.IsMouseSensitive());
    widget.GetCurveGraphics().SetSize(C2DSize(30, 20));
    EXPECT_EQ(widget.GetSize().width, 30);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
