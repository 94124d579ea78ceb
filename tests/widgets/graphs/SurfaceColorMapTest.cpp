/*
 * Tests the colour map that samples a capture surface's level into a bitmap and stretches that
 * bitmap over the widget. CMap connects the surface z = x + y to the widget's viewer and sizes the
 * drawer. The tests draw into a recording surface to check the stretch's source and target
 * rectangles, read pixels of the sampled bitmap, or render real pixels. They cover the sample
 * rate, agreement with the viewer's LevelAt under zoom, reverse, steps and response curve, bitmap
 * growth, clamping to the low and high colours, bounds on sample counts and bitmap size, and extra
 * pixels and change events.
 */
#include "widgets/graphs/SurfaceColorMap.h"

#include "datamodel/capture/CaptureSurface.h"
#include "math/functions/FunctionsLibrary.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CRGBColor;
using Objects::CCaptureSurface;
using Testing::PixelAt;
using Testing::Text;
using Widgets::Testing::Axis;
using Sum = Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>;

// z = x + y over x and y on 0..1, with z on 0..2 unless given: black at the bottom-left, white at the
// top-right.
struct CMap
{
    explicit CMap(C2DSize size, float zMax = 2)
    {
        surface.SetValue(Sum());
        surface.SetXInfo(Axis(0, 1));
        surface.SetYInfo(Axis(0, 1));
        surface.SetZInfo(Axis(0, zMax));
        widget.GetViewer().Connect(surface);
        // The size is set last, after the surface is connected to the viewer.
        drawer().SetSize(size);
    }
    CGUISurfaceColorMapDrawer& drawer() { return widget.GetDrawer(); }

    // surface is declared before widget, so it is fully built when widget is built from it.
    CCaptureSurface surface;
    CGUISurfaceColorMap widget{surface};
};

TEST(SurfaceColorMapTest, SamplesAreStretchedOverTheWidgetWithYUpwards)
{
    CMap map(C2DSize(100, 80));
    // A rate of 0.5 on 100 x 80 samples a 50 x 40 bitmap, which Draw stretches to the full widget.
    map.drawer().SetSampleRate(0.5f);
    Testing::CGraphSurface recorded;
    map.drawer().Draw(recorded, nullptr);
    ASSERT_EQ(recorded.stretches.size(), 1u);
    EXPECT_EQ(Text(recorded.stretches[0].first), "0,0 50x40");
    EXPECT_EQ(Text(recorded.stretches[0].second), "0,0 100x80");
    const auto& sampled = map.drawer().GetBitmap();
    // Row 39 is the bottom row of 40, because y rises upwards; there x = y = 0 and the level is
    // black.
    EXPECT_EQ(PixelAt(sampled, 0, 39), "0,0,0");
    // Summed steps of 1/49 fall just short of 1.
    EXPECT_GE(Graphics::Testing::PixelOf(sampled, 49, 0).r, 254);
    // The middle of the sampled area: x = 24/49, y = 20/39, level (x + y) / 2.
    const float level = (24.0f / 49.0f + 19.0f / 39.0f) / 2.0f;
    // Truncated as a colour channel would be; EXPECT_NEAR's tolerance of 1 absorbs any rounding
    // difference.
    const int grey = static_cast<int>(level * 255.0f);
    // Row 20 from the top is row 19 from the bottom, since y rises upwards.
    EXPECT_NEAR(Graphics::Testing::PixelOf(sampled, 24, 20).r, grey, 1);

    // Rendered over a green background, black at the bottom-left and near white at the top-right
    // show the stretched samples reach every corner.
    const auto rendered = Testing::Render(map.drawer(), C2DSize(100, 80), CRGBColor(0, 200, 0));
    EXPECT_EQ(PixelAt(*rendered, 0, 79), "0,0,0");
    EXPECT_GE(Graphics::Testing::PixelOf(*rendered, 99, 0).r, 254);
}

TEST(SurfaceColorMapTest, EverySampleIsTheViewersLevelThroughZoomedReversedAndSteppedAxes)
{
    // 12 columns of samples; the y config's 5 positions give 5 rows.
    CMap map(C2DSize(12, 9));
    Controls::CSurfaceViewer& viewer = map.widget.GetViewer();
    viewer.GetXConfig().SetZoom(2);
    viewer.GetXConfig().SetOffset(0.3f);
    viewer.GetYConfig().SetReverse(true);
    viewer.GetYConfig().SetPositionsCount(5);
    viewer.GetZConfig().SetResponseCurve(3);
    map.drawer().SetLowColor(CRGBColor(0, 0, 255));
    map.drawer().SetHighColor(CRGBColor(255, 0, 0));
    Testing::CGraphSurface recorded;
    map.drawer().Draw(recorded, nullptr);
    Graphics::CHSVColorGradient gradient;
    gradient.SetLowColor(CRGBColor(0, 0, 255));
    gradient.SetHighColor(CRGBColor(255, 0, 0));
    const int nx = 12;
    const int ny = 5;
    std::string differences;
    float x = 0.0f;
    // x advances by adding 1/11 each step rather than by computing j/11.
    for (int j = 0; j < nx; ++j, x += 1.0f / (nx - 1))
    {
        float y = 0.0f;
        for (int i = 0; i < ny; ++i, y += 1.0f / (ny - 1))
        {
            CRGBColor expected;
            // The expected colour comes from a gradient with the same low and high colours,
            // applied to the viewer's own level at x, y.
            gradient.GetColor(viewer.LevelAt(true, x, y), expected);
            const std::string want = std::to_string(expected.r) + "," + std::to_string(expected.g) + "," +
                                     std::to_string(expected.b);
            // The row is flipped because sample i = 0 is the bottom row.
            if (PixelAt(map.drawer().GetBitmap(), j, ny - 1 - i) != want)
                differences += std::to_string(j) + "/" + std::to_string(i) + " ";
        }
    }
    // Mismatches are collected as "column/row " entries, so an empty string means every sample
    // matched.
    EXPECT_EQ(differences, "");
}

