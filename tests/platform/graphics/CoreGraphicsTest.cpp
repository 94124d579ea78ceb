/*
 * Checks the Core Graphics emulation against the three bitmap formats it accepts: 8-bit grey,
 * 16-bit RGB with 5 bits a channel, and 32-bit premultiplied ARGB. Most tests draw through a
 * CContext, which owns its pixel memory so results can be read straight back by pixel coordinate.
 * Memory row 0 is the top of device space. Coverage runs from the y-up origin, the graphics-state
 * stack and clipping through line coverage, snapshots and sub-images, image orientation, layers
 * and rejected transforms.
 */
#include "platform/graphics/CoreGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// A bitmap context over memory of its own, in one of the three formats.
class CContext
{
public:
    // The two narrow formats round each row up to a multiple of four bytes. A 5-pixel grey row
    // takes (5 + 3) / 4 * 4 = 8 bytes and a 3-pixel 16-bit row takes (6 + 3) / 4 * 4 = 8; 32-bit
    // rows are already 4 × width. The memory starts zeroed, so untouched pixels read as 0.
    CContext(int width, int height, int bitsPerPixel) : m_width(width)
    {
        CGColorSpaceRef space =
            bitsPerPixel == 8 ? CGColorSpaceCreateDeviceGray() : CGColorSpaceCreateDeviceRGB();
        m_rowLength = bitsPerPixel == 8 ? (width + 3) / 4 * 4
                                        : (bitsPerPixel == 16 ? (2 * width + 3) / 4 * 4 : 4 * width);
        m_memory.assign(m_rowLength * height, 0);
        const size_t component = bitsPerPixel == 16 ? 5 : 8;
        // Component size and flags must match one of the accepted combinations exactly, or
        // CGBitmapContextCreate returns null, as the first test shows.
        const CGBitmapInfo info = bitsPerPixel == 8 ? kCGImageAlphaNone
                                  : bitsPerPixel == 16
                                      ? kCGBitmapByteOrder16Little | kCGImageAlphaNoneSkipFirst
                                      : kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst;
        m_context =
            CGBitmapContextCreate(m_memory.data(), width, height, component, m_rowLength, space, info);
        CGColorSpaceRelease(space);
    }
    // The pixel memory belongs to the vector and is freed with the object after the context is
    // released.
    ~CContext() { CGContextRelease(m_context); }

    CGContextRef Get() const { return m_context; }
    // Reads the four bytes of pixel x in row y as a host-order uint32_t, so expected values read
    // as 0xAARRGGBB, for example opaque blue as 0xFF0000FF. memcpy avoids a misaligned or
    // type-punned read.
    uint32_t Word(int x, int y) const
    {
        uint32_t word;
        std::memcpy(&word, m_memory.data() + y * m_rowLength + 4 * x, 4);
        return word;
    }
    uint16_t Half(int x, int y) const
    {
        uint16_t half;
        std::memcpy(&half, m_memory.data() + y * m_rowLength + 2 * x, 2);
        return half;
    }
    // Grey pixels are one byte each, so x is also the byte offset within the row.
    unsigned char& Byte(int x, int y) { return m_memory[y * m_rowLength + x]; }
    // Writes a 16-bit pixel directly; the tests use it to place a marker outside a filled area.
    void SetHalf(int x, int y, uint16_t value)
    {
        std::memcpy(m_memory.data() + y * m_rowLength + 2 * x, &value, 2);
    }

private:
    int m_width;
    size_t m_rowLength = 0;
    std::vector<unsigned char> m_memory;
    CGContextRef m_context = nullptr;
};

// Each rejected case breaks one rule: 24-bit RGB without alpha, grey with 5-bit components, a
// 12-byte row where 4 pixels need 16, and a width of 0. The 64-byte buffer covers the largest
// valid request, 2 rows of 16 bytes.
TEST(CoreGraphicsTest, BitmapContextsAcceptOnlyTheThreeFormats)
{
    unsigned char memory[64] = {};
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    CGColorSpaceRef grey = CGColorSpaceCreateDeviceGray();
    struct Case
    {
        CGColorSpaceRef space;
        size_t component;
        CGBitmapInfo info;
        size_t width;
        size_t rowLength;
        bool made;
    } cases[] = {
        {grey, 8, kCGImageAlphaNone, 4, 4, true},
        {rgb, 5, kCGBitmapByteOrder16Little | kCGImageAlphaNoneSkipFirst, 4, 8, true},
        {rgb, 8, kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst, 4, 16, true},
        {rgb, 8, kCGImageAlphaNone, 4, 16, false},
        {grey, 5, kCGImageAlphaNone, 4, 4, false},
        {rgb, 8, kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst, 4, 12, false},
        {rgb, 8, kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst, 0, 16, false},
    };
    for (const Case& c : cases)
    {
        CGContextRef context =
            CGBitmapContextCreate(memory, c.width, 2, c.component, c.rowLength, c.space, c.info);
        EXPECT_EQ(context != nullptr, c.made) << c.component << " " << c.info << " " << c.rowLength;
        CGContextRelease(context);
    }
    CGColorSpaceRelease(rgb);
    CGColorSpaceRelease(grey);
}

