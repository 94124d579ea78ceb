/*
 * Checks CGridGraphics drawn over two axis configs. The tests cover where the step lines fall on
 * each axis, the subdivisions between them, and the origin line at the default position. They also
 * cover drawing order, hidden axes, empty sizes, the bound on subdivisions, extra pixels under
 * zoom, and the curve grid that follows its viewer's axes. CGrid gives lines, origin and
 * subdivisions distinct colours, so a rendered pixel's palette letter tells which kind of line
 * covers it. Marks turns one row or column into text such as "0o 25l".
 */
#include "widgets/graphs/Grid.h"

#include "datamodel/capture/CaptureCurve.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/EventRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
using Graphics::CRGBColor;
using Objects::CParamInfo;
using Objects::kParamTypeFloat;
using Testing::Palette;

const CRGBColor kGridLine(200, 0, 0);
const CRGBColor kOrigin(0, 0, 200);
const CRGBColor kSubdiv(0, 200, 0);
const CRGBColor kGridBackground(255, 255, 255);
const Palette kGridPalette = {{'l', kGridLine}, {'o', kOrigin}, {'s', kSubdiv}, {'.', kGridBackground}};

// A grid over two axes on 0..1 whose defaults and positions counts the test chooses.
struct CGrid
{
    CGrid(C2DSize size, int xPositions, float xDefault, int yPositions, float yDefault)
        : xInfo(kParamTypeFloat, "x", "", "", nullptr, 0, 1, xDefault),
          yInfo(kParamTypeFloat, "y", "", "", nullptr, 0, 1, yDefault)
    {
        widget.GetXConfig().SetPositionsCount(xPositions);
        widget.GetYConfig().SetPositionsCount(yPositions);
        grid().SetSize(size);
        grid().SetColor(kGridLine);
        grid().SetOriginColor(kOrigin);
        grid().SetSubdivColor(kSubdiv);
    }
    CGridGraphics& grid() { return widget.GetGrid(); }

    CParamInfo xInfo;
    CParamInfo yInfo;
    // Declared after both infos, which it is built from, because members initialise in declaration
    // order.
    CGUIGrid widget{xInfo, yInfo};
};

// The non-background pixels met along a row (or column) as "position letter" pairs.
std::string Marks(const Graphics::IBitmap& bitmap, int fixed, bool column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
    {
        const char letter = Testing::Probe(bitmap, kGridPalette, column ? fixed : i, column ? i : fixed);
        if (letter != '.')
            text += (text.empty() ? "" : " ") + std::to_string(i) + letter;
    }
    return text;
}

TEST(GridTest, VerticalLinesAtTheStepsWithSubdivisionsAndTheOriginOnTop)
{
    struct Case
    {
        const char* what;
        int positions;
        float defaultPosition;
        int subdivisions;
        const char* marks;
    } cases[] = {
        {"five steps from the minimum", 5, 0.0f, 0, "0o 25l 50l 75l 100l"},
        {"with one subdivision", 5, 0.0f, 1, "0o 12s 25l 37s 50l 62s 75l 87s 100l"},
        {"default in the middle", 3, 0.5f, 0, "0l 50o 100l"},
        {"default in the middle, subdivided", 3, 0.5f, 1, "0l 25s 50o 75s 100l"},
        // One position puts the default at position 0.
        {"one position keeps the origin", 1, 0.5f, 0, "0o"},
    };
    // Five positions on 101 pixels give lines at 0, 25, 50, 75 and 100. The default picks which of
    // them is drawn in the origin colour. One subdivision adds a line halfway between steps,
    // truncated to 12, 37 and so on.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With one y position no horizontal lines appear, and the y axis is also hidden, so rows
        // 0, 10 and 20 show only vertical lines.
        CGrid grid(C2DSize(101, 21), c.positions, c.defaultPosition, 1, 0.0f);
        grid.grid().SetXSubdivCount(c.subdivisions);
        grid.grid().SetYAxisVisible(false);
        const auto bitmap = Testing::Render(grid.grid(), C2DSize(101, 21), kGridBackground);
        EXPECT_EQ(Marks(*bitmap, 10, false, 101), c.marks);
        // Lines run the full height.
        EXPECT_EQ(Marks(*bitmap, 0, false, 101), c.marks);
        EXPECT_EQ(Marks(*bitmap, 20, false, 101), c.marks);
    }
}

