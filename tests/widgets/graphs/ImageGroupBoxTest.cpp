/*
 * Tests the nine-part image box, in which the corners keep their image size, the edges span the
 * gaps between the corners, and the centre fills what is left. CBox gives every part a solid or
 * two-tone image in a palette colour. The tests then set a size, read each part's rectangle, and
 * render the box so that rows and columns of pixels come back as runs of palette letters. Further
 * cases cover painting limited to an area, boxes smaller than their corners, when new images move
 * the parts, transparency and gap reporting, hit testing, and the widget that wraps the graphics.
 */
#include "widgets/graphs/ImageGroupBox.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/graphs/GraphSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
using Graphics::Testing::MakeImage;
using Testing::Palette;
using Testing::Render;
using Testing::Runs;
using Testing::Text;
using Part = CImageGroupBoxGraphics;

// The expected strings write pixel runs as a palette letter and a length, so "a10" is ten pixels
// of 'a'. '.' is the background that Draw passes to Render, so it marks pixels no part painted.
const Palette kBoxPalette = {
    {'a', CRGBColor(200, 0, 0)},     {'b', CRGBColor(0, 200, 0)},   {'c', CRGBColor(0, 0, 200)},
    {'d', CRGBColor(200, 200, 0)},   {'T', CRGBColor(255, 128, 0)}, {'t', CRGBColor(128, 64, 0)},
    {'l', CRGBColor(0, 255, 128)},   {'r', CRGBColor(128, 0, 255)}, {'m', CRGBColor(255, 0, 128)},
    {'x', CRGBColor(128, 128, 255)}, {'.', CRGBColor(30, 30, 30)}};

// An image whose left half has one colour and right half another.
std::unique_ptr<ISharedImage> MakeTwoToneImage(int width, int height, const CRGBColor& left,
                                               const CRGBColor& right)
{
    // A 32-bit bitmap; if no draw surface comes back, the image is returned unfilled.
    Graphics::CDIBBitmap bitmap(C2DSize(width, height), 32);
    if (std::unique_ptr<Graphics::IDrawSurface> surface{bitmap.CreateDrawSurface()})
    {
        surface->SetFillColor(left);
        // The right half gets width - width / 2, so an odd width gives its extra column to the
        // right. The 8-wide top image splits 4 and 4, which is where the T4 t4 stripes come from.
        surface->FillRectangle(C2DRectangle(C2DPoint(0, 0), C2DSize(width / 2, height)));
        surface->SetFillColor(right);
        surface->FillRectangle(C2DRectangle(C2DPoint(width / 2, 0), C2DSize(width - width / 2, height)));
    }
    return std::unique_ptr<ISharedImage>(bitmap.CreateImage());
}

// Corners of 10 x 10 and edges 10 pixels thick; the top edge is striped every 4 pixels and the centre is a
// 16-pixel tile, so that tiling shows where it starts.
class CBox
{
public:
    CBox()
    {
        Add(Part::kTopLeft, MakeImage(10, 10, kBoxPalette.at('a')));
        Add(Part::kTopRight, MakeImage(10, 10, kBoxPalette.at('b')));
        Add(Part::kBottomLeft, MakeImage(10, 10, kBoxPalette.at('c')));
        Add(Part::kBottomRight, MakeImage(10, 10, kBoxPalette.at('d')));
        Add(Part::kTop, MakeTwoToneImage(8, 10, kBoxPalette.at('T'), kBoxPalette.at('t')));
        Add(Part::kLeft, MakeImage(10, 7, kBoxPalette.at('l')));
        Add(Part::kRight, MakeImage(10, 7, kBoxPalette.at('r')));
        Add(Part::kBottom, MakeImage(5, 10, kBoxPalette.at('m')));
        Add(Part::kCenter, MakeImage(16, 16, kBoxPalette.at('x')));
    }

    void Add(int part, std::unique_ptr<ISharedImage> image)
    {
        // The box keeps each image in images and passes SetImage only a reference, so every image
        // outlives the graphics that use it.
        graphics.SetImage(part, *image, nullptr);
        images.push_back(std::move(image));
    }

    std::unique_ptr<Graphics::CDIBBitmap> Draw(const C2DRectangle* area = nullptr)
    {
        // Renders at the graphics' current size, so SetSize must come first. When area is given,
        // only that area is painted.
        return Render(graphics, graphics.GetSize(), kBoxPalette.at('.'), area);
    }

    // images is declared before graphics, so graphics is destroyed first and never outlives the
    // images it was given.
    std::vector<std::unique_ptr<ISharedImage>> images;
    CImageGroupBoxGraphics graphics;
};

