/*
 * Tests the drawer that paints a linear track from two image catalogs, a plain and a selected
 * image per state, split at a fill position. CTrack fills both catalogs with solid images for
 * three states and renders the drawer into a bitmap. It then reads the colours along the track's
 * middle as runs such as "B50 b50": a palette letter followed by a length in pixels. Other tests
 * record the surface calls and redraw events, and check the measured size, transparency and hit
 * testing for given positions, margins, orientations and states.
 */
#include "widgets/drawers/MultiBitmapLinearDrawer.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/graphics/elements/RecordingSurface.h"
#include "tests/widgets/PixelProbes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CRGBColor;
using Graphics::ISharedImage;
using Graphics::Testing::CEventLog;
using Graphics::Testing::CSurfaceCall;
using Graphics::Testing::MakeImage;
using Graphics::Testing::RecordDraw;
using Testing::Palette;
using Testing::Render;
using Testing::Runs;

// Plain track images are lower case, selected ones upper case, one letter per state; the background is '.'.
const Palette kTrackPalette = {{'a', CRGBColor(200, 0, 0)},   {'b', CRGBColor(0, 200, 0)},
                               {'c', CRGBColor(0, 0, 200)},   {'A', CRGBColor(255, 128, 0)},
                               {'B', CRGBColor(0, 255, 128)}, {'C', CRGBColor(128, 0, 255)},
                               {'.', CRGBColor(30, 30, 30)}};

// A track of three states whose images are of one colour each, along a length of 100 pixels and 10 across.
class CTrack
{
public:
    // Images are pushed in pairs, so images[2 * state] is the plain one and images[2 * state + 1]
    // the selected one; the vector owns them for the track's life.
    explicit CTrack(bool horizontal)
    {
        const C2DSize size = horizontal ? C2DSize(100, 10) : C2DSize(10, 100);
        drawer.GetFirstCatalog().SetCount(3);
        drawer.GetSecondCatalog().SetCount(3);
        for (int state = 0; state < 3; ++state)
        {
            images.push_back(
                MakeImage(size.width, size.height, kTrackPalette.at(static_cast<char>('a' + state))));
            drawer.GetFirstCatalog().SetNormalImage(state, *images.back(), nullptr);
            images.push_back(
                MakeImage(size.width, size.height, kTrackPalette.at(static_cast<char>('A' + state))));
            drawer.GetSecondCatalog().SetNormalImage(state, *images.back(), nullptr);
        }
        drawer.SetHorizontal(horizontal);
        // UpdateSize measures the images, so the drawer is 100 x 10 or 10 x 100 from here on.
        drawer.UpdateSize();
    }

    // The colours along the middle of the track: left to right, or top to bottom.
    std::string Scan()
    {
        const C2DSize size = drawer.GetSize();
        const std::unique_ptr<Graphics::CDIBBitmap> bitmap = Render(drawer, size, kTrackPalette.at('.'));
        if (drawer.IsHorizontal())
            return Runs(*bitmap, kTrackPalette, 0, size.height / 2, 1, 0, size.width);
        return Runs(*bitmap, kTrackPalette, size.width / 2, 0, 0, 1, size.height);
    }

    std::vector<std::unique_ptr<ISharedImage>> images;
    CMultiBitmapLinearDrawer drawer;
};