TEST(GridTest, HorizontalLinesCountFromTheBottom)
{
    struct Case
    {
        const char* what;
        int positions;
        int subdivisions;
        const char* marks;
    } cases[] = {
        {"five steps", 5, 0, "0l 25l 50l 75l 100o"},
        {"subdivided", 5, 1, "0l 13s 25l 38s 50l 63s 75l 88s 100o"},
        // The y origin belongs to the stepped branch: one position draws nothing.
        {"one position", 1, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The x axis has one position and its origin at column 0, which the probe at column 10
        // does not cross.
        CGrid grid(C2DSize(21, 101), 1, 0.0f, c.positions, 0.0f);
        grid.grid().SetYSubdivCount(c.subdivisions);
        grid.grid().SetXAxisVisible(false);
        const auto bitmap = Testing::Render(grid.grid(), C2DSize(21, 101), kGridBackground);
        EXPECT_EQ(Marks(*bitmap, 10, true, 101), c.marks);
    }
}

TEST(GridTest, DrawingOrderHiddenAxesAndEmptyGrids)
{
    CGrid grid(C2DSize(101, 101), 3, 0.5f, 3, 0.5f);
    Testing::CGraphSurface surface;
    grid.grid().Draw(surface, nullptr);
    // The whole grid sits inside one SaveState and RestoreState pair. The vertical lines at 100
    // and 0 come first, then the horizontal origin at row 50 and the rows 0 and 100, and the
    // vertical origin at column 50 last.
    EXPECT_EQ(surface.Calls({"DrawLine", "SaveState", "RestoreState"}),
              (std::vector<std::string>{"SaveState", "DrawLine 100,0,100,101", "DrawLine 0,0,0,101",
                                        "DrawLine 0,50,101,50", "DrawLine 0,0,101,0",
                                        "DrawLine 0,100,101,100", "DrawLine 50,0,50,101", "RestoreState"}));

    grid.grid().SetXAxisVisible(false);
    Testing::CGraphSurface noX;
    grid.grid().Draw(noX, nullptr);
    // Hiding the x axis removes every vertical line, its origin included; the horizontal lines are
    // unchanged.
    EXPECT_EQ(noX.Calls({"DrawLine"}), (std::vector<std::string>{"DrawLine 0,50,101,50", "DrawLine 0,0,101,0",
                                                                 "DrawLine 0,100,101,100"}));

    for (C2DSize size : {C2DSize(0, 10), C2DSize(10, 0)})
    {
        grid.grid().SetSize(size);
        Testing::CGraphSurface empty;
        grid.grid().Draw(empty, nullptr);
        // A zero width or height records no call at all.
        EXPECT_TRUE(empty.calls.empty());
    }
}

TEST(GridTest, AHugeSubdivisionCountStaysBounded)
{
    CGrid grid(C2DSize(101, 101), 3, 0.0f, 3, 0.0f);
    // A huge count and a negative one are both handled; the line count stays under the bound built
    // from kMaxSubdivisions.
    grid.grid().SetXSubdivCount(2000000000);
    grid.grid().SetYSubdivCount(-5);
    Testing::CGraphSurface surface;
    grid.grid().Draw(surface, nullptr);
    EXPECT_LE(surface.Calls({"DrawLine"}).size(), 4u * (CGridGraphics::kMaxSubdivisions + 1) + 8u);
}

TEST(GridTest, ExtraPixelsFollowSizeAndZoom)
{
    CGrid grid(C2DSize(200, 100), 3, 0.0f, 3, 0.0f);
    Widgets::Testing::CEventRecorder events;
    events.Watch(grid.grid().GetExtraPixelsChangedEvent(), "extra");
    grid.widget.GetXConfig().SetZoom(3);
    grid.widget.GetYConfig().SetZoom(2);
    grid.grid().SetSize(C2DSize(100, 50));
    // The three events are one per zoom change and one for the resize.
    EXPECT_EQ(events.Log().size(), 3u);
    EXPECT_FLOAT_EQ(grid.grid().GetXExtraPixels(), 200.0f);
    // The extra pixels are (3 - 1) * 100 = 200 across and (2 - 1) * 50 = 50 down.
    EXPECT_FLOAT_EQ(grid.grid().GetYExtraPixels(), 50.0f);
    EXPECT_FALSE(grid.widget.IsMouseSensitive());
}

TEST(GridTest, TheCurveGridFollowsItsViewersAxes)
{
    Objects::CCaptureCurve curve;
    curve.SetXInfo(CParamInfo(kParamTypeFloat, "x", "", "", nullptr, 0, 1, 0));
    curve.SetYInfo(CParamInfo(kParamTypeFloat, "y", "", "", nullptr, 0, 1, 0));
    CGUICurveGridViewer widget(curve);
    widget.GetViewer().GetXConfig().SetPositionsCount(5);
    widget.GetViewer().GetYConfig().SetPositionsCount(1);
    widget.GetGrid().SetSize(C2DSize(101, 11));
    widget.GetGrid().SetColor(kGridLine);
    widget.GetGrid().SetOriginColor(kOrigin);
    const auto bitmap = Testing::Render(widget.GetGrid(), C2DSize(101, 11), kGridBackground);
    // The viewer's five x positions give five vertical lines, the one at 0 in the origin colour;
    // its single y position adds no horizontal line.
    EXPECT_EQ(Marks(*bitmap, 5, false, 101), "0o 25l 50l 75l 100l");
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
