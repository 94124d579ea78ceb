/*
 * Checks the anti-aliased float drawing of a rasterising draw surface on small 32-bit canvases by
 * reading back exact pixel words. Most cases start from CBlackCanvas, so any pixel that is no
 * longer kBlack was touched, and the expected values come from Blended, which mirrors an integer
 * blend of white into black. The cases cover horizontal runs on and between pixel centres, steep
 * lines, clipping, zero-length lines, point splats, polylines, 8- and 16-bit formats and
 * translation. Non-finite input is also checked against a CoreGraphics surface over the same kind
 * of bitmap.
 */
#include "SurfaceTestSupport.h"

#include "graphics/native/GraphicsHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvik::Graphics
{
namespace
{

using Pixels = std::set<std::pair<int, int>>;
using Testing::CCanvas;
using Testing::Rect;

constexpr uint32_t kBlack = 0xFF000000u;

// A 32-bit canvas filled with opaque black and a white pen.
class CBlackCanvas : public CCanvas
{
public:
    CBlackCanvas() : CCanvas(10, 10, 32)
    {
        // Filling before setting the pen leaves every pixel opaque black, so
        // PixelsOtherThan(kBlack) lists exactly the pixels a test drew on.
        Fill(CRGBColor(0, 0, 0));
        surface->SetColor(CRGBColor(255, 255, 255));
    }

    // The channel value a white pen leaves after blending into black with coverage c.
    static uint32_t Blended(int coverage)
    {
        // For coverage 127, 255 × 127 = 32385, and shifting by 8 gives 126 in each of the three
        // low channel bytes, with alpha kept at 0xFF.
        return kBlack | 0x010101u * static_cast<uint32_t>((255 * coverage) >> 8);
    }
};

Core::C2DFloatPoint At(float x, float y)
{
    return Core::C2DFloatPoint{x, y};
}

TEST(SmoothDrawingTest, RunOnPixelCentresIsWrittenWithEndCapsBlended)
{
    CBlackCanvas canvas;
    // Only the endpoints at x = 2 and x = 8 are half covered, so the seven touched pixels are five
    // full whites and two caps at Blended(127).
    canvas.surface->DrawLineF(At(2, 5), At(8, 5));
    for (int x = 3; x <= 7; ++x)
        EXPECT_EQ(canvas.Word(x, 5), 0xFFFFFFFFu) << x;
    EXPECT_EQ(canvas.Word(2, 5), CBlackCanvas::Blended(127));
    EXPECT_EQ(canvas.Word(8, 5), CBlackCanvas::Blended(127));
    EXPECT_EQ(canvas.Word(2, 5) & 0xFF, 126u);
    EXPECT_EQ(canvas.PixelsOtherThan(kBlack).size(), 7u);
}

TEST(SmoothDrawingTest, RunBetweenRowsSplitsItsCoverage)
{
    CBlackCanvas canvas;
    // At y = 5.5 the line lies on the boundary between rows 5 and 6: coverage 128 gives (255 ×
    // 128) >> 8 = 127 in row 5, and coverage 127 gives 126 in row 6.
    canvas.surface->DrawLineF(At(2, 5.5f), At(8, 5.5f));
    for (int x = 3; x <= 7; ++x)
    {
        EXPECT_EQ(canvas.Word(x, 5), CBlackCanvas::Blended(128)) << x;
        EXPECT_EQ(canvas.Word(x, 6), CBlackCanvas::Blended(127)) << x;
    }
}

TEST(SmoothDrawingTest, SteepLinesCoverTwoColumnsPerRow)
{
    CBlackCanvas canvas;
    // Rows 0 and 9 hold the end caps and are left out, so each inner row must split one unit of
    // coverage between columns 3 and 4.
    canvas.surface->DrawLineF(At(3, 0), At(4, 9));
    for (int y = 1; y <= 8; ++y)
    {
        int total = 0, touched = 0;
        for (int x = 0; x < 10; ++x)
        {
            const uint32_t word = canvas.Word(x, y);
            if (word == kBlack)
                continue;
            ++touched;
            EXPECT_TRUE(x == 3 || x == 4) << x << "," << y;
            total += static_cast<int>(word & 0xFF);
        }
        EXPECT_LE(touched, 2) << y;
        // Coverages c and 255 - c blend to (255 c) >> 8 and (255 (255 - c)) >> 8.
        EXPECT_GE(total, 252) << y;
        // The two floored shares sum to at most 254, because 255 × 255 / 256 is only just over
        // 254.
        EXPECT_LE(total, 254) << y;
    }
}

TEST(SmoothDrawingTest, LinesAreClippedBeforeAnyPixelIsTouched)
{
    CBlackCanvas canvas;
    // A line from x = −10 to x = 20 must be cut to the canvas, touching exactly the ten pixels of
    // row 4 and nothing else.
    canvas.surface->DrawLineF(At(-10, 4), At(20, 4));
    Pixels expected;
    for (int x = 0; x <= 9; ++x)
        expected.insert({x, 4});
    EXPECT_EQ(canvas.PixelsOtherThan(kBlack), expected);

    CBlackCanvas clipped;
    // Rect(2, 2, 4, 4) spans pixels 2 to 5 on both axes, which is the box the loop below checks.
    clipped.surface->ClipToRectangle(Rect(2, 2, 4, 4));
    clipped.surface->DrawLineF(At(0, 0), At(9, 9.5f));
    // NaN, infinite and huge endpoints must be rejected or clipped without writing outside that
    // box.
    clipped.surface->DrawLineF(At(NAN, 1), At(3, INFINITY));
    clipped.surface->DrawLineF(At(-1e30f, 3), At(1e30f, 3.25f));
    for (const auto& [x, y] : clipped.PixelsOtherThan(kBlack))
    {
        EXPECT_TRUE(x >= 2 && x <= 5 && y >= 2 && y <= 5) << x << "," << y;
    }
}

TEST(SmoothDrawingTest, ZeroLengthLinesBlendOnePixelTwice)
{
    CBlackCanvas canvas;
    canvas.surface->DrawLineF(At(4, 4), At(4, 4));
    // Both end caps fall on the same pixel, each at coverage 127: the first blend gives 126, and
    // the second adds (129 × 127) >> 8 = 63, for 189.
    const uint32_t once = (255 * 127) >> 8;
    const uint32_t twice = once + (((255 - once) * 127) >> 8);
    EXPECT_EQ(canvas.Word(4, 4), kBlack | 0x010101u * twice);
    EXPECT_EQ(canvas.PixelsOtherThan(kBlack), (Pixels{{4, 4}}));
}

TEST(SmoothDrawingTest, PointsSplatOverFourPixels)
{
    // This canvas is not filled, so the expected neighbour words show what the splat itself writes
    // there.
    CCanvas canvas(10, 10, 32);
    canvas.surface->SetColor(CRGBColor(255, 255, 255));
    canvas.surface->DrawPointF(At(4, 4));
    EXPECT_EQ(canvas.Word(4, 4), CBlackCanvas::Blended(255));
    // Coverage 0 still makes the neighbours opaque.
    EXPECT_EQ(canvas.Word(5, 4), kBlack);
    EXPECT_EQ(canvas.Word(4, 5), kBlack);
    EXPECT_EQ(canvas.Word(5, 5), kBlack);

    CBlackCanvas half;
    // A point centred between four pixels gives each a quarter, and (255 × 63) >> 8 = 62 at (5,
    // 5).
    half.surface->DrawPointF(At(4.5f, 4.5f));
    EXPECT_EQ(half.PixelsOtherThan(kBlack), (Pixels{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
    EXPECT_EQ(half.Word(5, 5), CBlackCanvas::Blended(63));

    CBlackCanvas edge;
    edge.surface->ClipToRectangle(Rect(2, 2, 5, 5));
    const Core::C2DFloatPoint points[2] = {At(2, 4), At(6, 4)};
    edge.surface->DrawPointsF(points, 2);
    EXPECT_TRUE(edge.PixelsOtherThan(kBlack).empty());
}

TEST(SmoothDrawingTest, PolylinesBlendSharedPointsTwice)
{
    CBlackCanvas single;
    // The lone segment gives (5, 5) one end cap. In the polyline that point ends one segment and
    // starts the next, so it is blended twice and comes out brighter.
    single.surface->DrawLineF(At(1, 5), At(5, 5));
    CBlackCanvas canvas;
    const Core::C2DFloatPoint points[3] = {At(1, 5), At(5, 5), At(9, 5)};
    canvas.surface->DrawPolylineF(points, 3);
    EXPECT_EQ(single.Word(5, 5), CBlackCanvas::Blended(127));
    EXPECT_GT(canvas.Word(5, 5) & 0xFF, single.Word(5, 5) & 0xFF);
    EXPECT_EQ(canvas.Word(3, 5), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Word(7, 5), 0xFFFFFFFFu);
}

TEST(SmoothDrawingTest, BlendsKeepEachFormatsPrecision)
{
    CCanvas grey(4, 4, 8);
    grey.surface->SetColor(CRGBColor(200, 200, 200));
    grey.surface->DrawPointF(At(1, 1));
    // With full coverage, (200 × 255) >> 8 = 199, so the 8-bit grey pixel follows the same integer
    // blend at its own depth.
    EXPECT_EQ(grey.Byte(1, 1), 199);

    CCanvas rgb16(4, 4, 16);
    rgb16.surface->SetColor(CRGBColor(255, 0, 0));
    rgb16.surface->DrawPointF(At(1, 1));
    EXPECT_EQ(rgb16.Half(1, 1), 30 << 10);

    CCanvas translated(10, 10, 32);
    translated.surface->SetColor(CRGBColor(255, 255, 255));
    // The translation moves the point at (1, 1) to pixel (3, 4), where it lands with full
    // coverage.
    translated.surface->Translate(Core::C2DPoint(2, 3));
    translated.surface->DrawPointF(At(1, 1));
    EXPECT_EQ(translated.Word(3, 4), CBlackCanvas::Blended(255));
}

TEST(SmoothDrawingTest, EndCapBeyondTheEdgeGetsNoWrappedCoverage)
{
    // The second end cap's minor coordinate lands just above row 0, so the share of row 1 is negative.
    CBlackCanvas canvas;
    canvas.surface->DrawLineF(At(1, 3), At(8.7f, 0));
    EXPECT_EQ(canvas.Word(9, 1), kBlack);
    EXPECT_NE(canvas.Word(9, 0), kBlack);
}

TEST(SmoothDrawingTest, NonFiniteCoordinatesDrawNothing)
{
    const float nan = NAN, inf = INFINITY;
    // Each entry is drawn both as a polyline and, through its first two points, as a single line.
    const std::vector<std::vector<Core::C2DFloatPoint>> lines = {
        {At(nan, 3), At(5, 5)},    {At(2, 3), At(inf, inf)},     {At(-inf, 3), At(inf, 3)},
        {At(4, nan), At(4, 8)},    {At(nan, nan), At(nan, nan)}, {At(1, 1), At(nan, 5), At(8, 8)},
        {At(3, -inf), At(3, inf)},
    };
    const std::vector<Core::C2DFloatPoint> points = {At(nan, 3), At(3, nan), At(inf, 3), At(-inf, -inf)};
    // The rasterising surface and a CoreGraphics one over the same kind of bitmap.
    for (bool rasterised : {true, false})
    {
        SCOPED_TRACE(rasterised ? "rasterised" : "CoreGraphics");
        CBlackCanvas canvas;
        CDrawSurface plain(CreateFlippedBitmapContext(Core::C2DSize(10, 10), 32));
        IDrawSurface& surface = rasterised ? *canvas.surface : static_cast<IDrawSurface&>(plain);
        // The CoreGraphics surface has no CCanvas helpers, so its bitmap memory is read directly.
        unsigned char* memory = static_cast<unsigned char*>(CGBitmapContextGetData(plain.GetNativeContext()));
        surface.SetColor(CRGBColor(255, 255, 255));
        for (const auto& line : lines)
            surface.DrawPolylineF(line.data(), static_cast<int>(line.size()));
        for (const auto& line : lines)
            surface.DrawLineF(line[0], line[1]);
        surface.DrawPointsF(points.data(), static_cast<int>(points.size()));
        for (const auto& point : points)
            surface.DrawPointF(point);
        // The rasterised canvas must stay all black, and the CoreGraphics bitmap must keep its
        // first 400 bytes (10 × 10 pixels × 4) at zero.
        if (rasterised)
            EXPECT_EQ(canvas.PixelsOtherThan(kBlack), Pixels());
        else
            EXPECT_EQ(std::count(memory, memory + 400, 0), 400);
        // The context is detached from the surface and released here by the test.
        ReleaseBitmapContext(plain.DetachNativeContext());
    }
}

} // namespace
} // namespace Orvik::Graphics
