/*
 * Checks the PNG path into CGImageRef. Images come either from a file through an image source or
 * straight from bytes, and they keep their own pixel layout. They are then drawn into
 * premultiplied 32-bit words for comparison. Broken, misleading or missing files, a directory, and
 * truncated byte runs all give null rather than failing hard.
 */
#include "platform/graphics/ImageIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::string Fixture(const char* name)
{
    return std::string(ORVIK_TEST_DATA_DIR) + "/graphics/" + name;
}

CGImageRef Load(const std::string& path)
{
    CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, string, kCFURLPOSIXPathStyle, false);
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
    CGImageSourceOptions options;
    // The caller owns the returned image and releases it with CGImageRelease.
    CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0, &options);
    CFRelease(source);
    CFRelease(url);
    CFRelease(string);
    return image;
}

// The image's pixels as premultiplied words, read back through a 32-bit context.
std::vector<uint32_t> Pixels(CGImageRef image)
{
    const size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    // There is one word per pixel. With little byte order and alpha first, each word reads alpha
    // in the top byte, then red, green and blue, so 0xFFFF0000 is opaque red.
    std::vector<uint32_t> pixels(width * height);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context =
        CGBitmapContextCreate(pixels.data(), width, height, 8, width * 4, space,
                              kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(space);
    // Drawing into the bitmap context converts whatever layout the image has, so every case
    // compares the same kind of words.
    CGContextDrawImage(context, CGRectMake(0, 0, width, height), image);
    CGContextRelease(context);
    return pixels;
}

TEST(ImageIOTest, ReadsPngLayoutsIntoPremultipliedPixels)
{
    struct Case
    {
        const char* file;
        size_t width, height, bitsPerPixel;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"rgb-3x2.png", 3, 2, 24, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080}},
        {"rgba-2x1.png", 2, 1, 32, {0xFFFF0000, 0x80808080}},
        {"grey-4x1.png", 4, 1, 8, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
    };
    for (const Case& c : cases)
    {
        CGImageRef image = Load(Fixture(c.file));
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(CGImageGetWidth(image), c.width) << c.file;
        EXPECT_EQ(CGImageGetHeight(image), c.height) << c.file;
        // The image keeps the file's layout: 24 bits for RGB, 32 for RGBA and 8 for grey, while
        // Pixels still yields 32-bit words.
        EXPECT_EQ(CGImageGetBitsPerPixel(image), c.bitsPerPixel) << c.file;
        EXPECT_EQ(Pixels(image), c.pixels) << c.file;
        CGImageRelease(image);
    }
}

TEST(ImageIOTest, RefusesBrokenAndLyingFiles)
{
    for (const char* file : {"truncated.png", "corrupt.png", "huge-header.png", "impossible-ratio.png",
                             "not-a-png.png", "missing.png"})
        EXPECT_EQ(Load(Fixture(file)), nullptr) << file;
    EXPECT_EQ(Load(ORVIK_TEST_DATA_DIR), nullptr);
}

TEST(ImageIOTest, DecodesEveryPrefixOfAFileWithoutFailingHard)
{
    std::ifstream in(Fixture("rgba-2x1.png"), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // Every length from zero up to one byte short of the whole file is tried.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        CGImageRef image = CGImageCreateWithPNGData(bytes.data(), length);
        // The IEND chunk is not needed for the pixels; anything shorter than the image data is refused.
        if (image != nullptr)
        {
            // IEND is 12 bytes: a 4-byte length, a 4-byte type and a 4-byte checksum, with no
            // data. So only prefixes that drop at most that chunk may decode.
            EXPECT_GE(length, bytes.size() - 12);
        }
        CGImageRelease(image);
    }
    CGImageRef whole = CGImageCreateWithPNGData(bytes.data(), bytes.size());
    EXPECT_NE(whole, nullptr);
    CGImageRelease(whole);
}

} // namespace