// Alternating T4 and t4 runs that start with T, the tile's left half; Stripes(20) spans the 80
// pixels of top edge between the corners.
std::string Stripes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i == 0 ? "" : " ") + (i % 2 == 0 ? "T4" : "t4");
    return text;
}

TEST(ImageGroupBoxTest, NinePartsPlacedAndDrawnInABox)
{
    CBox box;
    // At 100 x 50, each 10 x 10 corner sits flush with its corner, the edges fill 80 across or 30
    // down between them, and the centre takes the 80 x 30 left over.
    box.graphics.SetSize(C2DSize(100, 50));
    const std::vector<std::pair<int, const char*>> places = {
        {Part::kTopLeft, "0,0 10x10"},     {Part::kTopRight, "90,0 10x10"},
        {Part::kBottomLeft, "0,40 10x10"}, {Part::kBottomRight, "90,40 10x10"},
        {Part::kTop, "10,0 80x10"},        {Part::kLeft, "0,10 10x30"},
        {Part::kRight, "90,10 10x30"},     {Part::kBottom, "10,40 80x10"},
        {Part::kCenter, "10,10 80x30"}};
    for (const auto& [part, place] : places)
        EXPECT_EQ(Text(box.graphics.GetPartRectangle(part)), place) << "part " << part;

    const std::unique_ptr<Graphics::CDIBBitmap> bitmap = box.Draw();
    // Rows through the top, the middle and the bottom; tiles start at each part's own corner.
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 0, 5, 1, 0, 100), "a10 " + Stripes(20) + " b10");
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 0, 25, 1, 0, 100), "l10 x80 r10");
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 0, 45, 1, 0, 100), "c10 m80 d10");
    // Columns through the left, the middle and the right.
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 5, 0, 0, 1, 50), "a10 l30 c10");
    // x = 50 lies 40 pixels into the top edge; 40 is a multiple of the 8-pixel tile, so this
    // column falls in a T half.
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 50, 0, 0, 1, 50), "T10 x30 m10");
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 95, 0, 0, 1, 50), "b10 r30 d10");
}

TEST(ImageGroupBoxTest, AnAreaLimitsThePaintingToItself)
{
    CBox box;
    box.graphics.SetSize(C2DSize(100, 50));
    // The area covers x 85..94 and y 35..44, where the centre, the right edge, the bottom edge and
    // the bottom-right corner meet.
    const C2DRectangle area(C2DPoint(85, 35), C2DSize(10, 10));
    const std::unique_ptr<Graphics::CDIBBitmap> bitmap = box.Draw(&area);
    // Row 38: x 80..84 stays background, 85..89 is centre, 90..94 is the right edge, and 95..99
    // lies outside the area again.
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 80, 38, 1, 0, 20), ".5 x5 r5 .5");
    EXPECT_EQ(Runs(*bitmap, kBoxPalette, 80, 42, 1, 0, 20), ".5 m5 d5 .5");
}

TEST(ImageGroupBoxTest, SmallBoxesCutTheCornersAndLeaveNoEdge)
{
    CBox box;
    // With width 15 the top edge would need 15 - 20 pixels, which is held at 0, and the top-right
    // corner starts at 15 - 10 = 5, inside the top-left one.
    box.graphics.SetSize(C2DSize(15, 50));
    EXPECT_EQ(Text(box.graphics.GetPartRectangle(Part::kTop)), "10,0 0x10");
    EXPECT_EQ(Text(box.graphics.GetPartRectangle(Part::kTopRight)), "5,0 10x10");
    EXPECT_EQ(Text(box.graphics.GetPartRectangle(Part::kCenter)), "10,10 0x30");
    // The corners overlap; the later one covers the earlier.
    EXPECT_EQ(Runs(*box.Draw(), kBoxPalette, 0, 5, 1, 0, 15), "a5 b10");

    // Negative sizes count as 0: nothing wraps and every difference stays at 0.
    box.graphics.SetSize(C2DSize(-5, -5));
    EXPECT_EQ(box.graphics.GetSize().width, 0);
    // With width and height at 0, the bottom-right corner is placed at 0 - 10 = -10 on both axes.
    EXPECT_EQ(Text(box.graphics.GetPartRectangle(Part::kBottomRight)), "-10,-10 10x10");
    EXPECT_EQ(Text(box.graphics.GetPartRectangle(Part::kCenter)), "10,10 0x0");
}

