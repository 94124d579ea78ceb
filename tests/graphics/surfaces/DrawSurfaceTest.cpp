/*
 * Tests draw surfaces over CoreGraphics contexts and over bitmaps. A CoreGraphics surface strokes,
 * fills, draws images and writes text through its context. A bitmap surface rasterises its lines
 * and points itself and sends the rest to the context. The two are compared with each other and
 * with window contexts over plain memory, for shape routing, pixel placement, origins, saturating
 * translations, far coordinates, clipping with saved state, images, layers and text. A composed
 * scene is finally written out as a PNG.
 */
#include "graphics/bitmaps/PixelAccess.h"
#include "graphics/fonts/Font.h"
#include "graphics/images/Image.h"
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/surfaces/BitmapSurface.h"
#include "platform/graphics/ImageIO.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Orvik::Graphics
{
namespace
{

using Testing::CCanvas;
using Testing::Rect;

// A CoreGraphics surface over a 32-bit bitmap context (no rasteriser), recording its line calls.
class CLineRecordingSurface : public CDrawSurface
{
public:
    // A flipped 100×60 32-bit context; its memory is kept so Word can read pixels and the
    // destructor can free it.
    CLineRecordingSurface() : CDrawSurface(CreateFlippedBitmapContext(Core::C2DSize(100, 60), 32))
    {
        m_memory = GetBitmapContextData(GetNativeContext());
    }
    ~CLineRecordingSurface() override { delete[] m_memory; }

    // Records each call before drawing, so tests see the lines that DrawRectangle and DrawPolyline
    // make through the virtual DrawLine.
    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override
    {
        lines.push_back({from, to});
        CDrawSurface::DrawLine(from, to);
    }
    uint32_t Word(int x, int y) const
    {
        uint32_t word;
        // Rows are 100 pixels of four bytes, so (x,y) starts at byte (y × 100 + x) × 4.
        std::memcpy(&word, m_memory + (y * 100 + x) * 4, 4);
        return word;
    }

    // The end points of every DrawLine call since the last clear.
    std::vector<std::pair<Core::C2DPoint, Core::C2DPoint>> lines;

private:
    unsigned char* m_memory;
};

// A font of the test face at a given pixel height and escapement.
CFont MakeFont(int height, float escapement = 0)
{
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetHeight(height);
    description.SetEscapement(escapement);
    return CFont(description);
}

TEST(DrawSurfaceTest, ShapesAreStrokedThroughTheTable)
{
    CLineRecordingSurface surface;
    surface.DrawRectangle(Rect(10, 10, 1, 1));
    // A 1×1 rectangle makes four lines that all collapse to (10,10), so the outline runs from x to
    // x + width - 1.
    ASSERT_EQ(surface.lines.size(), 4u);
    for (const auto& [from, to] : surface.lines)
        EXPECT_FALSE(from.Differs(Core::C2DPoint(10, 10)) || to.Differs(Core::C2DPoint(10, 10)));
    surface.lines.clear();
    surface.DrawRectangle(Rect(0, 0, 0, 5));
    const Core::C2DPoint points[3] = {{0, 0}, {5, 0}, {5, 5}};
    surface.DrawPolyline(points, 1);
    // A zero-width rectangle and a one-point polyline make no lines.
    EXPECT_TRUE(surface.lines.empty());
    surface.DrawPolyline(points, 3);
    // Three points make two segments.
    EXPECT_EQ(surface.lines.size(), 2u);
}

TEST(DrawSurfaceTest, CoreGraphicsLinesAndPointsHitPixelCentres)
{
    CLineRecordingSurface surface;
    surface.SetColor(CRGBColor(255, 0, 0));
    // The line runs between the centres of (2,3) and (6,3) and is one pixel thick, so rows 2 and 4
    // stay empty.
    surface.DrawLine(Core::C2DPoint(2, 3), Core::C2DPoint(6, 3));
    // Butt caps at the end points' centres: the end pixels are half covered.
    EXPECT_EQ(surface.Word(3, 3), 0xFFFF0000u);
    EXPECT_EQ(surface.Word(5, 3), 0xFFFF0000u);
    EXPECT_EQ(surface.Word(2, 3) >> 24, 0x80u);
    EXPECT_EQ(surface.Word(6, 3) >> 24, 0x80u);
    EXPECT_EQ(surface.Word(4, 2), 0u);
    EXPECT_EQ(surface.Word(4, 4), 0u);
    surface.DrawPoint(Core::C2DPoint(8, 8));
    // Half a pixel from the centre to the right edge.
    EXPECT_EQ(surface.Word(8, 8) >> 24, 0x80u);
}

TEST(DrawSurfaceTest, WindowContextsGetACoreGraphicsSurfaceWithoutBitmap)
{
    std::vector<uint32_t> pixels(20 * 10, 0);
    // Rows of 80 bytes: 20 pixels of four bytes.
    CGContextRef context = CGWindowContextCreate(pixels.data(), 20, 10, 80);
    // Set up as the window drawing code sets up an unflipped view.
    CGContextTranslateCTM(context, 0, 10);
    CGContextScaleCTM(context, 1, -1);
    CGContextSetTextMatrix(context, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateDrawSurface(context));
    ASSERT_NE(surface, nullptr);
    // A window context is not a bitmap context, so no bitmap surface is made and GetBitmap is
    // null.
    EXPECT_EQ(dynamic_cast<CBitmapSurface*>(surface.get()), nullptr);
    EXPECT_EQ(surface->GetBitmap(), nullptr);
    surface->SetColor(CRGBColor(255, 0, 0));
    surface->DrawLine(Core::C2DPoint(0, 2), Core::C2DPoint(19, 2));
    // With the flip in place, user row 2 is row 2 in memory.
    EXPECT_EQ(pixels[2 * 20 + 10], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 20 + 10], 0u);
    // The window lends its context: it takes it back before the surface goes.
    EXPECT_EQ(surface->DetachNativeContext(), context);
    surface.reset();
    // A count of one shows that the surface kept no reference of its own to the lent context.
    EXPECT_EQ(CFGetRetainCount(context), 1);
    CGContextRelease(context);
}

TEST(DrawSurfaceTest, OriginsOfWindowAndBitmapSurfacesHaveOppositeSigns)
{
    CLineRecordingSurface window;
    window.Translate(Core::C2DPoint(10, 20));
    // A CoreGraphics surface reports the translation negated on x.
    EXPECT_EQ(window.GetOrigin().x, -10);
    EXPECT_EQ(window.GetOrigin().y, 20 - 60 + 0); // the flipped context's own translation shows
    CGContextRef plain = CreateBitmapContext(Core::C2DSize(4, 4), 32);
    CDrawSurface identity(plain);
    identity.Translate(Core::C2DPoint(10, 20));
    EXPECT_EQ(identity.GetOrigin().x, -10);
    EXPECT_EQ(identity.GetOrigin().y, -20);
    // Detaching hands back the surface's reference, which the release below drops; the memory
    // pointer is read first and freed last.
    unsigned char* memory = GetBitmapContextData(identity.DetachNativeContext());
    CGContextRelease(plain);
    delete[] memory;

    CCanvas canvas(40, 40, 32);
    canvas.surface->Translate(Core::C2DPoint(10, 20));
    // A bitmap surface reports the translation as given, the opposite sign from a CoreGraphics
    // surface.
    EXPECT_EQ(canvas.surface->GetOrigin().x, 10);
    EXPECT_EQ(canvas.surface->GetOrigin().y, 20);
}

TEST(DrawSurfaceTest, OriginsAreTheTranslationFloored)
{
    // Translations to the left of or above the surface, and below a bitmap's height.
    struct Case
    {
        Core::C2DPoint translation;
        Core::C2DPoint bitmapOrigin;
    };
    // Each translation, whether left of, above or below the 10-pixel bitmap, is reported as given
    // by the bitmap surface and negated by the CoreGraphics surface.
    for (const Case& c :
         {Case{{-5, 0}, {-5, 0}}, Case{{0, -7}, {0, -7}}, Case{{3, 12}, {3, 12}}, Case{{-1, 25}, {-1, 25}}})
    {
        SCOPED_TRACE(testing::Message() << c.translation.x << "," << c.translation.y);
        CCanvas canvas(10, 10, 32);
        canvas.surface->Translate(c.translation);
        EXPECT_EQ(canvas.surface->GetOrigin().x, c.bitmapOrigin.x);
        EXPECT_EQ(canvas.surface->GetOrigin().y, c.bitmapOrigin.y);

        CGContextRef plain = CreateBitmapContext(Core::C2DSize(4, 4), 32);
        CDrawSurface identity(plain);
        identity.Translate(c.translation);
        EXPECT_EQ(identity.GetOrigin().x, -c.translation.x);
        EXPECT_EQ(identity.GetOrigin().y, -c.translation.y);
        unsigned char* memory = GetBitmapContextData(identity.DetachNativeContext());
        CGContextRelease(plain);
        delete[] memory;
    }

    // The rasteriser and CoreGraphics put the same user pixel in the same place.
    CCanvas canvas(10, 10, 32);
    // With a translation of (-5,-3), user (6,4) lands on pixel (1,1).
    canvas.surface->Translate(Core::C2DPoint(-5, -3));
    canvas.surface->SetFillColor(CRGBColor(0, 0, 255));
    canvas.surface->FillRectangle(Rect(6, 4, 1, 1));
    canvas.surface->SetColor(CRGBColor(255, 0, 0));
    canvas.surface->DrawPoint(Core::C2DPoint(6, 4));
    canvas.surface->DrawLine(Core::C2DPoint(6, 4), Core::C2DPoint(6, 4));
    // Fill, point and line all hit only (1,1), and the red pen drawn last covers the blue fill.
    EXPECT_EQ(canvas.PixelsOtherThan(0), (std::set<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(canvas.Word(1, 1), 0xFFFF0000u);
}

TEST(DrawSurfaceTest, TranslationsSaturateInsteadOfWrapping)
{
    CCanvas canvas(10, 10, 32);
    canvas.surface->SetColor(CRGBColor(255, 0, 0));
    canvas.surface->Translate(Core::C2DPoint(INT32_MAX, INT32_MAX));
    // The second sum would pass INT32_MAX, so it is held there.
    canvas.surface->Translate(Core::C2DPoint(INT32_MAX, INT32_MAX));
    EXPECT_EQ(canvas.surface->GetOrigin().x, INT32_MAX);
    EXPECT_EQ(canvas.surface->GetOrigin().y, INT32_MAX);
    // Far beyond the bitmap: nothing is drawn (and, under UBSan, no sum overflows).
    canvas.surface->DrawLine(Core::C2DPoint(INT32_MAX, 0), Core::C2DPoint(INT32_MAX, INT32_MAX));
    canvas.surface->DrawPolyline(std::vector<Core::C2DPoint>{{0, INT32_MAX}, {INT32_MAX, 0}}.data(), 2);
    canvas.surface->DrawRectangle(Rect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
    // Two steps of -INT32_MAX bring the origin to 0 and then to -INT32_MAX; adding INT32_MIN then
    // stops at INT32_MIN.
    canvas.surface->Translate(Core::C2DPoint(-INT32_MAX, -INT32_MAX));
    canvas.surface->Translate(Core::C2DPoint(-INT32_MAX, -INT32_MAX));
    canvas.surface->Translate(Core::C2DPoint(INT32_MIN, INT32_MIN));
    EXPECT_EQ(canvas.surface->GetOrigin().x, INT32_MIN);
    EXPECT_EQ(canvas.surface->GetOrigin().y, INT32_MIN);
    // Another INT32_MIN leaves the origin there.
    canvas.surface->Translate(Core::C2DPoint(INT32_MIN, INT32_MIN));
    EXPECT_EQ(canvas.surface->GetOrigin().x, INT32_MIN);
    EXPECT_EQ(canvas.surface->GetOrigin().y, INT32_MIN);
    canvas.surface->DrawLine(Core::C2DPoint(INT32_MIN, 0), Core::C2DPoint(INT32_MIN, INT32_MIN));
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
}

TEST(DrawSurfaceTest, ShapesBeyondTheBackEndsRangeStillDrawWhatShows)
{
    // The drawing back end cannot hold coordinates from 2^23 on; such shapes are cut to what can show.
    constexpr int kFar = 1 << 23;
    // A red 1×1 snapshot, taken from a canvas that is gone before the cases run.
    std::unique_ptr<ISharedImage> red;
    {
        CCanvas source(1, 1, 32);
        source.Fill(CRGBColor(255, 0, 0));
        red.reset(source.bitmap.CreateImage());
    }
    struct Case
    {
        const char* name;
        std::function<void(IDrawSurface&)> draw;
        size_t pixels;
    };
    // Counts on a 10×10 surface: 100 for fills or an image past every edge, 30 for rows 2 to 4, 25
    // for a 5-square inside a far clip, 10 for one row, 0 for far text.
    const Case cases[] = {
        {"fill from the origin", [](IDrawSurface& s) { s.FillRectangle(Rect(0, 0, kFar, kFar)); }, 100},
        {"fill across", [](IDrawSurface& s) { s.FillRectangle(Rect(-kFar, 2, 2 * kFar, 3)); }, 30},
        {"fill of the integer range",
         [](IDrawSurface& s) { s.FillRectangle(Rect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX)); },
         100},
        {"fill after a far clip",
         [](IDrawSurface& s)
         {
             s.ClipToRectangle(Rect(-kFar, -kFar, 2 * kFar, 2 * kFar));
             s.FillRectangle(Rect(0, 0, 5, 5));
         },
         25},
        {"line", [](IDrawSurface& s) { s.DrawLine(Core::C2DPoint(-kFar, 3), Core::C2DPoint(kFar, 3)); }, 10},
        {"image stretched across",
         [&red](IDrawSurface& s)
         { s.DrawImageStretched(*red, Rect(0, 0, 1, 1), Rect(-kFar, 0, 2 * kFar, 10)); },
         100},
        // Text that cannot reach the surface shows nothing (it used to wrap into view).
        {"text far away",
         [](IDrawSurface& s)
         {
             CFont font = MakeFont(12);
             s.SelectFont(font);
             // The three positions lie far to the left, far below and right, and at the lowest
             // integer row.
             s.DrawTextAt("Far", Core::C2DPoint(-(1 << 30), 3));
             s.DrawTextAt("Far", Core::C2DPoint(2 * kFar, 2 * kFar));
             s.DrawTextAt("Far", Core::C2DPoint(3, INT32_MIN));
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A bitmap surface (fills and images on CoreGraphics, lines rasterised) and a window's surface
        // (everything on CoreGraphics).
        CCanvas canvas(10, 10, 32);
        canvas.surface->SetFillColor(CRGBColor(255, 0, 0));
        canvas.surface->SetColor(CRGBColor(255, 0, 0));
        c.draw(*canvas.surface);
        EXPECT_EQ(canvas.PixelsOtherThan(0).size(), c.pixels);

        // The same case on a flipped window context over plain memory, where all drawing goes
        // through CoreGraphics, must set the same number of pixels.
        std::vector<uint32_t> memory(100, 0);
        CGContextRef context = CGWindowContextCreate(memory.data(), 10, 10, 40);
        CGContextTranslateCTM(context, 0, 10);
        CGContextScaleCTM(context, 1, -1);
        std::unique_ptr<IAdaptedDrawSurface> window(CreateDrawSurface(context));
        window->SetFillColor(CRGBColor(255, 0, 0));
        window->SetColor(CRGBColor(255, 0, 0));
        c.draw(*window);
        // Counts the words that are not zero.
        EXPECT_EQ(memory.size() - static_cast<size_t>(std::count(memory.begin(), memory.end(), 0u)),
                  c.pixels);
    }
}

TEST(DrawSurfaceTest, FillsAreClippedAndStateIsRestored)
{
    CCanvas canvas(8, 8, 32);
    canvas.surface->SetFillColor(CRGBColor(0, 0, 255));
    canvas.surface->SaveState();
    canvas.surface->Translate(Core::C2DPoint(1, 1));
    canvas.surface->ClipToRectangle(Rect(0, 0, 2, 2));
    // The clip is reported in user space after the translation, at x 0 with width 2, though it
    // covers pixels 1 and 2.
    const Core::C2DRectangle clip = canvas.surface->GetClipRectangle();
    EXPECT_EQ(clip.width, 2);
    EXPECT_EQ(clip.x, 0);
    canvas.surface->SetFillColor(CRGBColor(255, 0, 0));
    // The fill reaches far past the clip but sets only its four pixels.
    canvas.surface->FillRectangle(Rect(-5, -5, 50, 50));
    canvas.surface->RestoreState();
    // Restoring brings back the full 8-pixel clip.
    EXPECT_EQ(canvas.surface->GetClipRectangle().width, 8);
    EXPECT_EQ(canvas.PixelsOtherThan(0), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    canvas.surface->FillRectangle(Rect(6, 6, 1, 1));
    // It also brings back the blue fill colour saved before the red one.
    EXPECT_EQ(canvas.Word(6, 6), 0xFF0000FFu);
}

TEST(DrawSurfaceTest, ImagesFromFilesAreDrawnUprightWholeCroppedAndStretched)
{
    const std::string path = std::string(ORVIK_TEST_DATA_DIR) + "/graphics/rgb-3x2.png";
    CSharedImage image(LoadImageFile(path.c_str()));
    ASSERT_NE(image.GetNativeImage(), nullptr);

    CCanvas canvas(8, 8, 32);
    canvas.surface->DrawImage(image, Core::C2DPoint(0, 0), Core::C2DPoint(1, 1), Core::C2DSize(3, 2));
    // The whole 3×2 image drawn at (1,1): its first pixel, red, lands at (1,1), so file images are
    // drawn upright.
    EXPECT_EQ(canvas.Word(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.Word(3, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.Word(1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Word(0, 0), 0u);

    canvas.bitmap.Clear();
    // Source (1,1) with size 2×1 crops to two pixels of the second row.
    canvas.surface->DrawImage(image, Core::C2DPoint(1, 1), Core::C2DPoint(5, 5), Core::C2DSize(2, 1));
    EXPECT_EQ(canvas.Word(5, 5), 0xFF000000u);
    EXPECT_EQ(canvas.Word(6, 5), 0xFF808080u);
    EXPECT_EQ(canvas.PixelsOtherThan(0).size(), 2u);

    canvas.bitmap.Clear();
    // One source pixel stretched to 4×4 covers pixels 0 to 3.
    canvas.surface->DrawImageStretched(image, Rect(0, 0, 1, 1), Rect(0, 0, 4, 4));
    EXPECT_EQ(canvas.Word(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.Word(3, 3), 0xFFFF0000u);
    EXPECT_EQ(canvas.Word(4, 4), 0u);

    canvas.bitmap.Clear();
    canvas.surface->DrawImageAlpha(image, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), Core::C2DSize(1, 1),
                                   128);
    // Alpha 128 gives about half coverage, within one step of rounding.
    EXPECT_NEAR(static_cast<int>(canvas.Word(0, 0) >> 24), 128, 1);

    CSharedImage none(nullptr);
    canvas.bitmap.Clear();
    // An image without a native image draws nothing.
    canvas.surface->DrawImage(none, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), Core::C2DSize(3, 3));
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
}

TEST(DrawSurfaceTest, BitmapsAndLayersAreDrawnFromFreshSnapshots)
{
    CCanvas source(2, 2, 8);
    source.Fill(CRGBColor(255, 255, 255));
    CCanvas canvas(6, 6, 32);
    canvas.surface->DrawBitmap(source.bitmap, Core::C2DPoint(0, 0), Core::C2DPoint(1, 1),
                               Core::C2DSize(2, 2));
    // The 8-bit white source arrives as opaque white.
    EXPECT_EQ(canvas.Word(1, 1), 0xFFFFFFFFu);
    // Refilling the source with black changes the next draw, so each draw takes a fresh snapshot
    // of the bitmap.
    source.Fill(CRGBColor(0, 0, 0));
    canvas.surface->DrawBitmapStretched(source.bitmap, Rect(0, 0, 2, 2), Rect(0, 0, 6, 6));
    EXPECT_EQ(canvas.Word(1, 1), 0xFF000000u);

    CGLayerRef layer = CGLayerCreateWithContext(canvas.bitmap.GetNativeContext(), CGSizeMake(2, 1), nullptr);
    CGContextSetRGBFillColor(CGLayerGetContext(layer), 0, 1, 0, 1);
    CGContextFillRect(CGLayerGetContext(layer), CGRectMake(0, 0, 1, 1));
    // Only the layer's first pixel is filled; (4,4) was made opaque black by the stretched draw
    // above.
    canvas.surface->DrawLayer(layer, Core::C2DPoint(3, 4));
    EXPECT_EQ(canvas.Word(3, 4), 0xFF00FF00u);
    EXPECT_EQ(canvas.Word(4, 4), 0xFF000000u); // transparent layer pixel over black
    CGLayerRelease(layer);
}

TEST(DrawSurfaceTest, TextIsMeasuredAndDrawnInItsBox)
{
    CCanvas canvas(120, 40, 32);
    CFont font = MakeFont(20);
    canvas.surface->SelectFont(font);
    const Core::C2DSize size = canvas.surface->GetTextExtent("Chorus");
    EXPECT_GT(size.width, 40);
    EXPECT_LT(size.width, 100);
    // A 20-pixel font is 15 units: ascent and descent of about 18.
    EXPECT_GE(size.height, 15);
    EXPECT_LE(size.height, 24);
    // Null text and text that cannot be measured give zero width.
    EXPECT_EQ(canvas.surface->GetTextExtent(nullptr).width, 0);
    EXPECT_EQ(canvas.surface->GetTextExtent("\xFF").width, 0);

    canvas.surface->SetColor(CRGBColor(255, 255, 255));
    canvas.surface->SetFillColor(CRGBColor(0, 0, 255));
    // An opaque background fills the text's box with the fill colour before the ink is drawn.
    canvas.surface->SetTransparentBackground(false);
    canvas.surface->DrawTextAt("Chorus", Core::C2DPoint(5, 3));
    // The box is filled exactly; white ink lies inside it.
    EXPECT_EQ(canvas.Word(5, 3) & 0xFF, 0xFFu);
    // The pixels just left of, right of and below the box stay empty, and its last inner pixel is
    // filled, so the box matches the measured extent.
    EXPECT_EQ(canvas.Word(4, 3), 0u);
    EXPECT_EQ(canvas.Word(5 + size.width, 3), 0u);
    EXPECT_EQ(canvas.Word(5, 3 + size.height), 0u);
    EXPECT_NE(canvas.Word(5 + size.width - 1, 3 + size.height - 1), 0u);
    int white = 0;
    for (const auto& [x, y] : canvas.PixelsOtherThan(0))
    {
        EXPECT_TRUE(x >= 5 && x < 5 + size.width && y >= 3 && y < 3 + size.height) << x << "," << y;
        white += canvas.Word(x, y) == 0xFFFFFFFFu;
    }
    // More than 20 pure white pixels show ink on top of the blue.
    EXPECT_GT(white, 20);
}

TEST(DrawSurfaceTest, TextIsAlignedInItsRectangle)
{
    struct Case
    {
        // Alignment 0 keeps all ink in the left or top half of the 200×100 rectangle, and 2 keeps
        // it in the right or bottom half.
        int horizontal, vertical;
        bool leftHalf, topHalf;
    } cases[] = {{0, 0, true, true}, {2, 2, false, false}, {0, 2, true, false}, {2, 0, false, true}};
    for (const Case& c : cases)
    {
        CCanvas canvas(200, 100, 32);
        CFont font = MakeFont(16);
        canvas.surface->SelectFont(font);
        canvas.surface->SetColor(CRGBColor(255, 255, 255));
        CTextFormat format;
        format.horizontalAlignment = c.horizontal;
        format.verticalAlignment = c.vertical;
        canvas.surface->DrawText("Text", Rect(0, 0, 200, 100), format);
        const auto inked = canvas.PixelsOtherThan(0);
        ASSERT_FALSE(inked.empty());
        for (const auto& [x, y] : inked)
        {
            EXPECT_EQ(x < 100, c.leftHalf) << c.horizontal << "," << c.vertical;
            EXPECT_EQ(y < 50, c.topHalf) << c.horizontal << "," << c.vertical;
        }
    }
}

TEST(DrawSurfaceTest, OnlySingleLineFormatsDrawAndMeasure)
{
    CCanvas canvas(60, 30, 32);
    CFont font = MakeFont(14);
    canvas.surface->SelectFont(font);
    canvas.surface->SetColor(CRGBColor(255, 255, 255));
    CTextFormat wordBreak;
    wordBreak.flags = CTextFormat::kWordBreak;
    canvas.surface->DrawText("Text", Rect(0, 0, 60, 30), wordBreak);
    // A word-break format neither draws nor measures.
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
    EXPECT_EQ(canvas.surface->GetFormattedTextExtent("Text", wordBreak, 0).width, 0);
    // The default single-line format does measure.
    EXPECT_GT(canvas.surface->GetFormattedTextExtent("Text", CTextFormat(), 0).width, 0);
}

TEST(DrawSurfaceTest, EscapementTurnsTheTextAndItsExtent)
{
    CCanvas canvas(20, 100, 32);
    CFont flat = MakeFont(14);
    CFont turned = MakeFont(14, 90);
    canvas.surface->SelectFont(flat);
    const Core::C2DSize size = canvas.surface->GetTextExtent("Rate");
    canvas.surface->SelectFont(turned);
    const Core::C2DSize rotated = canvas.surface->GetTextExtent("Rate");
    // An escapement of 90 swaps the extent's width and height.
    EXPECT_EQ(rotated.width, size.height);
    EXPECT_EQ(rotated.height, size.width);

    canvas.surface->SetColor(CRGBColor(255, 255, 255));
    canvas.surface->DrawText("Rate", Rect(0, 0, 20, 100), CTextFormat());
    int minY = 100, maxY = 0;
    for (const auto& [x, y] : canvas.PixelsOtherThan(0))
    {
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Running upwards along the rectangle's height, centred in it.
    EXPECT_GT(maxY - minY, size.width / 2);
    // The centre of the ink lies within 6 pixels of row 50, the middle of the rectangle.
    EXPECT_NEAR((minY + maxY) / 2.0, 50, 6);

    CFont nan = MakeFont(14, NAN);
    canvas.surface->SelectFont(nan);
    // A NaN escapement measures like no turn at all.
    EXPECT_EQ(canvas.surface->GetTextExtent("Rate").width, size.width);
}

TEST(DrawSurfaceTest, StateRestoresTheTextColourButNotTheFont)
{
    CCanvas canvas(80, 30, 32);
    CFont font = MakeFont(18);
    canvas.surface->SetColor(CRGBColor(0, 255, 0));
    canvas.surface->SaveState();
    canvas.surface->SetColor(CRGBColor(255, 0, 0));
    canvas.surface->SelectFont(font);
    // Restoring brings back green but keeps the font selected after SaveState, so the W is drawn
    // in green.
    canvas.surface->RestoreState();
    canvas.surface->DrawTextAt("W", Core::C2DPoint(0, 0));
    bool green = false;
    for (const auto& [x, y] : canvas.PixelsOtherThan(0))
    {
        const uint32_t word = canvas.Word(x, y);
        // No pixel carries any red.
        EXPECT_EQ((word >> 16) & 0xFF, 0u);
        green |= word == 0xFF00FF00u;
    }
    EXPECT_TRUE(green);
}

TEST(DrawSurfaceTest, UnusableFontsDrawNothing)
{
    CCanvas canvas(60, 30, 32);
    canvas.surface->SetColor(CRGBColor(255, 255, 255));
    // With no font selected, nothing is drawn.
    canvas.surface->DrawTextAt("No font", Core::C2DPoint(0, 0));
    // Heights of 0 and -10 draw nothing and measure zero.
    for (int height : {0, -10})
    {
        CFont font = MakeFont(height);
        canvas.surface->SelectFont(font);
        canvas.surface->DrawText("Text", Rect(0, 0, 60, 30), CTextFormat());
        EXPECT_EQ(canvas.surface->GetTextExtent("Text").width, 0);
    }
    CFontDescription broken;
    // A name the font code cannot use also draws nothing.
    broken.SetName("\xC3\x28");
    broken.SetHeight(12);
    CFont font(broken);
    canvas.surface->SelectFont(font);
    canvas.surface->DrawTextAt("Text", Core::C2DPoint(0, 0));
    EXPECT_TRUE(canvas.PixelsOtherThan(0).empty());
}

TEST(DrawSurfaceTest, MeasuringWorksWithAndWithoutASurface)
{
    CFont font = MakeFont(16);
    // Measuring with no surface gives the same size as measuring on one.
    const Core::C2DSize alone = MeasureTextExtent("Delay", CTextFormat(), 0, &font, nullptr);
    CCanvas canvas(4, 4, 32);
    const Core::C2DSize onSurface = MeasureTextExtent("Delay", CTextFormat(), 0, &font, canvas.surface.get());
    EXPECT_GT(alone.width, 0);
    EXPECT_EQ(alone.width, onSurface.width);
    EXPECT_EQ(alone.height, onSurface.height);
    // The font stays selected on the caller's surface.
    EXPECT_EQ(canvas.surface->GetTextExtent("Delay").width, alone.width);
}

TEST(DrawSurfaceTest, ComposedSceneIsWrittenForInspection)
{
    CCanvas canvas(160, 100, 32);
    IDrawSurface& s = *canvas.surface;
    // Background, panel fill and outline come first, so the later curve, image and text are drawn
    // over them.
    canvas.Fill(CRGBColor(30, 34, 40));
    s.SetFillColor(CRGBColor(60, 70, 90));
    s.FillRectangle(Rect(8, 8, 144, 84));
    s.SetColor(CRGBColor(200, 200, 210));
    s.DrawRectangle(Rect(8, 8, 144, 84));
    std::vector<Core::C2DFloatPoint> curve;
    // 61 points run from x 14 to 146 along a sine of height 18 about y 62. y stays between 44 and
    // 80, inside the panel's 8 to 92.
    for (int i = 0; i <= 60; ++i)
        curve.push_back(Core::C2DFloatPoint{14.0f + i * 2.2f, 62.0f - 18.0f * std::sin(i * 0.2f)});
    s.SetColor(CRGBColor(255, 200, 60));
    s.DrawPolylineF(curve.data(), static_cast<int>(curve.size()));
    const std::string path = std::string(ORVIK_TEST_DATA_DIR) + "/graphics/rgba-2x1.png";
    CSharedImage image(LoadImageFile(path.c_str()));
    s.DrawImageStretched(image, Rect(0, 0, 2, 1), Rect(120, 14, 24, 12));
    CFont font = MakeFont(15);
    s.SelectFont(font);
    s.SetColor(CRGBColor(255, 255, 255));
    CTextFormat left;
    left.horizontalAlignment = 0;
    s.DrawText("Chorus", Rect(14, 12, 100, 20), left);

    // The canvas context is snapshot and written as a PNG to the test output folder.
    CGImageRef snapshot = CGBitmapContextCreateImage(canvas.bitmap.GetNativeContext());
    const std::string output = std::string(ORVIK_TEST_OUTPUT_DIR) + "/graphics-scene.png";
    EXPECT_TRUE(CGImageWriteToPNGFile(snapshot, output.c_str()));
    CGImageRelease(snapshot);
    // Reading the file back confirms that a 160-wide image was written.
    CGImageRef back = LoadImageFile(output.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetImageSize(back).width, 160);
    CGImageRelease(back);
}

} // namespace
} // namespace Orvik::Graphics
