#include "graphics/drawers/ImageGraphics.h"
#include "graphics/regions/Simple2DRegion.h"

#include "../elements/ElementEventLog.h"
#include "../elements/RecordingSurface.h"
#include "../images/ImageTestSupport.h"
#include "../surfaces/SurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Orvik::Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Testing::CEventLog;
using Testing::CSurfaceCall;
using Testing::MakeImage;
using Testing::PixelOf;
using Testing::RecordDraw;
using Testing::Rect;

TEST(ImageGraphicsTest, SettersKeepTheSizeAndOnlyTheModeRedraws)
{
    std::unique_ptr<ISharedImage> image = MakeImage(12, 7);
    CImageGraphics graphics;
    EXPECT_TRUE(graphics.HasTransparency());
    CEventLog log(graphics);
    graphics.SetImage(*image, nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(graphics.GetSize().width, 0);
    EXPECT_FALSE(graphics.HasTransparency());

    graphics.UpdateSize();
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"size", "redraw 12x7"}));

    graphics.SetAlphaImage(*image, nullptr, 128);
    EXPECT_TRUE(graphics.HasTransparency());
    EXPECT_EQ(image->GetShareCount(), 2);
}

TEST(ImageGraphicsTest, NormalModeDrawsTheImageClippedToTheArea)
{
    std::unique_ptr<ISharedImage> image = MakeImage(10, 10);
    CImageGraphics graphics;
    graphics.SetImage(*image, nullptr);
    graphics.SetSize(C2DSize(30, 30));
    EXPECT_EQ(RecordDraw(graphics, nullptr),
              (std::vector<CSurfaceCall>{{"DrawImage", {0, 0, 0, 0, 10, 10}}}));
    const C2DRectangle area = Rect(4, 6, 20, 20);
    EXPECT_EQ(RecordDraw(graphics, &area), (std::vector<CSurfaceCall>{{"DrawImage", {4, 6, 4, 6, 6, 4}}}));
    EXPECT_TRUE(graphics.HitTest(C2DPoint(9, 9)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(10, 9)));
}

TEST(ImageGraphicsTest, RepeatModeTilesExactlyTheAreaOnAGridAtTheOrigin)
{
    std::unique_ptr<ISharedImage> image = MakeImage(30, 20);
    CImageGraphics graphics;
    graphics.SetImage(*image, nullptr);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    graphics.SetSize(C2DSize(200, 200));

    const C2DRectangle area = Rect(45, 10, 40, 15);
    EXPECT_EQ(RecordDraw(graphics, &area), (std::vector<CSurfaceCall>{
                                               {"DrawImage", {15, 10, 45, 10, 15, 10}},
                                               {"DrawImage", {0, 10, 60, 10, 25, 10}},
                                               {"DrawImage", {15, 0, 45, 20, 15, 5}},
                                               {"DrawImage", {0, 0, 60, 20, 25, 5}},
                                           }));

    // An area reaching left of the origin continues the same grid.
    const C2DRectangle left = Rect(-5, 0, 10, 5);
    EXPECT_EQ(RecordDraw(graphics, &left), (std::vector<CSurfaceCall>{
                                               {"DrawImage", {25, 0, -5, 0, 5, 5}},
                                               {"DrawImage", {0, 0, 0, 0, 5, 5}},
                                           }));

    // An area at the integer limit is covered without the positions wrapping.
    const C2DRectangle far = Rect(INT32_MAX - 40, 0, 40, 1);
    const std::vector<CSurfaceCall> farCalls = RecordDraw(graphics, &far);
    ASSERT_FALSE(farCalls.empty());
    int covered = 0;
    for (const CSurfaceCall& call : farCalls)
        covered += call.numbers[4];
    EXPECT_EQ(covered, 40);

    EXPECT_TRUE(graphics.HitTest(C2DPoint(35, 25)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(-1, 5)));
}

// A recording surface whose clip is the given rectangle.
class CClippedRecordingSurface : public Testing::CRecordingSurface
{
public:
    explicit CClippedRecordingSurface(const C2DRectangle& clip) : m_clip(clip) {}
    C2DRectangle GetClipRectangle() override { return m_clip; }

private:
    C2DRectangle m_clip;
};

