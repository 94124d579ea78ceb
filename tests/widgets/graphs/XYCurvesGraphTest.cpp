/*
 * Tests the graph that plots one curve against another: for each sample, the x curve gives the
 * horizontal place and the y curve the vertical one. CXYGraph connects two identity curves on 0..1
 * to the widget's x and y viewers, so every sample lands on the diagonal. The tests draw into a
 * recording surface and read back point lists, integer polylines or float polylines, depending on
 * the graph style and anti-aliasing. They also cover the bounds on the positions count, a
 * one-pixel graph, redraws only on a change, and extra pixels that follow the viewers' zoom.
 */
#include "widgets/graphs/XYCurvesGraph.h"

#include "datamodel/capture/CaptureCurve.h"
#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Objects::CCaptureCurve;
using Widgets::Testing::Axis;

// Two identity curves on 0..1: every sample lies on the diagonal.
struct CXYGraph
{
    explicit CXYGraph(C2DSize size)
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
        {
            curve->SetXInfo(Axis(0, 1));
            curve->SetYInfo(Axis(0, 1));
        }
        widget.GetXViewer().Connect(xCurve);
        widget.GetYViewer().Connect(yCurve);
        graphics().SetSize(size);
    }
    CXYCurvesGraphics& graphics() { return widget.GetCurvesGraphics(); }

    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    // Declared after both curves, so the widget is built from two curves that already exist.
    CXYCurvesViewer widget{xCurve, yCurve};
};

TEST(XYCurvesGraphTest, IdenticalCurvesLieOnTheDiagonal)
{
    CXYGraph graph(C2DSize(101, 51));
    // Five positions on 101 x 51 give t = 0, 0.25, 0.5, 0.75 and 1.
    graph.graphics().SetPositionsCount(5);
    Testing::CGraphSurface dots;
    graph.graphics().Draw(dots, nullptr);
    ASSERT_EQ(dots.pointLists.size(), 1u);
    EXPECT_EQ(Testing::Xs(dots.pointLists[0]), (std::vector<int>{0, 25, 50, 75, 100}));
    // Pixel y grows downwards, so t = 0 maps to 50 and t = 1 to 0. 37.5 and 12.5 truncate to 37
    // and 12.
    EXPECT_EQ(Testing::Ys(dots.pointLists[0]), (std::vector<int>{50, 37, 25, 12, 0}));
    // Draw wraps its drawing in one SaveState and RestoreState pair.
    EXPECT_EQ(dots.Calls({"SaveState", "RestoreState"}),
              (std::vector<std::string>{"SaveState", "RestoreState"}));

    graph.graphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
    graph.graphics().SetPositionsCount(2);
    Testing::CGraphSurface line;
    graph.graphics().Draw(line, nullptr);
    ASSERT_EQ(line.polylines.size(), 1u);
    // With 2 positions, the curve style draws a single polyline between the end points.
    EXPECT_EQ(Testing::Xs(line.polylines[0]), (std::vector<int>{0, 100}));

    graph.graphics().SetAntiAlias(true);
    Testing::CGraphSurface smooth;
    graph.graphics().Draw(smooth, nullptr);
    ASSERT_EQ(smooth.floatPolylines.size(), 1u);
    // Anti-aliasing switches to a float polyline, whose second point is exactly (100, 0).
    EXPECT_FLOAT_EQ(smooth.floatPolylines[0][1].x, 100.0f);
    EXPECT_FLOAT_EQ(smooth.floatPolylines[0][1].y, 0.0f);
}

TEST(XYCurvesGraphTest, TooFewPositionsDrawNothingAndTooManyAreBounded)
{
    CXYGraph graph(C2DSize(10, 10));
    for (int count : {0, 1, -3})
    {
        graph.graphics().SetPositionsCount(count);
        Testing::CGraphSurface surface;
        graph.graphics().Draw(surface, nullptr);
        EXPECT_TRUE(surface.calls.empty()) << count;
    }
    graph.graphics().SetPositionsCount(2000000000);
    // The stored count stays as given; only the samples drawn are capped.
    EXPECT_EQ(graph.graphics().GetPositionsCount(), 2000000000);
    Testing::CGraphSurface surface;
    graph.graphics().Draw(surface, nullptr);
    ASSERT_EQ(surface.pointLists.size(), 1u);
    EXPECT_EQ(static_cast<int>(surface.pointLists[0].size()), CXYCurvesGraphics::kMaxSamples);
    // The bounded samples still reach t = 1.
    EXPECT_EQ(surface.pointLists[0].back().x, 9);
}

TEST(XYCurvesGraphTest, OnePixelMapsEverythingToTheFirstColumnOrRow)
{
    CXYGraph graph(C2DSize(1, 1));
    graph.graphics().SetPositionsCount(3);
    Testing::CGraphSurface surface;
    graph.graphics().Draw(surface, nullptr);
    ASSERT_EQ(surface.pointLists.size(), 1u);
    // On a single pixel every sample maps to column and row 0.
    EXPECT_EQ(Testing::Xs(surface.pointLists[0]), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Testing::Ys(surface.pointLists[0]), (std::vector<int>{0, 0, 0}));
}

TEST(XYCurvesGraphTest, SettersRedrawOnChangeAndExtraPixelsFollowZoom)
{
    CXYGraph graph(C2DSize(100, 40));
    // Both watchers start after SetSize, so only the calls below count.
    Graphics::Testing::CEventLog log(graph.graphics());
    Widgets::Testing::CEventRecorder changed;
    changed.Watch(graph.graphics().GetChangedEvent(), "changed");
    graph.graphics().SetColor(Graphics::CRGBColor());
    graph.graphics().SetPositionsCount(1024);
    // Both calls repeat values the graphics already hold, and the empty log shows that neither
    // redraws.
    EXPECT_TRUE(log.entries.empty());
    graph.graphics().SetColor(Graphics::CRGBColor(1, 0, 0));
    EXPECT_EQ(log.entries, std::vector<std::string>{"redraw 100x40"});

    EXPECT_FLOAT_EQ(graph.graphics().GetXExtraPixels(), 0.0f);
    graph.widget.GetXViewer().GetYConfig().SetZoom(2);
    // The x coordinate comes from the x curve's values, so zooming that viewer's y config by 2
    // adds 100 x (2 - 1) extra pixels across.
    EXPECT_FLOAT_EQ(graph.graphics().GetXExtraPixels(), 100.0f);
    graph.widget.GetYViewer().GetYConfig().SetZoom(3);
    // Zoom 3 on the 40-pixel height adds 40 x (3 - 1) = 80.
    EXPECT_FLOAT_EQ(graph.graphics().GetYExtraPixels(), 80.0f);
    // The count covers every call since Watch, the colour change included, against the single
    // redraw logged.
    EXPECT_EQ(changed.Log().size(), 2u);
    EXPECT_FALSE(graph.widget.IsMouseSensitive());
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