TEST(MultiBitmapLinearDrawerTest, SplitsTheTrackAtThePositionBetweenTheMargins)
{
    struct Case
    {
        bool horizontal;
        bool reverse;
        int state;
        float position;
        int before;
        int after;
        const char* runs;
    };
    // Worked: with margins 5 and 5 the fill range is 100 − 5 − 5 = 90, and the split lies at 5 +
    // position × 90, rounded. So 0.5 gives 50, 0.01 gives 5.9 → 6, 0.99 gives 94.1 → 94, and
    // margins 10 and 20 at 0.25 give 10 + 17.5 → 28.
    const Case cases[] = {
        // Horizontal tracks fill from the left; the start margin turns filled once the position leaves 0,
        // the far one only at exactly 1.
        {true, false, 1, 0.5f, 5, 5, "B50 b50"},
        {true, false, 1, 0.0f, 5, 5, "b100"},
        {true, false, 1, 1.0f, 5, 5, "B100"},
        {true, false, 1, 0.01f, 5, 5, "B6 b94"},
        {true, false, 1, 0.99f, 5, 5, "B94 b6"},
        {true, false, 0, 0.25f, 10, 20, "A28 a72"},
        {true, false, 2, 0.5f, 0, 0, "C50 c50"},
        // Reverse swaps the images everywhere: at 0 the selected image fills the whole track.
        {true, true, 1, 0.0f, 5, 5, "B100"},
        {true, true, 1, 0.5f, 5, 5, "b50 B50"},
        {true, true, 1, 1.0f, 5, 5, "b100"},
        // Vertical tracks fill from the bottom; scans run from the top.
        {false, false, 1, 0.25f, 0, 0, "b75 B25"},
        {false, false, 1, 0.25f, 5, 5, "b72 B28"},
        {false, false, 2, 0.0f, 5, 5, "c100"},
        {false, false, 2, 1.0f, 5, 5, "C100"},
        {false, false, 0, 0.5f, 10, 30, "a60 A40"},
        {false, true, 1, 0.25f, 0, 0, "B75 b25"},
        // Margins longer than the track leave no fill range; the margins overlap.
        {true, false, 1, 0.5f, 60, 60, "B40 b60"},
        {true, false, 1, 0.5f, INT32_MAX, INT32_MAX, "B100"},
        // A state without images draws nothing.
        {true, false, 7, 0.5f, 0, 0, ".100"},
    };
    // The before margin sits at the filling end, which is the bottom for vertical tracks: margins
    // 10 and 30 at 0.5 fill 10 + 0.5 × 60 = 40 pixels from the bottom, scanned as "a60 A40".
    for (const Case& c : cases)
    {
        CTrack track(c.horizontal);
        track.drawer.SetReverse(c.reverse);
        track.drawer.SetImageIndex(c.state);
        track.drawer.SetPosition(c.position);
        track.drawer.SetMarginBefore(c.before);
        track.drawer.SetMarginAfter(c.after);
        // With margins of 60 and 60 the split is expected at 40, where the far margin starts. With
        // both at INT32_MAX, whose sum does not fit in an int, the selected image covers the whole
        // track.
        EXPECT_EQ(track.Scan(), c.runs)
            << "horizontal " << c.horizontal << " reverse " << c.reverse << " state " << c.state
            << " position " << c.position << " margins " << c.before << "/" << c.after;
    }
}

TEST(MultiBitmapLinearDrawerTest, EachPartComesFromTheSameRectangleOfItsImage)
{
    CTrack track(true);
    track.drawer.SetImageIndex(1);
    track.drawer.SetPosition(0.5f);
    track.drawer.SetMarginBefore(5);
    track.drawer.SetMarginAfter(5);
    // The area is ignored: the whole track is painted.
    const C2DRectangle area(C2DPoint(0, 0), C2DSize(1, 1));
    const std::vector<CSurfaceCall> calls = RecordDraw(track.drawer, &area);
    // Four parts in track order: the start margin 0–5 and the fill 5–50 from state 1's selected
    // image, then the rest 50–95 and the far margin 95–100 from its plain image, each 10 high.
    EXPECT_EQ(calls, (std::vector<CSurfaceCall>{{"DrawImage", {0, 0, 0, 0, 5, 10}},
                                                {"DrawImage", {5, 0, 5, 0, 45, 10}},
                                                {"DrawImage", {50, 0, 50, 0, 45, 10}},
                                                {"DrawImage", {95, 0, 95, 0, 5, 10}}}));
    ASSERT_EQ(calls.size(), 4u);
    // images[3] and images[2] are state 1's selected and plain images, following the constructor's
    // push order.
    const void* selected = track.images[3]->GetNativeImage();
    const void* plain = track.images[2]->GetNativeImage();
    EXPECT_EQ(calls[0].object, selected);
    EXPECT_EQ(calls[1].object, selected);
    EXPECT_EQ(calls[2].object, plain);
    EXPECT_EQ(calls[3].object, plain);
}

TEST(MultiBitmapLinearDrawerTest, SettersRedrawTheWholeTrackOnlyOnChange)
{
    CTrack track(true);
    CEventLog log(track.drawer);
    // Each of these equals what CTrack leaves (position 0, horizontal, not reversed, state 0,
    // margins 0), so none is expected to log; a margin of -3 is expected to log nothing against
    // the current 0 either.
    track.drawer.SetPosition(0.0f);
    track.drawer.SetHorizontal(true);
    track.drawer.SetReverse(false);
    track.drawer.SetImageIndex(0);
    track.drawer.SetMarginBefore(0);
    track.drawer.SetMarginAfter(-3);
    EXPECT_TRUE(log.entries.empty());

    // Seven calls but six entries, because the repeated SetPosition(0.3f) changes nothing.
    track.drawer.SetPosition(0.3f);
    track.drawer.SetPosition(0.3f);
    track.drawer.SetReverse(true);
    track.drawer.SetImageIndex(2);
    track.drawer.SetMarginBefore(4);
    track.drawer.SetMarginAfter(6);
    track.drawer.SetHorizontal(false);
    EXPECT_EQ(log.entries.size(), 6u);
    // Every redraw covers 0, 0, 100, 10, the size measured at construction, including the one from
    // SetHorizontal(false), since UpdateSize is not called again.
    for (const C2DRectangle& r : log.redraws)
        EXPECT_TRUE(r.x == 0 && r.y == 0 && r.width == 100 && r.height == 10);
}

