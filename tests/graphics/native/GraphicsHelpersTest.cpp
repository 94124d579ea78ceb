/*
 * Tests the native CoreGraphics and CoreText helpers: making, inspecting and releasing bitmap
 * contexts, flipped contexts, fonts built from and read back into font descriptions, and image
 * files loaded as 32-bit images. Each test frees what it creates with the matching release call,
 * and the inspecting helpers are also checked on null.
 */
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/fonts/FontDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Orvik::Graphics
{
namespace
{

TEST(GraphicsHelpersTest, BitmapContextsHaveTheFormatsRowLengths)
{
    // Each row is a 5×2 request. Rows are padded to a multiple of four bytes, so 5 one-byte pixels
    // give 8 and 5 two-byte pixels give 12. 1-bit and 24-bit requests report 8 and 32 bits per
    // pixel.
    struct Case
    {
        int bitsPerPixel;
        size_t rowLength;
        size_t reportedBits;
    } cases[] = {{1, 8, 8}, {8, 8, 8}, {16, 12, 16}, {24, 20, 32}, {32, 20, 32}};
    for (const Case& c : cases)
    {
        CGContextRef context = CreateBitmapContext(Core::C2DSize(5, 2), c.bitsPerPixel);
        ASSERT_NE(context, nullptr) << c.bitsPerPixel;
        EXPECT_EQ(CGBitmapContextGetBytesPerRow(context), c.rowLength) << c.bitsPerPixel;
        EXPECT_EQ(CGBitmapContextGetBitsPerPixel(context), c.reportedBits) << c.bitsPerPixel;
        const unsigned char* data = GetBitmapContextData(context);
        // A new context is zero across both rows, padding included.
        for (size_t i = 0; i < c.rowLength * 2; ++i)
            ASSERT_EQ(data[i], 0);
        ReleaseBitmapContext(context);
    }
}

TEST(GraphicsHelpersTest, UnusableBitmapRequestsGiveNoContext)
{
    // Zero or negative sides, a depth of 12, a width past 16384 and a 16384-square 32-bit request
    // all get no context.
    const struct
    {
        Core::C2DSize size;
        int bitsPerPixel;
    } cases[] = {{{0, 10}, 32},  {{10, 0}, 32},   {{-4, 4}, 32},
                 {{10, 10}, 12}, {{16385, 1}, 8}, {{16384, 16384}, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(CreateBitmapContext(c.size, c.bitsPerPixel), nullptr)
            << c.size.width << "x" << c.size.height;
    // The inspecting helpers take null and give zero or null.
    EXPECT_EQ(GetBitmapContextSize(nullptr).width, 0);
    EXPECT_EQ(GetImageSize(nullptr).height, 0);
    EXPECT_EQ(GetBitmapContextBitsPerPixel(nullptr), 0);
    EXPECT_EQ(GetBitmapContextWithData(nullptr), nullptr);
}

TEST(GraphicsHelpersTest, FlippedContextsHaveTheirOriginAtTheTopLeft)
{
    CGContextRef context = CreateFlippedBitmapContext(Core::C2DSize(10, 20), 32);
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextFillRect(context, CGRectMake(0, 0, 1, 1));
    uint32_t first;
    // The unit square at the user origin lands in the first four bytes of memory, so the flipped
    // origin is the first row in memory.
    std::memcpy(&first, GetBitmapContextData(context), 4);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    // The text matrix is flipped as well.
    EXPECT_EQ(CGContextGetTextMatrix(context).d, -1);
    ReleaseBitmapContext(context);
}

TEST(GraphicsHelpersTest, NativeFontsFollowTheSizeAndTraitRules)
{
    CFontDescription description;
    description.SetName("DejaVu Sans");
    description.SetHeight(16);
    description.SetWeight(600);
    // Height 16 gives a 12-point font, and weight 600 sets no bold trait.
    CTFontRef font = CreateNativeFont(description);
    EXPECT_EQ(CTFontGetSize(font), 12);
    EXPECT_EQ(CTFontGetSymbolicTraits(font), 0u);
    CFRelease(font);

    // Weight 700 is the first weight that turns on the bold trait.
    description.SetWeight(700);
    description.SetItalic(true);
    font = CreateNativeFont(description);
    EXPECT_EQ(CTFontGetSymbolicTraits(font), kCTFontBoldTrait | kCTFontItalicTrait);
    CFRelease(font);

    // A name the font code cannot use gives no font.
    description.SetName("\xFF\xFE");
    EXPECT_EQ(CreateNativeFont(description), nullptr);
}

TEST(GraphicsHelpersTest, DescriptionsFromNativeFontsTruncateTheHeight)
{
    // Point size and expected height: 12 gives 16 and 13 gives 17, four thirds of the size with
    // the fraction dropped.
    for (const auto& [size, height] : {std::pair{12.0, 16}, std::pair{13.0, 17}})
    {
        CFStringRef name =
            CFStringCreateWithCString(kCFAllocatorDefault, "DejaVu Sans", kCFStringEncodingUTF8);
        CTFontRef font = CTFontCreateWithName(name, size, nullptr);
        CTFontRef italic =
            CTFontCreateCopyWithSymbolicTraits(font, 0, nullptr, kCTFontItalicTrait, kCTFontItalicTrait);
        CFontDescription description;
        // Underline and width are set first to show that the fill overwrites them rather than only
        // filling blanks.
        description.SetUnderline(true);
        description.SetWidth(9);
        FillDescriptionFromNativeFont(italic, description);
        EXPECT_EQ(description.GetHeight(), height);
        EXPECT_STREQ(description.GetName(), "DejaVu Sans");
        EXPECT_TRUE(description.IsItalic());
        EXPECT_EQ(description.GetWeight(), 400);
        EXPECT_EQ(description.GetQuality(), 2);
        EXPECT_FALSE(description.IsUnderline());
        EXPECT_EQ(description.GetWidth(), 0);
        CFRelease(italic);
        CFRelease(font);
        CFRelease(name);
    }
}

TEST(GraphicsHelpersTest, ImageFilesLoadAs32BitImagesOrNotAtAll)
{
    const std::string folder = std::string(ORVIK_TEST_DATA_DIR) + "/graphics/";
    CGImageRef image = LoadImageFile((folder + "rgb-3x2.png").c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetImageBitsPerPixel(image), 32);
    EXPECT_EQ(GetImageSize(image).width, 3);
    EXPECT_EQ(GetImageSize(image).height, 2);
    CGImageRelease(image);

    // Empty and null paths, the huge-header file and a name that cannot be opened all give null.
    EXPECT_EQ(LoadImageFile(""), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr), nullptr);
    EXPECT_EQ(LoadImageFile((folder + "huge-header.png").c_str()), nullptr);
    EXPECT_EQ(LoadImageFile((folder + "\xFF.png").c_str()), nullptr);
}

} // namespace
} // namespace Orvik::Graphics