TEST(SurfaceColorMapTest, StepsGiveColumnsAndTheBitmapOnlyGrows)
{
    CMap map(C2DSize(40, 10));
    map.widget.GetViewer().GetXConfig().SetPositionsCount(4);
    Testing::CGraphSurface first;
    map.drawer().Draw(first, nullptr);
    // Four x positions give 4 columns, and the rows follow the 10-pixel height.
    EXPECT_EQ(Text(first.stretches.at(0).first), "0,0 4x10");

    // More y steps than rows grow the bitmap to that many rows.
    map.widget.GetViewer().GetYConfig().SetPositionsCount(30);
    Testing::CGraphSurface second;
    map.drawer().Draw(second, nullptr);
    EXPECT_EQ(Text(second.stretches.at(0).first), "0,0 4x30");
    EXPECT_EQ(map.drawer().GetBitmap().GetSize().height, 30);

    map.drawer().SetSize(C2DSize(60, 5));
    map.widget.GetViewer().GetYConfig().SetPositionsCount(-1);
    Testing::CGraphSurface third;
    map.drawer().Draw(third, nullptr);
    // The width grows to 60 but the height stays 30 after shrinking to 5 rows, because the bitmap
    // is never made smaller.
    EXPECT_EQ(map.drawer().GetBitmap().GetSize().width, 60);
    EXPECT_EQ(map.drawer().GetBitmap().GetSize().height, 30);
}

TEST(SurfaceColorMapTest, LevelsAreClampedBetweenTheColours)
{
    // z on 0..1: most of the surface lies above the range and shows the high colour.
    CMap map(C2DSize(20, 20), 1);
    map.drawer().SetLowColor(CRGBColor(0, 0, 100));
    map.drawer().SetHighColor(CRGBColor(0, 0, 200));
    const auto rendered = Testing::Render(map.drawer(), C2DSize(20, 20), CRGBColor(0, 200, 0));
    EXPECT_EQ(PixelAt(*rendered, 0, 19), "0,0,100");
    EXPECT_EQ(PixelAt(*rendered, 19, 0), "0,0,200");
    // Near x 0.8 and y 0.7, z is about 1.5, above the top of the 0..1 range, so the pixel takes
    // the high colour.
    EXPECT_EQ(PixelAt(*rendered, 15, 5), "0,0,200");

    // A surface wholly below the z range is one colour.
    map.surface.SetValue(Math::TBinaryFunction<&Math::FunctionsLibrary::X>());
    // z = x lies within 0..1, wholly below 5..6, so every level clamps to the low colour.
    map.surface.SetZInfo(Axis(5, 6));
    const auto flat = Testing::Render(map.drawer(), C2DSize(20, 20), CRGBColor(0, 200, 0));
    EXPECT_EQ(PixelAt(*flat, 0, 0), "0,0,100");
    EXPECT_EQ(PixelAt(*flat, 19, 19), "0,0,100");
}

TEST(SurfaceColorMapTest, SampleCountsAreBounded)
{
    struct Case
    {
        const char* what;
        float rate;
        const char* source;
    } cases[] = {
        {"infinite rate counts as 1", std::numeric_limits<float>::infinity(), "0,0 30x20"},
        {"NaN rate counts as 1", std::nanf(""), "0,0 30x20"},
        {"negative rate samples nothing", -1.0f, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMap map(C2DSize(30, 20));
        map.drawer().SetSampleRate(c.rate);
        Testing::CGraphSurface recorded;
        map.drawer().Draw(recorded, nullptr);
        // An empty source string marks the case where no stretch may be recorded.
        if (std::string(c.source).empty())
        {
            EXPECT_TRUE(recorded.stretches.empty());
            continue;
        }
        ASSERT_EQ(recorded.stretches.size(), 1u);
        EXPECT_EQ(Text(recorded.stretches[0].first), c.source);
    }
}

TEST(SurfaceColorMapTest, AMapTooLargeForABitmapDrawsNothing)
{
    CMap map(C2DSize(20000, 10));
    Testing::CGraphSurface recorded;
    map.drawer().Draw(recorded, nullptr);
    // Not one surface call is recorded, neither the stretch nor anything else.
    EXPECT_TRUE(recorded.calls.empty());
    // A size that fits again draws.
    map.drawer().SetSize(C2DSize(20, 10));
    Testing::CGraphSurface fits;
    map.drawer().Draw(fits, nullptr);
    EXPECT_EQ(fits.stretches.size(), 1u);
}

TEST(SurfaceColorMapTest, ExtraPixelsAndEvents)
{
    CMap map(C2DSize(50, 40));
    Widgets::Testing::CEventRecorder events;
    events.Watch(map.drawer().GetChangedEvent(), "changed");
    map.widget.GetViewer().GetXConfig().SetZoom(3);
    // Zoom 3 on a 50-pixel width adds 50 x (3 - 1) = 100 pixels, and the unzoomed y axis adds
    // none.
    EXPECT_FLOAT_EQ(map.drawer().GetXExtraPixels(), 100.0f);
    EXPECT_FLOAT_EQ(map.drawer().GetYExtraPixels(), 0.0f);
    map.drawer().SetSize(C2DSize(10, 10));
    // The count covers both the zoom change and the resize.
    EXPECT_EQ(events.Log().size(), 2u);
    EXPECT_FALSE(map.drawer().HasTransparency());
    EXPECT_FALSE(map.widget.IsMouseSensitive());
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
