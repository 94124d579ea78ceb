/*
 * Tests the ruler that draws a parameter's value labels along an axis. Each test builds a ruler
 * widget over a parameter from Axis and sets the positions count, size, orientation, centring or
 * margin. It then draws into a recording CGraphSurface and turns the recorded calls back into
 * labels with the spot where each was drawn. Other tests check that setters redraw only on a
 * change, that the height fits the text, and that the curve rulers take their steps and zoom from
 * a capture curve's viewer.
 */
#include "widgets/graphs/Ruler.h"

#include "datamodel/capture/CaptureCurve.h"
#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/ParamSetup.h"
#include "widgets/graphs/CurveRulers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Objects::CParamInfo;
using Widgets::Testing::Axis;
using Strings = std::vector<std::string>;

// The labels are the parameter's own texts: two decimals and the (empty) unit after a space.

// Where each label was drawn: the translations summed up to each DrawText, with its text.
Strings Labels(const Testing::CGraphSurface& surface)
{
    // Translations only ever add up here and are never undone, so each label's position is the sum
    // of every Translate recorded before its DrawText.
    Strings labels;
    C2DPoint origin;
    // Index into surface.texts, advanced once per DrawText, which pairs texts with calls in
    // recording order.
    size_t text = 0;
    for (const auto& call : surface.calls)
    {
        if (call.name == "Translate")
            origin.Offset(C2DPoint(call.numbers[0], call.numbers[1]));
        else if (call.name == "DrawText")
            labels.push_back(surface.texts[text++] + " @" + std::to_string(origin.x) + "," +
                             std::to_string(origin.y));
    }
    return labels;
}

// The width of a label text as the ruler's drawer measures it.
int WidthOf(CGUIRulerGraphics& ruler, const char* text)
{
    // Measured with the drawer's own format and font, so the expected offsets follow whatever
    // width the font gives.
    return Graphics::MeasureTextExtent(text, ruler.GetLabelDrawer().GetTextFormat(), 0,
                                       ruler.GetLabelDrawer().GetFont(), nullptr)
        .width;
}

TEST(RulerTest, HorizontalLabelsAtEachStep)
{
    CParamInfo info = Axis(0, 100, 0);
    CGUIRuler widget(info);
    CGUIRulerGraphics& ruler = widget.GetRulerGraphics();
    widget.GetConfig().SetPositionsCount(5);
    // Width 201 with 5 positions gives steps of (201 - 1) / 4 = 50 pixels and 100 / 4 = 25 in
    // value.
    ruler.SetSize(C2DSize(201, 20));
    ruler.SetCentered(false);
    Testing::CGraphSurface surface;
    ruler.Draw(surface, nullptr);
    // The double space is the label's trailing space followed by the " @" that Labels adds.
    EXPECT_EQ(Labels(surface),
              (Strings{"0.00  @0,0", "25.00  @50,0", "50.00  @100,0", "75.00  @150,0", "100.00  @200,0"}));
    EXPECT_FALSE(widget.IsMouseSensitive());

    // Centred, each label's left edge is its tick minus half its own width.
    ruler.SetCentered(true);
    Testing::CGraphSurface centred;
    ruler.Draw(centred, nullptr);
    const Strings labels = Labels(centred);
    ASSERT_EQ(labels.size(), 5u);
    // The integer halving means a label of odd width is shifted by the rounded-down half.
    EXPECT_EQ(labels[0], "0.00  @" + std::to_string(-(WidthOf(ruler, "0.00 ") / 2)) + ",0");
    EXPECT_EQ(labels[4], "100.00  @" + std::to_string(200 - WidthOf(ruler, "100.00 ") / 2) + ",0");
}

TEST(RulerTest, LabelsWalkBothWaysFromTheDefaultInsideTheMargins)
{
    // Default in the middle of 3 positions with a margin of 10: ticks at 10, 60 and 110, the default first,
    // then upwards, then downwards.
    CParamInfo info = Axis(-1, 1, 0);
    CGUIRuler widget(info);
    CGUIRulerGraphics& ruler = widget.GetRulerGraphics();
    widget.GetConfig().SetPositionsCount(3);
    // Width 121 less the two margins of 10 leaves 100 pixels for 2 steps of 50.
    ruler.SetSize(C2DSize(121, 20));
    ruler.SetMargin(10);
    ruler.SetCentered(false);
    Testing::CGraphSurface surface;
    ruler.Draw(surface, nullptr);
    EXPECT_EQ(Labels(surface), (Strings{"0.00  @60,0", "1.00  @110,0", "-1.00  @10,0"}));
}

TEST(RulerTest, VerticalLabelsRiseFromTheBottomAgainstTheRightEdge)
{
    CParamInfo info = Axis(0, 10, 0);
    CGUIRuler widget(info);
    CGUIRulerGraphics& ruler = widget.GetRulerGraphics();
    widget.GetConfig().SetPositionsCount(3);
    ruler.SetOrientation(1);
    ruler.SetCentered(false);
    // A vertical ruler 50 wide by 101 high with 3 positions. Value 0 is drawn lowest and 10
    // highest, 50 pixels apart.
    ruler.SetSize(C2DSize(50, 101));
    Testing::CGraphSurface surface;
    ruler.Draw(surface, nullptr);
    // The last column of a 50-wide ruler. Uncentred vertical labels end there, so each starts at
    // 49 minus its own width.
    const int right = 49;
    EXPECT_EQ(Labels(surface),
              (Strings{"0.00  @" + std::to_string(right - WidthOf(ruler, "0.00 ")) + ",101",
                       "5.00  @" + std::to_string(right - WidthOf(ruler, "5.00 ")) + ",51",
                       "10.00  @" + std::to_string(right - WidthOf(ruler, "10.00 ")) + ",1"}));
}

