/*
 * Tests bitmap surfaces, whose lines and points are written by a rasteriser straight into the
 * bitmap's memory. Each test makes a fresh canvas of a given size and depth, draws on it, then
 * compares the set of non-zero pixels or single pixel values. 32-bit words read A R G B from the
 * top byte down.
 */
#include "graphics/surfaces/BitmapSurface.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::Graphics
{
namespace
{

using Pixels = std::set<std::pair<int, int>>;
using Testing::CCanvas;
using Testing::Rect;

const CRGBColor kRed(255, 0, 0);
const CRGBColor kGreen(0, 255, 0);

TEST(BitmapSurfaceTest, LinesWriteThePenIntoExactlyTheirPixels)
{
    // Each case lists the exact pixels a line sets on a 10×10 canvas. End points are included, the
    // direction does not change the pixels, and parts outside the bitmap are dropped, even from
    // the integer extremes.
    struct Case
    {
        Core::C2DPoint from, to;
        Pixels pixels;
    } cases[] = {
        {{0, 0}, {9, 9}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
        {{2, 5}, {2, 5}, {{2, 5}}},
        {{0, 0}, {9, 3}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}}},
        {{9, 3}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}}},
        {{-5, 2}, {20, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
        {{3, -4}, {3, 1}, {{3, 0}, {3, 1}}},
        {{20, 0}, {30, 9}, {}},
        {{INT32_MIN, 4},
         {INT32_MAX, 4},
         {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}}},
        {{INT32_MIN, INT32_MIN},
         {INT32_MAX, INT32_MAX},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},
    };
    for (const Case& c : cases)
    {
        CCanvas canvas(10, 10, 32);
        canvas.surface->SetColor(kRed);
        canvas.surface->DrawLine(c.from, c.to);
        const Pixels written = canvas.PixelsOtherThan(0);
        EXPECT_EQ(written, c.pixels) << c.from.x << "," << c.from.y << " - " << c.to.x << "," << c.to.y;
        for (const auto& [x, y] : written)
            EXPECT_EQ(canvas.Word(x, y), 0xFFFF0000u);
    }
}

TEST(BitmapSurfaceTest, ClipAndTranslationReachTheRasteriser)
{
    CCanvas canvas(10, 10, 32);
    canvas.surface->SetColor(kRed);
    canvas.surface->SaveState();
    // The clip covers pixels 2 to 4 on both axes.
    canvas.surface->ClipToRectangle(Rect(2, 2, 3, 3));
    canvas.surface->DrawLine(Core::C2DPoint(0, 0), Core::C2DPoint(9, 9));
    canvas.surface->DrawLine(Core::C2DPoint(0, 3), Core::C2DPoint(9, 3));
    canvas.surface->DrawPoint(Core::C2DPoint(5, 5));
    canvas.surface->RestoreState();
    // The diagonal gives (2,2) to (4,4) and the row gives (2,3) to (4,3), sharing (3,3). The point
    // at (5,5) lies outside the clip.
    EXPECT_EQ(canvas.PixelsOtherThan(0), (Pixels{{2, 2}, {3, 3}, {4, 4}, {2, 3}, {4, 3}}));

    CCanvas moved(10, 10, 32);
    moved.surface->SetColor(kRed);
    moved.surface->Translate(Core::C2DPoint(3, 4));
    // A bitmap surface reports its translation as its origin, with the same sign.
    EXPECT_EQ(moved.surface->GetOrigin().x, 3);
    EXPECT_EQ(moved.surface->GetOrigin().y, 4);
    moved.surface->DrawPoint(Core::C2DPoint(0, 0));
    moved.surface->DrawPoint(Core::C2DPoint(7, 0)); // outside the bitmap
    // User (0,0) lands on (3,4); (7,0) would land on (10,4), one past the edge.
    EXPECT_EQ(moved.PixelsOtherThan(0), (Pixels{{3, 4}}));
}

