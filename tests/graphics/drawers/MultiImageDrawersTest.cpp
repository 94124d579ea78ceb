/*
 * Checks the two multi-image drawers against a recording surface and an event log: which slot or
 * film-strip frame is drawn, which source rectangle reaches the surface, the size UpdateSize
 * computes, and which index changes raise a redraw. Each test fills the drawer's catalog first
 * (SetCount, then SetNormalImage or SetAlphaImage) and sets any frame options. It then calls
 * UpdateSize before reading GetSize. Hit tests are checked against the slot or frame currently
 * shown, not the drawer's whole size.
 */
#include "graphics/drawers/MultiFilmStripDrawer.h"
#include "graphics/drawers/MultiImageDrawer.h"
#include "graphics/regions/Simple2DRegion.h"

#include "../elements/ElementEventLog.h"
#include "../elements/RecordingSurface.h"
#include "../images/ImageTestSupport.h"

#include <gtest/gtest.h>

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
using Testing::RecordDraw;

// The drawer's size takes the largest width and the largest height over all slots separately. Here
// that is 30 from wide and 40 from tall, a size that no single image has.
TEST(MultiImageDrawerTest, ShowsTheChosenImageAndSizesToTheLargest)
{
    std::unique_ptr<ISharedImage> tall = MakeImage(10, 40);
    std::unique_ptr<ISharedImage> wide = MakeImage(30, 20);
    CMultiImageDrawer drawer;
    EXPECT_EQ(drawer.GetMaxImageSize().width, 0);
    ASSERT_TRUE(drawer.GetCatalog().SetCount(3));
    drawer.GetCatalog().SetNormalImage(0, *tall, nullptr);
    drawer.GetCatalog().SetAlphaImage(1, *wide, nullptr, 9);
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize().width, 30);
    EXPECT_EQ(drawer.GetSize().height, 40);

    CEventLog log(drawer);
    // Only the first switch to slot 1 redraws, and the redraw covers the whole 30x40 drawer;
    // setting the same index again logs nothing.
    drawer.SetImageIndex(1);
    drawer.SetImageIndex(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 30x40"}));
    EXPECT_TRUE(drawer.HasTransparency());

    // The area runs to (35, 25), but wide is only 30x20, so the source is clipped to 5x5 at (25,
    // 15). The destination keeps the same point, and alpha 9 comes from the slot.
    const C2DRectangle area(C2DPoint(25, 15), C2DSize(10, 10));
    const std::vector<CSurfaceCall> calls = RecordDraw(drawer, &area);
    EXPECT_EQ(calls, (std::vector<CSurfaceCall>{{"DrawImageAlpha", {25, 15, 25, 15, 5, 5, 9}}}));
    EXPECT_EQ(calls[0].object, wide->GetNativeImage());
    // Hits follow the shown image, not the drawer size: (5, 30) lies inside 30x40 but below the
    // 20-pixel-high wide image.
    EXPECT_TRUE(drawer.HitTest(C2DPoint(29, 19)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 30)));

    // The empty slot draws and hits nothing.
    drawer.SetImageIndex(2);
    EXPECT_TRUE(RecordDraw(drawer).empty());
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(drawer.HasTransparency());
}

TEST(FilmStripDrawerTest, VerticalStripShowsOneFrame)
{
    // A 320-high strip split into 10 frames gives 32-pixel frames, so the drawer is one frame,
    // 32x32.
    std::unique_ptr<ISharedImage> strip = MakeImage(32, 320);
    CMultiFilmStripDrawer drawer;
    ASSERT_TRUE(drawer.GetCatalog().SetCount(1));
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFrameCount(10);
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize().width, 32);
    EXPECT_EQ(drawer.GetSize().height, 32);

    CEventLog log(drawer);
    drawer.SetFrameIndex(9);
    drawer.SetFrameIndex(9);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 32x32"}));
    // Frame 9 starts at y = 9 x 32 = 288 in the strip and is drawn at the drawer's origin.
    EXPECT_EQ(RecordDraw(drawer), (std::vector<CSurfaceCall>{{"DrawImage", {0, 288, 0, 0, 32, 32}}}));

    // Beyond the strip only what exists is drawn.
    drawer.SetFrameIndex(10);
    EXPECT_TRUE(RecordDraw(drawer).empty());
}