TEST(RulerTest, ContinuousAxesLabelEveryPixelAndOnePositionNone)
{
    CParamInfo info = Axis(0, 1, 0);
    CGUIRuler widget(info);
    CGUIRulerGraphics& ruler = widget.GetRulerGraphics();
    // No positions count is set here, and a 7-pixel-high vertical ruler draws one label per pixel
    // row.
    ruler.SetSize(C2DSize(7, 40));
    ruler.SetOrientation(1);
    Testing::CGraphSurface surface;
    ruler.Draw(surface, nullptr);
    EXPECT_EQ(surface.texts.size(), 7u);

    // A single position gives no step to divide by, and no label is drawn.
    widget.GetConfig().SetPositionsCount(1);
    Testing::CGraphSurface none;
    ruler.Draw(none, nullptr);
    EXPECT_TRUE(none.texts.empty());
}

TEST(RulerTest, SettersRedrawOnChangeAndTheHeightFitsTheText)
{
    CParamInfo info = Axis(0, 1, 0);
    CGUIRuler widget(info);
    CGUIRulerGraphics& ruler = widget.GetRulerGraphics();
    ruler.SetSize(C2DSize(100, 3));
    // The log starts after SetSize, so only the setters below can add entries.
    Graphics::Testing::CEventLog log(ruler);
    ruler.SetColor(ruler.GetLabelDrawer().GetTextColor());
    ruler.SetMargin(0);
    ruler.SetCentered(true);
    ruler.SetOrientation(0);
    // Each of the four calls above repeats a value the ruler already holds, and the empty log
    // shows that none of them redraws.
    EXPECT_TRUE(log.entries.empty());
    ruler.SetColor(Graphics::CRGBColor(1, 2, 3));
    ruler.SetMargin(4);
    // Two changed values give two redraws at the unchanged 100 x 3 size.
    EXPECT_EQ(log.entries, (Strings{"redraw 100x3", "redraw 100x3"}));

    ruler.FitHeightToText();
    EXPECT_EQ(ruler.GetSize().width, 100);
    EXPECT_GT(ruler.GetSize().height, 3);
    // FitHeightToText keeps the width and copies the label drawer's height.
    EXPECT_EQ(ruler.GetSize().height, ruler.GetLabelDrawer().GetSize().height);
}

TEST(RulerTest, CurveRulersLabelTheirCurvesAxes)
{
    Objects::CCaptureCurve curve;
    curve.SetXInfo(Axis(0, 10, 0));
    curve.SetYInfo(Axis(0, 4, 0));
    CGUIXCurveRuler xRuler(curve);
    CGUIYCurveRuler yRuler(curve);
    EXPECT_EQ(xRuler.GetRulerGraphics().GetOrientation(), 0);
    EXPECT_NE(yRuler.GetRulerGraphics().GetOrientation(), 0);
    EXPECT_FALSE(xRuler.IsMouseSensitive());
    EXPECT_FALSE(yRuler.IsMouseSensitive());

    // The x ruler takes its steps from the viewer's x config, not from a ruler config.
    xRuler.GetViewer().GetXConfig().SetPositionsCount(3);
    xRuler.GetRulerGraphics().SetCentered(false);
    // Width 101 with 3 positions puts ticks at 0, 50 and 100 for the values 0, 5 and 10.
    xRuler.GetRulerGraphics().SetSize(C2DSize(101, 20));
    Testing::CGraphSurface xSurface;
    xRuler.GetGraphics()->Draw(xSurface, nullptr);
    EXPECT_EQ(Labels(xSurface), (Strings{"0.00  @0,0", "5.00  @50,0", "10.00  @100,0"}));

    // Zooming the axis moves the labels as it moves a graph's columns: the window shows 0 to 5.
    xRuler.GetViewer().GetXConfig().SetZoom(2);
    Testing::CGraphSurface zoomed;
    xRuler.GetGraphics()->Draw(zoomed, nullptr);
    // With zoom 2 a value step of 5 spans 100 pixels, so the label for 10 would fall at 200,
    // beyond the 101-pixel width, and is not drawn.
    EXPECT_EQ(Labels(zoomed), (Strings{"0.00  @0,0", "5.00  @100,0"}));

    yRuler.GetViewer().GetYConfig().SetPositionsCount(3);
    yRuler.GetRulerGraphics().SetSize(C2DSize(40, 101));
    Testing::CGraphSurface ySurface;
    yRuler.GetGraphics()->Draw(ySurface, nullptr);
    // Only the texts are compared, since the y ruler keeps its default centring and the positions
    // depend on the label widths.
    EXPECT_EQ(ySurface.texts, (Strings{"0.00 ", "2.00 ", "4.00 "}));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