TEST(MultiBitmapLinearDrawerTest, SizeIsTheLargestImageOfBothCatalogs)
{
    CMultiBitmapLinearDrawer drawer;
    // With no images in either catalog the size is 0 x 0.
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize().width, 0);
    EXPECT_EQ(drawer.GetSize().height, 0);
    const std::unique_ptr<ISharedImage> wide = MakeImage(40, 8);
    const std::unique_ptr<ISharedImage> tall = MakeImage(12, 30);
    drawer.GetFirstCatalog().SetCount(2);
    drawer.GetSecondCatalog().SetCount(1);
    drawer.GetFirstCatalog().SetNormalImage(1, *wide, nullptr);
    drawer.GetSecondCatalog().SetNormalImage(0, *tall, nullptr);
    // Width and height are maxima taken separately over both catalogs: 40 from the wide image and
    // 30 from the tall one, though no single image is 40 x 30.
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize().width, 40);
    EXPECT_EQ(drawer.GetSize().height, 30);
}

TEST(MultiBitmapLinearDrawerTest, TransparencyOfTheCurrentStateInEitherCatalog)
{
    const std::unique_ptr<ISharedImage> image = MakeImage(10, 10);
    CMultiBitmapLinearDrawer drawer;
    drawer.GetFirstCatalog().SetCount(2);
    drawer.GetSecondCatalog().SetCount(2);
    drawer.GetFirstCatalog().SetNormalImage(0, *image, nullptr);
    drawer.GetSecondCatalog().SetNormalImage(0, *image, nullptr);
    drawer.GetFirstCatalog().SetNormalImage(1, *image, nullptr);
    drawer.GetSecondCatalog().SetAlphaImage(1, *image, nullptr, 128);
    // State 0 has normal images in both catalogs, so it has no transparency; in state 1 the second
    // catalog's alpha image at 128 alone makes the state transparent.
    EXPECT_FALSE(drawer.HasTransparency());
    drawer.SetImageIndex(1);
    EXPECT_TRUE(drawer.HasTransparency());
    // A missing image counts as transparent.
    drawer.SetImageIndex(2);
    EXPECT_TRUE(drawer.HasTransparency());
}

TEST(MultiBitmapLinearDrawerTest, HitTestPicksTheImageOnTheSideOfTheSplit)
{
    // The plain image hits only in its left column (and top row), the selected one everywhere; hit-test
    // bitmaps are grey images: white hits, black misses.
    const std::unique_ptr<ISharedImage> image = MakeImage(100, 100);
    // A 32-bit bitmap painted black, then given a white one-pixel left column and top row.
    Graphics::CDIBBitmap plainHits(C2DSize(100, 100), 32);
    {
        const std::unique_ptr<Graphics::IDrawSurface> s{plainHits.CreateDrawSurface()};
        s->SetFillColor(CRGBColor(0, 0, 0));
        s->FillRectangle(C2DRectangle(C2DPoint(0, 0), C2DSize(100, 100)));
        s->SetFillColor(CRGBColor(255, 255, 255));
        s->FillRectangle(C2DRectangle(C2DPoint(0, 0), C2DSize(1, 100)));
        s->FillRectangle(C2DRectangle(C2DPoint(0, 0), C2DSize(100, 1)));
    }
    CMultiBitmapLinearDrawer drawer;
    drawer.GetFirstCatalog().SetCount(1);
    drawer.GetSecondCatalog().SetCount(1);
    drawer.GetFirstCatalog().SetNormalImage(0, *image, &plainHits);
    // The second catalog has no hit bitmap, so its image hits at every point.
    drawer.GetSecondCatalog().SetNormalImage(0, *image, nullptr);
    drawer.UpdateSize();
    drawer.SetHorizontal(true);
    // Position 0.3 splits the 100-wide drawer at x 30. (29, 50) can hit only through the second
    // catalog's image, and (30, 50) falls on the plain image, away from its white column and row.
    drawer.SetPosition(0.3f);
    // Reverse and margins do not move the split.
    drawer.SetReverse(true);
    drawer.SetMarginBefore(20);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(29, 50)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(30, 50)));
    // Vertically the fill runs from the bottom: rows 70 to 99 hit through the second catalog, (50,
    // 69) misses on the plain image, and (50, 0) hits through its white top row.
    drawer.SetHorizontal(false);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(50, 70)));
    EXPECT_FALSE(drawer.HitTest(C2DPoint(50, 69)));
    EXPECT_TRUE(drawer.HitTest(C2DPoint(50, 0)));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