TEST(CoreGraphicsTest, DeviceSpaceHasItsOriginAtTheBottomLeft)
{
    CContext context(4, 4, 32);
    CGContextSetRGBFillColor(context.Get(), 1, 0, 0, 1);
    // Device space is y-up, so a 1 by 1 fill at (0, 0) lands in the last of the four memory rows,
    // leaving row 0 empty.
    CGContextFillRect(context.Get(), CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(context.Word(0, 3), 0xFFFF0000u);
    EXPECT_EQ(context.Word(0, 0), 0u);

    CGContextTranslateCTM(context.Get(), 0, 4);
    CGContextScaleCTM(context.Get(), 1, -1);
    const CGAffineTransform ctm = CGContextGetCTM(context.Get());
    EXPECT_EQ(ctm.d, -1);
    EXPECT_EQ(ctm.ty, 4);
    // After translating by (0, 4) and scaling by (1, −1), user y 0..1 maps to device y 4..3, the
    // top row. So this fill appears in memory row 0.
    CGContextFillRect(context.Get(), CGRectMake(1, 0, 1, 1));
    EXPECT_EQ(context.Word(1, 0), 0xFFFF0000u);
}

TEST(CoreGraphicsTest, StateStackRestoresTransformClipColoursAndAlpha)
{
    CContext context(8, 8, 32);
    CGContextRef cg = context.Get();
    // Blue is set before the save. For Word(5, 5) to read opaque blue, everything set inside the
    // save has to be undone: the red colour, the 0.5 alpha, the translation and the 2 by 2 clip.
    CGContextSetRGBFillColor(cg, 0, 0, 1, 1);
    CGContextSaveGState(cg);
    CGContextTranslateCTM(cg, 2, 3);
    CGContextClipToRect(cg, CGRectMake(0, 0, 2, 2));
    CGContextSetRGBFillColor(cg, 1, 0, 0, 1);
    CGContextSetAlpha(cg, 0.5);
    // The clip box is reported in user space, so with the translation in place it still starts at
    // x = 0 rather than the device's x = 2.
    const CGRect clip = CGContextGetClipBoundingBox(cg);
    EXPECT_EQ(clip.origin.x, 0);
    EXPECT_EQ(clip.size.width, 2);
    CGContextRestoreGState(cg);
    CGContextRestoreGState(cg); // nothing saved: ignored

    const CGRect whole = CGContextGetClipBoundingBox(cg);
    EXPECT_EQ(whole.size.width, 8);
    EXPECT_EQ(CGContextGetCTM(cg).tx, 0);
    CGContextFillRect(cg, CGRectMake(0, 0, 8, 8));
    EXPECT_EQ(context.Word(5, 5), 0xFF0000FFu);
}

// A clip to several rectangles lets through their union only, overlaps once: not the box around them.
TEST(CoreGraphicsTest, ClippingToRectanglesLeavesTheGapsBetweenThemAlone)
{
    CContext context(8, 2, 32);
    CGContextRef cg = context.Get();
    // The third rectangle has a negative width and still counts, as column 5 (x from 6 − 1 to 6).
    // The first two overlap on column 1, yet that column gets the same value as columns 0 and 2,
    // so the half-transparent red was blended there once.
    const CGRect rects[] = {CGRectMake(0, 0, 2, 2), CGRectMake(1, 0, 2, 2), CGRectMake(6, 0, -1, 2)};
    CGContextClipToRects(cg, rects, 3);
    CGContextSetRGBFillColor(cg, 1, 0, 0, 0.5);
    CGContextFillRect(cg, CGRectMake(0, 0, 8, 2));
    std::vector<uint32_t> row;
    for (int x = 0; x < 8; ++x)
        row.push_back(context.Word(x, 1));
    const uint32_t half = context.Word(0, 1);
    EXPECT_NE(half, 0u);
    EXPECT_EQ(row, (std::vector<uint32_t>{half, half, half, 0, 0, half, 0, 0}));

    // An empty rectangle list leaves nothing drawable, so the second fill changes no pixel. Column
    // 0 keeps its single blend and column 3 stays empty.
    CGContextClipToRects(cg, nullptr, 0);
    CGContextFillRect(cg, CGRectMake(0, 0, 8, 2));
    EXPECT_EQ(context.Word(0, 1), half) << "no rectangle: nothing more drawn";
    EXPECT_EQ(context.Word(3, 1), 0u) << "no rectangle: nothing more drawn";
}

TEST(CoreGraphicsTest, TextMatrixIsNotPartOfTheGraphicsState)
{
    CContext context(2, 2, 32);
    CGContextSaveGState(context.Get());
    // Set between a save and a restore, the flipped text matrix is still in place after the
    // restore.
    CGContextSetTextMatrix(context.Get(), CGAffineTransformMake(1, 0, 0, -1, 0, 0));
    CGContextRestoreGState(context.Get());
    EXPECT_EQ(CGContextGetTextMatrix(context.Get()).d, -1);
}

TEST(CoreGraphicsTest, GreyAndFiveBitFormatsKeepTheirLayoutThroughDrawing)
{
    CContext grey(5, 2, 8);
    // Column 4 lies outside the 4-wide fill, so its marker 77 must survive.
    grey.Byte(4, 0) = 77;
    CGContextSetRGBFillColor(grey.Get(), 1, 0, 0, 1);
    CGContextFillRect(grey.Get(), CGRectMake(0, 0, 4, 2));
    EXPECT_EQ(grey.Byte(0, 0), 63); // (255 + 0 + 0) >> 2
    EXPECT_EQ(grey.Byte(4, 0), 77);

    CContext rgb16(3, 1, 16);
    rgb16.SetHalf(2, 0, 0x1234);
    // Red 1.0 gives 31. Green 128 keeps its top five bits, 128 >> 3 = 16, and blue 7 >> 3 = 0.
    // Packed as x-R-G-B in 1-5-5-5 bits, that is 31 << 10 | 16 << 5 = 0x7C00 | 0x200 = 0x7E00.
    // Pixel 2 is outside the 2-wide fill, so 0x1234 stays.
    CGContextSetRGBFillColor(rgb16.Get(), 1.0, 128 / 255.0, 7 / 255.0, 1);
    CGContextFillRect(rgb16.Get(), CGRectMake(0, 0, 2, 1));
    EXPECT_EQ(rgb16.Half(0, 0), 0x7E00);
    EXPECT_EQ(rgb16.Half(2, 0), 0x1234);
    EXPECT_EQ(CGBitmapContextGetBitsPerPixel(rgb16.Get()), 16u);
}

TEST(CoreGraphicsTest, LineSegmentsThroughPixelCentresCoverOneRow)
{
    CContext context(6, 3, 32);
    CGContextSetRGBStrokeColor(context.Get(), 1, 1, 1, 1);
    // A one-unit-wide line at y = 1.5 covers y 1..2 exactly. That is the middle of three rows in
    // both device space and memory, so nothing partial shows above or below.
    const CGPoint points[2] = {{0, 1.5}, {6, 1.5}};
    CGContextStrokeLineSegments(context.Get(), points, 2);
    for (int x = 0; x < 6; ++x)
    {
        EXPECT_EQ(context.Word(x, 1), 0xFFFFFFFFu) << x;
        EXPECT_EQ(context.Word(x, 0), 0u) << x;
        EXPECT_EQ(context.Word(x, 2), 0u) << x;
    }
}

TEST(CoreGraphicsTest, SnapshotsAreCopiesAndSubImagesAreClippedToTheImage)
{
    CContext context(4, 4, 32);
    CGContextSetRGBFillColor(context.Get(), 0, 1, 0, 1);
    CGContextFillRect(context.Get(), CGRectMake(0, 0, 4, 4));
    // The snapshot is taken before the red fill, and drawing it afterwards still gives green, so
    // it kept its own pixels.
    CGImageRef snapshot = CGBitmapContextCreateImage(context.Get());
    CGContextSetRGBFillColor(context.Get(), 1, 0, 0, 1);
    CGContextFillRect(context.Get(), CGRectMake(0, 0, 4, 4));

    CContext target(4, 4, 32);
    CGContextDrawImage(target.Get(), CGRectMake(0, 0, 4, 4), snapshot);
    EXPECT_EQ(target.Word(2, 2), 0xFF00FF00u);

    // The rectangle is cut to the 4 by 4 image: x −2..2 becomes 0..2 (width 2) and y 1..11 becomes
    // 1..4 (height 3). A rectangle starting at x = 4 has no overlap and gives null.
    CGImageRef part = CGImageCreateWithImageInRect(snapshot, CGRectMake(-2, 1, 4, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(CGImageGetWidth(part), 2u);
    EXPECT_EQ(CGImageGetHeight(part), 3u);
    EXPECT_EQ(CGImageCreateWithImageInRect(snapshot, CGRectMake(4, 0, 2, 2)), nullptr);
    CGImageRelease(part);
    CGImageRelease(snapshot);
}

TEST(CoreGraphicsTest, EachSnapshotShowsTheContextAsItWasWhenTakenWhoeverStillHoldsAnEarlierOne)
{
    CContext context(4, 4, 32);
    const auto fill = [&](float red, float green)
    {
        CGContextSetRGBFillColor(context.Get(), red, green, 0, 1);
        CGContextFillRect(context.Get(), CGRectMake(0, 0, 4, 4));
    };
    // Draws an image into a fresh 4 by 4 context and returns one pixel, so each check sees what
    // the image holds rather than the source context's current pixels.
    const auto shown = [](CGImageRef image)
    {
        CContext target(4, 4, 32);
        CGContextDrawImage(target.Get(), CGRectMake(0, 0, 4, 4), image);
        return target.Word(1, 1);
    };
    fill(0, 1);
    CGImageRef held = CGBitmapContextCreateImage(context.Get());
    fill(1, 0);
    // A snapshot somebody holds is never taken over by the next.
    CGImageRef second = CGBitmapContextCreateImage(context.Get());
    EXPECT_EQ(shown(held), 0xFF00FF00u);
    EXPECT_EQ(shown(second), 0xFFFF0000u);
    // One let go is, and shows the new pixels.
    CGImageRelease(second);
    fill(1, 1);
    CGImageRef third = CGBitmapContextCreateImage(context.Get());
    // Pointer equality shows the object released as the second snapshot is handed out again.
    // Meanwhile the held snapshot still shows green.
    EXPECT_EQ(third, second) << "the memory of the snapshot let go was not reused";
    EXPECT_EQ(shown(third), 0xFFFFFF00u);
    EXPECT_EQ(shown(held), 0xFF00FF00u);
    CGImageRelease(held);
    // A snapshot outlives its context.
    CGImageRef kept = nullptr;
    {
        CContext gone(4, 4, 32);
        CGContextSetRGBFillColor(gone.Get(), 0, 0, 1, 1);
        CGContextFillRect(gone.Get(), CGRectMake(0, 0, 4, 4));
        // Taken inside the block; after gone and its memory are destroyed, the image must still
        // show blue.
        kept = CGBitmapContextCreateImage(gone.Get());
    }
    EXPECT_EQ(shown(kept), 0xFF0000FFu);
    CGImageRelease(kept);
    CGImageRelease(third);
}

TEST(CoreGraphicsTest, ImagesAreDrawnWithTheirTopRowAtTheTopOfTheRectangle)
{
    CContext source(1, 2, 32);
    CGContextSetRGBFillColor(source.Get(), 1, 0, 0, 1);
    CGContextFillRect(source.Get(), CGRectMake(0, 1, 1, 1)); // the top row in device space
    CGImageRef image = CGBitmapContextCreateImage(source.Get());
    EXPECT_EQ(source.Word(0, 0), 0xFFFF0000u);

    CContext target(1, 2, 32);
    // The image's first memory row is its top row. Drawing into a 1 by 2 rectangle therefore puts
    // red in the target's first memory row, not its last.
    CGContextDrawImage(target.Get(), CGRectMake(0, 0, 1, 2), image);
    EXPECT_EQ(target.Word(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.Word(0, 1), 0u);
    CGImageRelease(image);
}

TEST(CoreGraphicsTest, LayersDrawTheirContentScaled)
{
    CContext target(4, 4, 32);
    CGLayerRef layer = CGLayerCreateWithContext(target.Get(), CGSizeMake(2, 2), nullptr);
    ASSERT_NE(layer, nullptr);
    CGContextSetRGBFillColor(CGLayerGetContext(layer), 0, 0, 1, 1);
    CGContextFillRect(CGLayerGetContext(layer), CGRectMake(0, 0, 2, 2));
    // The 2 by 2 layer drawn into a 4 by 4 rectangle is scaled by two, so opposite corners (0, 0)
    // and (3, 3) both come out blue.
    CGContextDrawLayerInRect(target.Get(), CGRectMake(0, 0, 4, 4), layer);
    EXPECT_EQ(target.Word(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target.Word(3, 3), 0xFF0000FFu);
    CGLayerRelease(layer);
    // A layer with zero width is refused.
    EXPECT_EQ(CGLayerCreateWithContext(target.Get(), CGSizeMake(0, 2), nullptr), nullptr);
}

TEST(CoreGraphicsTest, SingularAndNonFiniteTransformsAreIgnored)
{
    CContext context(2, 2, 32);
    // Scaling by zero, a NaN translation and an infinite rotation are each dropped, leaving the
    // identity, so the 2 by 2 fill still reaches pixel (1, 1).
    CGContextScaleCTM(context.Get(), 0, 1);
    CGContextTranslateCTM(context.Get(), NAN, 1);
    CGContextRotateCTM(context.Get(), INFINITY);
    CGContextSetRGBFillColor(context.Get(), 1, 1, 1, 1);
    CGContextFillRect(context.Get(), CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(context.Word(1, 1), 0xFFFFFFFFu);
}

} // namespace