TEST(ImageGroupBoxTest, NewImagesMoveThePartsOnlyOnTheNextSetSize)
{
    // The size is set while no part has an image, so each part is placed with size 0 at its
    // position in the 100 x 50 box.
    CImageGroupBoxGraphics graphics;
    graphics.SetSize(C2DSize(100, 50));
    CEventLog log(graphics);
    const std::unique_ptr<ISharedImage> corner = MakeImage(10, 10);
    graphics.SetImage(Part::kBottomRight, *corner, nullptr);
    graphics.SetAlphaImage(Part::kCenter, *corner, nullptr, 255);
    graphics.SetImage(9, *corner, nullptr);
    // Two redraws for three image calls: the call on part index 9 adds no entry.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 100x50", "redraw 100x50"}));
    // The corner keeps the place it got when it had no image; setting images does not place parts
    // again.
    EXPECT_EQ(Text(graphics.GetPartRectangle(Part::kBottomRight)), "100,50 0x0");
    // The same size notifies nothing but places the parts again.
    graphics.SetSize(C2DSize(100, 50));
    EXPECT_EQ(log.entries.size(), 2u);
    // Now that the corner has its 10 x 10 image, placing again puts it at 100 - 10, 50 - 10.
    EXPECT_EQ(Text(graphics.GetPartRectangle(Part::kBottomRight)), "90,40 10x10");
    EXPECT_EQ(graphics.GetPart(Part::kBottomRight).GetSize().width, 10);
}

TEST(ImageGroupBoxTest, TransparencyFromPartsAndGaps)
{
    struct Case
    {
        // Character i describes part index i, in the order the expected case comments imply.
        const char* parts; // '1' where the part has an opaque image, 'a' an alpha image, '0' none
        bool transparent;
        bool gaps;
    };
    const Case cases[] = {
        {"111111111", false, false}, // the full frame
        {"000000001", false, false}, // the centre alone covers the box
        {"111111110", true, true},   // a frame without its centre
        {"000000000", true, true},   // nothing at all
        {"11111a111", true, false},  // an alpha edge
        {"110010000", true, true},   // the top row only: columns mix
        {"111100000", true, true},   // corners only
    };
    const std::unique_ptr<ISharedImage> image = MakeImage(10, 10);
    for (const Case& c : cases)
    {
        // A fresh graphics object with no size for each case, so the answers depend only on which
        // parts have images.
        CImageGroupBoxGraphics graphics;
        for (int part = 0; part < Part::kPartCount; ++part)
        {
            if (c.parts[part] == '1')
                graphics.SetImage(part, *image, nullptr);
            else if (c.parts[part] == 'a')
                graphics.SetAlphaImage(part, *image, nullptr, 100);
        }
        EXPECT_EQ(graphics.HasTransparency(), c.transparent) << c.parts;
        // Every case with gaps is also transparent, while the alpha case is transparent without
        // gaps.
        EXPECT_EQ(graphics.HasGaps(), c.gaps) << c.parts;
    }
}

TEST(ImageGroupBoxTest, HitTestAsksThePartUnderThePointInItsOwnCoordinates)
{
    CBox box;
    box.graphics.SetSize(C2DSize(100, 50));
    // (95, 45) lies in the bottom-right corner and (50, 25) in the centre; x = 100 is one past the
    // last column, and x = -1 is before the first.
    EXPECT_TRUE(box.graphics.HitTest(C2DPoint(95, 45)));
    EXPECT_TRUE(box.graphics.HitTest(C2DPoint(50, 25)));
    EXPECT_FALSE(box.graphics.HitTest(C2DPoint(100, 25)));
    EXPECT_FALSE(box.graphics.HitTest(C2DPoint(-1, 0)));

    CImageGroupBoxGraphics frame;
    const std::unique_ptr<ISharedImage> corner = MakeImage(10, 10);
    // Here the image comes before SetSize, so the size places the corner at 90, 40. Every other
    // part is empty and misses.
    frame.SetImage(Part::kBottomRight, *corner, nullptr);
    frame.SetSize(C2DSize(100, 50));
    EXPECT_TRUE(frame.HitTest(C2DPoint(90, 40)));
    EXPECT_FALSE(frame.HitTest(C2DPoint(5, 5)));
    EXPECT_FALSE(frame.HitTest(C2DPoint(50, 25)));
}

TEST(ImageGroupBoxTest, WidgetIsMouseInsensitiveAndFollowsItsSize)
{
    CGUIImageGroupBox widget;
    EXPECT_FALSE(widget.IsMouseSensitive());
    // The widget's generic graphics pointer is its group box graphics.
    EXPECT_EQ(widget.GetGraphics(), &widget.GetGroupBoxGraphics());
    const std::unique_ptr<ISharedImage> corner = MakeImage(10, 10);
    widget.GetGroupBoxGraphics().SetImage(Part::kBottomRight, *corner, nullptr);
    widget.SetSize(C2DSize(60, 30));
    // The widget's SetSize reaches the graphics and places the corner at 60 - 10, 30 - 10.
    EXPECT_EQ(Text(widget.GetGroupBoxGraphics().GetPartRectangle(Part::kBottomRight)), "50,20 10x10");
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
