/*
 * Checks the Core Text emulation: UTF-8 string creation, font fallback, line metrics across sizes
 * and traits, and where drawn lines put their pixels. MakeFont and MakeLine build fonts and
 * single-run attributed lines, releasing their temporaries so the caller owns only the result.
 * Measuring goes through CTLineGetTypographicBounds, and drawing goes through CTLineDraw into a
 * 32-bit premultiplied bitmap.
 */
#include "platform/graphics/CoreText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The name string is released once the font has been made from it; the caller owns the returned
// font.
CTFontRef MakeFont(const char* name, double size)
{
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
    CTFontRef font = CTFontCreateWithName(string, size, nullptr);
    CFRelease(string);
    return font;
}

// The attributed string carries the font and a white foreground colour. The line is made from it,
// then all three temporaries are released, leaving the caller one reference to the line.
CTLineRef MakeLine(CTFontRef font, const char* text)
{
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    CGColorRef color = CGColorCreateGenericRGB(1, 1, 1, 1);
    CTStringAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    CFAttributedStringRef attributed = CFAttributedStringCreate(kCFAllocatorDefault, string, &attributes);
    CTLineRef line = CTLineCreateWithAttributedString(attributed);
    CFRelease(attributed);
    CGColorRelease(color);
    CFRelease(string);
    return line;
}

std::string FamilyOf(CTFontRef font)
{
    CFStringRef family = CTFontCopyFamilyName(font);
    // The characters are copied into the std::string before the family name is released.
    std::string name = CFStringGetCStringPtr(family, kCFStringEncodingUTF8);
    CFRelease(family);
    return name;
}

TEST(CoreTextTest, StringsMustBeValidUtf8)
{
    // Malformed byte sequences make creation fail with null rather than giving a partly converted
    // string.
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\xC0\xAF", kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\xED\xA0\x80", kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "ab\xE2\x82", kCFStringEncodingUTF8), nullptr);
    // This valid string holds two units and has no ASCII form: no direct pointer, and the
    // conversion fails even with room in the buffer.
    CFStringRef euro = CFStringCreateWithCString(kCFAllocatorDefault, "1\xE2\x82\xAC", kCFStringEncodingUTF8);
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(CFStringGetLength(euro), 2);
    EXPECT_EQ(CFStringGetCStringPtr(euro, kCFStringEncodingASCII), nullptr);
    char buffer[8];
    EXPECT_FALSE(CFStringGetCString(euro, buffer, sizeof buffer, kCFStringEncodingASCII));
    CFRelease(euro);
}

TEST(CoreTextTest, UnknownFacesFallBackToTheDefaultFace)
{
    CTFontRef known = MakeFont("DejaVu Sans", 12);
    // An unknown name still yields a font with a non-empty family and glyphs wide enough to
    // measure.
    CTFontRef unknown = MakeFont("No Such Face At All", 12);
    EXPECT_EQ(FamilyOf(known), "DejaVu Sans");
    EXPECT_FALSE(FamilyOf(unknown).empty());
    CTLineRef line = MakeLine(unknown, "Hello");
    EXPECT_GT(CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr), 10);
    CFRelease(line);
    CFRelease(known);
    CFRelease(unknown);
}

TEST(CoreTextTest, LinesScaleWithTheSizeAndTraits)
{
    CTFontRef small = MakeFont("DejaVu Sans", 12);
    CTFontRef large = MakeFont("DejaVu Sans", 24);
    // The copy sets the bold bit within the bold mask and keeps the 12-point size.
    CTFontRef bold =
        CTFontCreateCopyWithSymbolicTraits(small, 0, nullptr, kCTFontBoldTrait, kCTFontBoldTrait);
    EXPECT_EQ(CTFontGetSize(bold), 12);
    EXPECT_EQ(CTFontGetSymbolicTraits(bold), kCTFontBoldTrait);
    CTLineRef smallLine = MakeLine(small, "Chorus");
    CTLineRef largeLine = MakeLine(large, "Chorus");
    CTLineRef boldLine = MakeLine(bold, "Chorus");
    CGFloat ascent = 0, descent = 0, largeAscent = 0, largeDescent = 0;
    const double width = CTLineGetTypographicBounds(smallLine, &ascent, &descent, nullptr);
    const double largeWidth = CTLineGetTypographicBounds(largeLine, &largeAscent, &largeDescent, nullptr);
    // Doubling the size doubles both the advance and ascent plus descent, within half a unit.
    EXPECT_NEAR(largeWidth, 2 * width, 0.5);
    EXPECT_NEAR(largeAscent + largeDescent, 2 * (ascent + descent), 0.5);
    EXPECT_GT(ascent, descent);
    EXPECT_GT(CTLineGetTypographicBounds(boldLine, nullptr, nullptr, nullptr), width);
    for (CFTypeRef object : {CFTypeRef(small), CFTypeRef(large), CFTypeRef(bold), CFTypeRef(smallLine),
                             CFTypeRef(largeLine), CFTypeRef(boldLine)})
        CFRelease(object);
}

TEST(CoreTextTest, UnusableSizesMeasureNothingAndDrawNothing)
{
    std::vector<uint32_t> pixels(40 * 40, 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context = CGBitmapContextCreate(
        pixels.data(), 40, 40, 8, 160, space, kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(space);
    // Zero, negative, NaN, infinite and very large sizes are all treated as unusable.
    for (double size : {0.0, -12.0, double(NAN), double(INFINITY), 1e9})
    {
        CTFontRef font = MakeFont("DejaVu Sans", size);
        CTLineRef line = MakeLine(font, "Text");
        // Ascent and descent start at 1, so the zero check shows they were written.
        CGFloat ascent = 1, descent = 1;
        EXPECT_EQ(CTLineGetTypographicBounds(line, &ascent, &descent, nullptr), 0) << size;
        EXPECT_EQ(ascent + descent, 0) << size;
        CGContextSetTextPosition(context, 2, 20);
        CTLineDraw(line, context);
        CFRelease(line);
        CFRelease(font);
    }
    EXPECT_EQ(pixels, std::vector<uint32_t>(40 * 40, 0));
    CGContextRelease(context);
}

TEST(CoreTextTest, LinesAreDrawnAboveTheBaselineInTheLineColour)
{
    const int width = 60, height = 30;
    std::vector<uint32_t> pixels(width * height, 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context =
        CGBitmapContextCreate(pixels.data(), width, height, 8, width * 4, space,
                              kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(space);
    CTFontRef font = MakeFont("DejaVu Sans", 16);
    CTLineRef line = MakeLine(font, "HH");
    // Device space is y-up: a baseline at y = 10 leaves the rows below it (the last 10 in memory) empty.
    CGContextSetTextPosition(context, 2, 10);
    CTLineDraw(line, context);
    int inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t pixel = pixels[y * width + x];
            if (pixel == 0)
                continue;
            ++inked;
            // With the baseline 10 up from the bottom of 30 rows, memory rows 20..29 lie below it,
            // so every inked pixel must be in rows 0..19.
            EXPECT_LT(y, height - 10) << x << "," << y;
            // Premultiplied white has each colour byte equal to alpha, so the lowest (blue) byte
            // matches the highest (alpha) byte even at partial coverage.
            EXPECT_EQ(pixel & 0xFF, pixel >> 24); // white, premultiplied
        }
    EXPECT_GT(inked, 20);
    CFRelease(line);
    CFRelease(font);
    CGContextRelease(context);
}

} // namespace