// A 2 x 2 image of four colours.
std::unique_ptr<ISharedImage> MakeChequer()
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    std::unique_ptr<IRGBPixelAccess> access{bitmap.CreatePixelAccess()};
    access->SetPixel(C2DPoint(0, 0), CRGBColor(255, 0, 0));
    access->SetPixel(C2DPoint(1, 0), CRGBColor(0, 255, 0));
    access->SetPixel(C2DPoint(0, 1), CRGBColor(0, 0, 255));
    access->SetPixel(C2DPoint(1, 1), CRGBColor(255, 255, 255));
    return std::unique_ptr<ISharedImage>(bitmap.CreateImage());
}

TEST(ImageGraphicsTest, RepeatingATinyImageOverALargeAreaTakesAFewDraws)
{
    std::unique_ptr<ISharedImage> dot = MakeImage(1, 1, CRGBColor(200, 10, 10));
    CImageGraphics graphics;
    graphics.SetImage(*dot, nullptr);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    graphics.SetSize(C2DSize(1000, 1000));

    // A million copies become one draw of a tile of copies; its pixels are the image's.
    CClippedRecordingSurface surface(Rect(0, 0, 1000, 1000));
    graphics.Draw(surface, nullptr);
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0].name, "DrawImage");
    EXPECT_EQ(surface.calls[0].numbers, (std::vector<int>{0, 0, 0, 0, 1000, 1000}));

    // Only what the clip shows is tiled, so even an element far larger than any window costs a few draws.
    graphics.SetSize(C2DSize(1 << 20, 1 << 20));
    CClippedRecordingSurface window(Rect(300, 200, 1920, 1080));
    graphics.Draw(window, nullptr);
    EXPECT_LE(window.calls.size(), 9u);
    int64_t covered = 0;
    for (const CSurfaceCall& call : window.calls)
        covered += int64_t{call.numbers[4]} * call.numbers[5];
    EXPECT_EQ(covered, 1920 * 1080);
}

TEST(ImageGraphicsTest, TileOfCopiesDrawsWhatTheCopiesDraw)
{
    // A four-colour image and the same at alpha 128 over grey: the element drawn over a large area through
    // the tile of copies, compared with the image's pixels and with the same rows drawn copy by copy.
    std::unique_ptr<ISharedImage> chequer = MakeChequer();
    for (int alpha : {-1, 128})
    {
        SCOPED_TRACE(alpha);
        CImageGraphics graphics;
        if (alpha < 0)
            graphics.SetImage(*chequer, nullptr);
        else
            graphics.SetAlphaImage(*chequer, nullptr, static_cast<uint8_t>(alpha));
        graphics.SetDrawMode(CImageGraphics::kRepeat);
        graphics.SetSize(C2DSize(120, 90));
        Testing::CCanvas tiled(120, 90, 32);
        Testing::CCanvas reference(120, 90, 32);
        tiled.Fill(CRGBColor(100, 100, 100));
        reference.Fill(CRGBColor(100, 100, 100));
        const C2DRectangle area = Rect(3, 1, 117, 89);
        CSimple2DRegion region(area);
        graphics.Draw(*tiled.surface, &region);
        // Strips of one row and up to 64 pixels are drawn copy by copy.
        for (int y = 1; y < 90; ++y)
            for (int x = 3; x < 120; x += 64)
            {
                CSimple2DRegion strip(Rect(x, y, std::min(64, 120 - x), 1));
                graphics.Draw(*reference.surface, &strip);
            }
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
            {
                ASSERT_EQ(tiled.Word(x, y), reference.Word(x, y)) << x << "," << y;
                if (alpha < 0 && x >= 3 && y >= 1)
                {
                    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
                    ASSERT_EQ(tiled.Word(x, y) & 0xFFFFFF, colours[(y % 2) * 2 + x % 2]) << x << "," << y;
                }
            }
        EXPECT_EQ(tiled.Word(2, 5), reference.Word(0, 0));
    }
}

TEST(ImageGraphicsTest, RepeatModeWithAnEmptyImageDrawsAndHitsNothing)
{
    CSharedImage empty(nullptr);
    CImageGraphics graphics;
    graphics.SetImage(empty, nullptr);
    graphics.SetDrawMode(CImageGraphics::kRepeat);
    graphics.SetSize(C2DSize(50, 50));
    EXPECT_TRUE(RecordDraw(graphics, nullptr).empty());
    EXPECT_FALSE(graphics.HitTest(C2DPoint(1, 1)));
}