TEST(BitmapSurfaceTest, RectanglesPolylinesAndPoints)
{
    CCanvas canvas(10, 10, 32);
    canvas.surface->SetColor(kRed);
    canvas.surface->DrawRectangle(Rect(1, 1, 4, 3));
    // The outline covers columns 1 to 4 and rows 1 to 3, so width 4 and height 3 count pixels, not
    // the distance between edges.
    EXPECT_EQ(canvas.PixelsOtherThan(0),
              (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));

    CCanvas nothing(10, 10, 32);
    nothing.surface->SetColor(kRed);
    nothing.surface->DrawRectangle(Rect(1, 1, 0, 3));
    const Core::C2DPoint one[1] = {{5, 5}};
    nothing.surface->DrawPolyline(one, 1);
    nothing.surface->DrawPoints(one, 0);
    // A zero-width rectangle, a one-point polyline and zero points each draw nothing.
    EXPECT_TRUE(nothing.PixelsOtherThan(0).empty());

    CCanvas polyline(10, 10, 32);
    polyline.surface->SetColor(kRed);
    const Core::C2DPoint corner[3] = {{0, 0}, {2, 0}, {2, 2}};
    polyline.surface->DrawPolyline(corner, 3);
    polyline.surface->DrawPoints(corner, 1);
    // The point repeats the corner (0,0) already drawn, so five pixels remain.
    EXPECT_EQ(polyline.PixelsOtherThan(0), (Pixels{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST(BitmapSurfaceTest, PensOfTheGreyAndFiveBitFormats)
{
    CCanvas grey(4, 4, 8);
    grey.surface->SetColor(CRGBColor(100, 200, 40));
    grey.surface->DrawLine(Core::C2DPoint(0, 1), Core::C2DPoint(3, 1));
    grey.surface->DrawPoint(Core::C2DPoint(2, 3));
    // Grey is (r + 2g + b) >> 2: (100 + 400 + 40) / 4 is 135.
    EXPECT_EQ(grey.Byte(0, 1), 135);
    EXPECT_EQ(grey.Byte(3, 1), 135);
    EXPECT_EQ(grey.Byte(2, 3), 135);
    EXPECT_EQ(grey.Byte(2, 2), 0);

    CCanvas rgb16(4, 4, 16);
    rgb16.surface->SetColor(CRGBColor(255, 128, 7));
    rgb16.surface->DrawLine(Core::C2DPoint(0, 0), Core::C2DPoint(0, 3));
    // Each channel keeps its top five bits: 255, 128 and 7 become 31, 16 and 0, packed red highest
    // as 0x7E00.
    EXPECT_EQ(rgb16.Half(0, 0), 0x7E00);
    EXPECT_EQ(rgb16.Half(0, 3), 0x7E00);
    EXPECT_EQ(rgb16.Half(1, 0), 0);
}

TEST(BitmapSurfaceTest, PenFollowsTheStateStack)
{
    CCanvas canvas(4, 4, 32);
    canvas.surface->SetColor(kRed);
    canvas.surface->SaveState();
    canvas.surface->SetColor(kGreen);
    canvas.surface->RestoreState();
    canvas.surface->DrawPoint(Core::C2DPoint(1, 1));
    // Restoring the state brings back the red pen set before SaveState.
    EXPECT_EQ(canvas.Word(1, 1), 0xFFFF0000u);
}

TEST(BitmapSurfaceTest, RasterisingStopsWhenTheContextIsDetached)
{
    CCanvas canvas(4, 4, 32);
    canvas.surface->SetColor(kRed);
    auto* adapted = dynamic_cast<IAdaptedDrawSurface*>(canvas.surface.get());
    ASSERT_NE(adapted, nullptr);
    CGContextRef context = adapted->DetachNativeContext();
    // Detaching hands back the bitmap's own context and leaves the surface without one.
    EXPECT_EQ(context, canvas.bitmap.GetNativeContext());
    canvas.surface->DrawLine(Core::C2DPoint(0, 0), Core::C2DPoint(3, 3));
    canvas.surface->DrawLineF(Core::C2DFloatPoint{0, 0}, Core::C2DFloatPoint{3, 3});
    // With no context, neither the integer line nor the float line writes anything.
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
    CGContextRelease(context); // the reference the surface held
}

TEST(BitmapSurfaceTest, BitmapViewIsTheSurfacesOwnAndStable)
{
    CCanvas canvas(6, 3, 32);
    IBitmap* view = canvas.surface->GetBitmap();
    // Both getters return one view: a separate object from the canvas bitmap, but over the same
    // memory.
    EXPECT_EQ(canvas.surface->GetBitmapConst(), view);
    EXPECT_NE(view, &canvas.bitmap);
    EXPECT_EQ(view->GetSize().width, 6);
    EXPECT_EQ(view->GetData(), canvas.bitmap.GetData());

    // Null contexts give no surface.
    EXPECT_EQ(CreateBitmapSurface(nullptr), nullptr);
    EXPECT_EQ(CreateDrawSurface(nullptr), nullptr);
}

TEST(BitmapSurfaceTest, FillsAndLinesShareThePixelsInCallOrder)
{
    CCanvas canvas(6, 6, 8);
    canvas.Fill(CRGBColor(255, 255, 255));
    canvas.surface->SetColor(CRGBColor(0, 0, 0));
    canvas.surface->DrawLine(Core::C2DPoint(0, 2), Core::C2DPoint(5, 2));
    canvas.surface->SetFillColor(CRGBColor(128, 128, 128));
    // The grey fill over columns 4 and 5 covers the black line drawn before it.
    canvas.surface->FillRectangle(Rect(4, 0, 2, 6));
    EXPECT_EQ(canvas.Byte(0, 0), 255);
    EXPECT_EQ(canvas.Byte(1, 2), 0);
    // (4,2) takes the later fill while (1,2) keeps the line, so the rasterised line and the fill
    // land in call order.
    EXPECT_EQ(canvas.Byte(4, 2), 128);
}

} // namespace
} // namespace Orvik::Graphics