TEST(FilmStripDrawerTest, HorizontalStripAndFrameCountBelowOne)
{
    std::unique_ptr<ISharedImage> strip = MakeImage(90, 10);
    CMultiFilmStripDrawer drawer;
    ASSERT_TRUE(drawer.GetCatalog().SetCount(1));
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetVertical(false);
    drawer.SetFrameCount(3);
    drawer.UpdateSize();
    // With a horizontal strip the width is divided instead: 90 / 3 = 30, while the height stays
    // 10.
    EXPECT_EQ(drawer.GetSize().width, 30);
    EXPECT_EQ(drawer.GetSize().height, 10);
    drawer.SetFrameIndex(2);
    const C2DRectangle area(C2DPoint(5, 2), C2DSize(10, 3));
    // Frame 2 starts at x = 2 x 30 = 60, so the area at (5, 2) reads the strip at (65, 2), draws
    // at (5, 2) and keeps its 10x3 size.
    EXPECT_EQ(RecordDraw(drawer, &area), (std::vector<CSurfaceCall>{{"DrawImage", {65, 2, 5, 2, 10, 3}}}));

    // A frame count of 0 counts as 1: the whole strip is one frame.
    drawer.SetFrameCount(0);
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize().width, 90);
    drawer.SetFrameIndex(0);
    EXPECT_EQ(RecordDraw(drawer), (std::vector<CSurfaceCall>{{"DrawImage", {0, 0, 0, 0, 90, 10}}}));
}

// Redraw depends on the native image shown, not on the slot number or the way it is drawn. Slot 1
// is an alpha element over the same native image as slot 0, so moving there logs nothing. Slot 2
// has the same size but another image, so it logs one redraw.
TEST(FilmStripDrawerTest, SwitchingToTheSameNativeImageDoesNotRedraw)
{
    std::unique_ptr<ISharedImage> first = MakeImage(4, 8);
    std::unique_ptr<ISharedImage> other = MakeImage(4, 8);
    CMultiFilmStripDrawer drawer;
    ASSERT_TRUE(drawer.GetCatalog().SetCount(3));
    drawer.GetCatalog().SetNormalImage(0, *first, nullptr);
    drawer.GetCatalog().SetAlphaImage(1, *first, nullptr, 50);
    drawer.GetCatalog().SetNormalImage(2, *other, nullptr);
    CEventLog log(drawer);
    drawer.SetImageIndex(1);
    EXPECT_EQ(drawer.GetImageIndex(), 1);
    EXPECT_TRUE(log.entries.empty());
    drawer.SetImageIndex(2);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(FilmStripDrawerTest, HitTestReadsTheCurrentFramesPixels)
{
    // A vertical strip of two 2 x 2 frames whose hit-test bitmap is black in frame 0 and white in frame 1.
    std::unique_ptr<ISharedImage> strip = MakeImage(2, 4);
    // An 8-bit hit-test bitmap of the strip's size; rows 0 and 1 are left as created, and rows 2
    // and 3 are set white below.
    CDIBBitmap hits(C2DSize(2, 4), 8);
    {
        std::unique_ptr<IRGBPixelAccess> access{hits.CreatePixelAccess()};
        for (int y = 2; y < 4; ++y)
            for (int x = 0; x < 2; ++x)
                access->SetPixel(C2DPoint(x, y), CRGBColor(255, 255, 255));
    }
    CMultiFilmStripDrawer drawer;
    ASSERT_TRUE(drawer.GetCatalog().SetCount(1));
    drawer.GetCatalog().SetNormalImage(0, *strip, &hits);
    drawer.SetFrameCount(2);
    drawer.UpdateSize();
    // The pixel is read from the current frame's part of the bitmap: (1, 1) is bitmap row 1 in
    // frame 0 and row 3 in frame 1.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(1, 1)));
    drawer.SetFrameIndex(1);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(1, 1)));

    // Frame numbers far beyond the strip neither overflow nor hit.
    drawer.SetFrameIndex(INT32_MAX);
    EXPECT_FALSE(drawer.HitTest(C2DPoint(INT32_MAX, INT32_MAX)));
    EXPECT_TRUE(RecordDraw(drawer).empty());
    // The most negative frame number is expected to miss as well.
    drawer.SetFrameIndex(INT32_MIN);
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
}

} // namespace
} // namespace Orvik::Graphics