TEST(ImageGraphicsTest, StretchModeRendersTheCacheOncePerImageOrSize)
{
    CImageGraphics graphics;
    graphics.SetDrawMode(CImageGraphics::kStretch);
    // Hits everywhere, also without an image.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(-100, 100)));

    std::unique_ptr<ISharedImage> red = MakeImage(2, 1, CRGBColor(255, 0, 0));
    graphics.SetImage(*red, nullptr);
    graphics.SetSize(C2DSize(4, 3));
    EXPECT_TRUE(graphics.IsStretchCacheDirty());
    EXPECT_EQ(RecordDraw(graphics, nullptr), (std::vector<CSurfaceCall>{{"DrawBitmap", {0, 0, 0, 0, 4, 3}}}));
    const IBitmap& cache = graphics.GetStretchCache();
    EXPECT_FALSE(graphics.IsStretchCacheDirty());
    EXPECT_EQ(cache.GetSize().width, 4);
    EXPECT_EQ(PixelOf(cache, 3, 2).r, 255);

    // A marker written into the cache survives a repaint without changes: nothing is rendered again.
    unsigned char* pixels = const_cast<unsigned char*>(cache.GetDataConst());
    std::memset(pixels, 0x11, 4);
    const C2DRectangle area = Rect(1, 1, 2, 2);
    EXPECT_EQ(RecordDraw(graphics, &area), (std::vector<CSurfaceCall>{{"DrawBitmap", {1, 1, 1, 1, 2, 2}}}));
    EXPECT_EQ(PixelOf(cache, 0, 0).r, 0x11);

    // The same image again renders again at the next repaint, into the same pixels.
    graphics.SetImage(*red, nullptr);
    RecordDraw(graphics, nullptr);
    EXPECT_EQ(PixelOf(cache, 0, 0).r, 255);
    EXPECT_EQ(cache.GetDataConst(), pixels);

    // A resize renders into a new cache of the new size.
    graphics.SetSize(C2DSize(5, 5));
    RecordDraw(graphics, nullptr);
    EXPECT_EQ(cache.GetSize().width, 5);
    EXPECT_EQ(PixelOf(cache, 4, 4).r, 255);
}

TEST(ImageGraphicsTest, StretchModeClearsTheCacheBeforeATransparentImage)
{
    CImageGraphics graphics;
    graphics.SetDrawMode(CImageGraphics::kStretch);
    graphics.SetSize(C2DSize(3, 3));
    std::unique_ptr<ISharedImage> red = MakeImage(1, 1, CRGBColor(255, 0, 0));
    graphics.SetImage(*red, nullptr);
    RecordDraw(graphics, nullptr);

    // A never-painted 32-bit bitmap is fully transparent; as an alpha image it is drawn with alpha 255.
    CDIBBitmap clear(C2DSize(1, 1), 32);
    std::unique_ptr<ISharedImage> transparent{clear.CreateImage()};
    graphics.SetAlphaImage(*transparent, nullptr, 10);
    EXPECT_EQ(RecordDraw(graphics, nullptr),
              (std::vector<CSurfaceCall>{{"DrawBitmapAlpha", {0, 0, 0, 0, 3, 3, 255}}}));
    const IBitmap& cache = graphics.GetStretchCache();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(cache, x, y).r, 0) << x << "," << y;
}

TEST(ImageGraphicsTest, StretchCacheWithoutPixelsStaysDirty)
{
    std::unique_ptr<ISharedImage> image = MakeImage(2, 2);
    CImageGraphics graphics;
    graphics.SetDrawMode(CImageGraphics::kStretch);
    graphics.SetImage(*image, nullptr);
    graphics.SetSize(C2DSize(0, 5));
    RecordDraw(graphics, nullptr);
    EXPECT_TRUE(graphics.IsStretchCacheDirty());
    // A size beyond what a bitmap may have gives no pixels either.
    graphics.SetSize(C2DSize(100000, 100000));
    RecordDraw(graphics, nullptr);
    EXPECT_TRUE(graphics.IsStretchCacheDirty());
    EXPECT_EQ(graphics.GetStretchCache().GetDataConst(), nullptr);
}

} // namespace
} // namespace Orvik::Graphics
