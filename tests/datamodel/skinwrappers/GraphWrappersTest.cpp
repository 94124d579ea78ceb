/*
 * Tests ExposeGraph on XY curves graphics, on a single-curve graph and on a grid. Settings such as
 * positions count, graph style and anti-aliasing are exposed as writable parameters. The extra
 * pixels are exposed read-only and follow the zoom of the axes. The CXYGraph fixture connects a
 * 100 × 40 pixel viewer to two curves on 0..1 before anything is exposed.
 */
#include "datamodel/skinwrappers/GraphWrappers.h"

#include "datamodel/capture/CaptureCurve.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::CEventCounter;
using Objects::CCaptureCurve;
using Objects::CParamInfo;
using Testing::CDescriptionCase;
using Testing::CSkin;

// A float axis on 0..1 used for every curve and grid here.
CParamInfo Axis()
{
    return CParamInfo(Objects::kParamTypeFloat, "axis", "", "", nullptr, 0, 1, 0);
}

// An XY curves graph of 100 x 40 pixels over two curves on 0..1.
struct CXYGraph
{
    CXYGraph()
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
        {
            curve->SetXInfo(Axis());
            curve->SetYInfo(Axis());
        }
        // The viewers are connected explicitly to the same curves the widget was built with.
        widget.GetXViewer().Connect(xCurve);
        widget.GetYViewer().Connect(yCurve);
        graphics().SetSize(Core::C2DSize(100, 40));
    }
    GUIWidgets::CXYCurvesGraphics& graphics() { return widget.GetCurvesGraphics(); }
    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    GUIWidgets::CXYCurvesViewer widget{xCurve, yCurve};
};

TEST(GraphWrappersTest, AnXYGraphExposesItsSettingsAndItsExtraPixels)
{
    CXYGraph graph;
    graph.graphics().SetPositionsCount(64);
    graph.graphics().SetGraphStyle(GUIWidgets::CXYCurvesGraphics::kCurve);
    CSkin skin;
    skin.Ask({"xy.*"});
    CPropertyExposer exposer(skin.model, "xy");
    ASSERT_TRUE(ExposeGraph(exposer, graph.graphics()));
    // The last two fields of each row are a sample value and the text it converts to, such as 0
    // shown as "Dots" for the style.
    const CDescriptionCase cases[] = {
        {"xy.positions_count", nullptr, 0, 2147483648.0f, 64, 1, 64, "64.00"},
        {"xy.graph_style", nullptr, 0, 1, 1, 1, 0, "Dots"},
        {"xy.anti_alias", nullptr, 0, 1, 0, 0, 1, "On"},
        {"xy.y_extra_pixels", nullptr, 0, 2147483648.0f, 0, 1, 0, "0.00"},
        {"xy.x_extra_pixels", nullptr, 0, 2147483648.0f, 0, 1, 0, "0.00"},
    };
    for (const CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);
    // Extra pixels are read-only: no writable parameter exists under that identifier.
    EXPECT_EQ(skin.Param("xy.x_extra_pixels"), nullptr);

    // Settings notify on every write; the graph is told each time.
    auto* style = skin.Param("xy.graph_style");
    CEventCounter styleChanged(style->GetValueChangedEvent());
    // The style's 0.7 write and the 0.0 write both notify, and 0.0 selects kDots.
    style->SetValue(0.7f);
    style->SetValue(0.0f);
    EXPECT_EQ(graph.graphics().GetGraphStyle(), GUIWidgets::CXYCurvesGraphics::kDots);
    EXPECT_EQ(styleChanged.Count(), 2);
    // Any nonzero write, here 0.5, turns anti-aliasing on.
    skin.Param("xy.anti_alias")->SetValue(0.5f);
    EXPECT_TRUE(graph.graphics().GetAntiAlias());
    // 3e9 does not fit an int, so the positions count saturates at 2147483647.
    skin.Param("xy.positions_count")->SetValue(3e9f);
    EXPECT_EQ(graph.graphics().GetPositionsCount(), 2147483647);

    // The extra pixels follow the zoom of the curves' axes.
    auto* extra = skin.ConstParam("xy.x_extra_pixels");
    CEventCounter extraChanged(extra->GetValueChangedEvent());
    // At zoom 2 the 100 pixel wide graph has 100 extra pixels, one graph width beyond what is
    // shown.
    graph.widget.GetXViewer().GetYConfig().SetZoom(2);
    EXPECT_EQ(extra->GetValue(), 100.0f);
    EXPECT_GE(extraChanged.Count(), 1);
}

TEST(GraphWrappersTest, CurveGraphsAndGridsExposeWhatTheyHave)
{
    CCaptureCurve curve;
    curve.SetXInfo(Axis());
    curve.SetYInfo(Axis());
    Controls::CCurveViewer viewer(curve);
    GUIWidgets::CCurveGraphics curveGraph(viewer);
    curveGraph.SetSize(Core::C2DSize(50, 20));
    CParamInfo xInfo = Axis(), yInfo = Axis();
    Controls::CParamViewerConfig x(xInfo), y(yInfo);
    GUIWidgets::CGridGraphics grid(x, y);
    grid.SetSize(Core::C2DSize(60, 30));
    CSkin skin;
    skin.Ask({"c.*", "g.*"});
    // A refused identifier leaves the others.
    ASSERT_TRUE(skin.model.AddParam("c.anti_alias", new Objects::CCaptureParam(), 1, 1));
    CPropertyExposer curveExposer(skin.model, "c");
    EXPECT_FALSE(ExposeGraph(curveExposer, curveGraph));
    EXPECT_NE(skin.ConstParam("c.y_extra_pixels"), nullptr);
    EXPECT_NE(skin.ConstParam("c.x_extra_pixels"), nullptr);
    CPropertyExposer gridExposer(skin.model, "g");
    EXPECT_TRUE(ExposeGraph(gridExposer, grid));
    // A grid has no anti-alias setting to expose.
    EXPECT_FALSE(skin.Has("g.anti_alias"));

    auto* gridExtra = skin.ConstParam("g.y_extra_pixels");
    CEventCounter changed(gridExtra->GetValueChangedEvent());
    // The grid is 30 pixels high, so zoom 3 gives 60 extra pixels on Y.
    y.SetZoom(3);
    EXPECT_EQ(gridExtra->GetValue(), 60.0f);
    EXPECT_GE(changed.Count(), 1);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
