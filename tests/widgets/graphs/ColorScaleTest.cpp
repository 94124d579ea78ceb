/*
 * Checks the colour-scale graphics owned by CGUIColorScaleViewer. The tests cover which end shows
 * the low and the high colour for each orientation and reverse flag, equal bands on a stepped
 * axis, and the draw calls and redraw events. They also cover the strip width used for a very
 * large step count. CScale builds a float parameter on 0..1 and a widget on it. Reverse and
 * positions count are set through the widget's config; size, colours and orientation are set on
 * its scale graphics. Results are read as pixels of a render or as calls recorded by
 * CGraphSurface.
 */
#include "widgets/graphs/ColorScale.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"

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
using Testing::PixelAt;

// Differs from every colour the tests expect, so a pixel left unpainted fails the checks.
const CRGBColor kScaleBackground(10, 200, 10);

struct CScale
{
    explicit CScale(C2DSize size) : info(kParamTypeFloat, "level", "", "", nullptr, 0, 1, 0)
    {
        scale().SetSize(size);
    }
    CColorScaleGraphics& scale() { return widget.GetScaleGraphics(); }

    CParamInfo info;
    // Declared after info because it is built from it, and members initialise in declaration
    // order.
    CGUIColorScaleViewer widget{info};
};

TEST(ColorScaleTest, EndsShowTheLowAndHighColours)
{
    struct Case
    {
        const char* what;
        bool vertical;
        bool reverse;
        // Pixel positions of the low and high ends in a 100x10 or 10x100 render.
        int lowX, lowY, highX, highY;
    } cases[] = {
        {"horizontal", false, false, 0, 5, 99, 5},
        {"horizontal reversed", false, true, 99, 5, 0, 5},
        {"vertical", true, false, 5, 99, 5, 0},
        {"vertical reversed", true, true, 5, 0, 5, 99},
    };
    // Low sits left (x 0) when horizontal and bottom (y 99) when vertical; reverse moves it to the
    // opposite end; the high colour takes the other end.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const C2DSize size = c.vertical ? C2DSize(10, 100) : C2DSize(100, 10);
        CScale scale(size);
        scale.scale().SetOrientation(c.vertical ? 1 : 0);
        scale.widget.GetConfig().SetReverse(c.reverse);
        const auto bitmap = Testing::Render(scale.scale(), size, kScaleBackground);
        EXPECT_EQ(PixelAt(*bitmap, c.lowX, c.lowY), "0,0,0");
        EXPECT_EQ(PixelAt(*bitmap, c.highX, c.highY), "255,255,255");
    }
}

TEST(ColorScaleTest, AStepAxisGivesEqualBands)
{
    CScale scale(C2DSize(100, 4));
    // Four positions over 100 pixels give bands 25 wide, whose middles are x 12, 37, 62 and 87.
    scale.widget.GetConfig().SetPositionsCount(4);
    scale.scale().SetLowColor(CRGBColor(0, 0, 0));
    scale.scale().SetHighColor(CRGBColor(0, 0, 255));
    const auto bitmap = Testing::Render(scale.scale(), C2DSize(100, 4), kScaleBackground);
    // Positions 0, 1/3, 2/3 and 1, a quarter of the width each: the middle of each band shows its colour
    // (the surface smooths the stretch between bands).
    Graphics::CHSVColorGradient gradient;
    gradient.SetHighColor(CRGBColor(0, 0, 255));
    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        CRGBColor expected;
        // Band 2 expects the gradient at 2/3; each channel may be off by 2.
        gradient.GetColor(static_cast<float>(band) / 3.0f, expected);
        const CRGBColor middle = Graphics::Testing::PixelOf(*bitmap, band * 25 + 12, 2);
        EXPECT_NEAR(middle.r, expected.r, 2);
        EXPECT_NEAR(middle.g, expected.g, 2);
        EXPECT_NEAR(middle.b, expected.b, 2);
    }
    // The ends are the end colours.
    EXPECT_EQ(PixelAt(*bitmap, 0, 2), "0,0,0");
    EXPECT_EQ(PixelAt(*bitmap, 99, 2), "0,0,255");
}

TEST(ColorScaleTest, OnePositionDrawsNothingAndColoursAlwaysRedraw)
{
    CScale scale(C2DSize(50, 5));
    // With one position there is nothing to spread, so only the clip to 0,0,50,5 is recorded and
    // no bitmap is stretched.
    scale.widget.GetConfig().SetPositionsCount(1);
    Testing::CGraphSurface surface;
    scale.scale().Draw(surface, nullptr);
    EXPECT_EQ(surface.Calls({"ClipToRectangle", "DrawBitmapStretched"}),
              std::vector<std::string>{"ClipToRectangle 0,0,50,5"});

    Graphics::Testing::CEventLog log(scale.scale());
    scale.scale().SetLowColor(CRGBColor(0, 0, 0));
    scale.scale().SetHighColor(CRGBColor(255, 255, 255));
    scale.scale().SetOrientation(0);
    // Three setters give two entries: the colour setters redraw even though black and white are
    // already the ends (see the first test), while SetOrientation(0) adds none.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 50x5", "redraw 50x5"}));
    scale.widget.GetConfig().SetReverse(true);
    // Reversing through the widget config also redraws the scale, giving the third entry.
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_FALSE(scale.scale().HasTransparency());
    EXPECT_FALSE(scale.widget.IsMouseSensitive());
}

TEST(ColorScaleTest, AHugeStepCountIsStretchedFromABoundedStrip)
{
    // An integer parameter up to 1e8 gives the axis a very large number of steps.
    CParamInfo info(Objects::kParamTypeInt, "steps", "", "", nullptr, 0, 1e8f, 0);
    CGUIColorScaleViewer widget(info);
    widget.GetScaleGraphics().SetSize(C2DSize(100, 3));
    Testing::CGraphSurface surface;
    widget.GetScaleGraphics().Draw(surface, nullptr);
    ASSERT_EQ(surface.stretches.size(), 1u);
    // The source strip is capped at kMaxColors wide and stretched to the 100-pixel destination.
    EXPECT_EQ(surface.stretches[0].first.width, CColorScaleGraphics::kMaxColors);

    // A strip longer than a bitmap may be is not drawn.
    widget.GetScaleGraphics().SetSize(C2DSize(20000, 3));
    Testing::CGraphSurface tooLong;
    widget.GetScaleGraphics().Draw(tooLong, nullptr);
    // With the strip 20000 long, no bitmap is stretched.
    EXPECT_TRUE(tooLong.stretches.empty());
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
