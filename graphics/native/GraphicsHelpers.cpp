/*
 * Wraps Core Graphics, Core Text and image-loading calls for the graphics layer. Bitmap contexts
 * sit over pixel memory allocated here with new[], which ReleaseBitmapContext frees after the
 * context, so contexts made by CreateBitmapContext go back through it. Font heights and point
 * sizes convert with 0.75 and 4/3, and LoadImageFile redraws 24-bit images with the same context
 * helpers.
 */
#include "graphics/native/GraphicsHelpers.h"

#include "graphics/fonts/FontDescription.h"
#include "platform/graphics/ImageIO.h"

#include "core/numbers/FloatToInt.h"

#include <memory>

namespace Orvik::Graphics
{

namespace
{

// A 16384 x 16384 32-bit context passes the side limit but needs 1 GiB, so the byte limit refuses
// it.
constexpr int kMaxDimension = 16384;
constexpr size_t kMaxPixelBytes = size_t{256} << 20;
// Only a weight of exactly 700 makes a bold font; read back, bold fonts get 700 and all others
// 400.
constexpr int kBoldWeight = 700;

} // namespace

void SafeCFRelease(CFTypeRef object)
{
    if (object != nullptr)
        CFRelease(object);
}

CGContextRef GetBitmapContextWithData(CGContextRef context)
{
    return CGBitmapContextGetData(context) != nullptr ? context : nullptr;
}

unsigned char* GetBitmapContextData(CGContextRef context)
{
    return static_cast<unsigned char*>(CGBitmapContextGetData(context));
}

int GetBitmapContextBitsPerPixel(CGContextRef context)
{
    return static_cast<int>(CGBitmapContextGetBitsPerPixel(context));
}

Core::C2DSize GetBitmapContextSize(CGContextRef context)
{
    return Core::C2DSize(static_cast<int32_t>(CGBitmapContextGetWidth(context)),
                         static_cast<int32_t>(CGBitmapContextGetHeight(context)));
}

Core::C2DSize GetImageSize(CGImageRef image)
{
    const float width = static_cast<float>(CGImageGetWidth(image));
    const float height = static_cast<float>(CGImageGetHeight(image));
    return Core::C2DSize(Core::FloatToInt(width + 0.5f), Core::FloatToInt(height + 0.5f));
}

int GetImageBitsPerPixel(CGImageRef image)
{
    return static_cast<int>(CGImageGetBitsPerPixel(image));
}

size_t GetBitmapRowLength(int width, int bitsPerPixel)
{
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    switch (bitsPerPixel)
    {
    case 1:
    case 8:
        // Rows are padded to a multiple of 4 bytes, one byte per pixel for both depths: width 5
        // gives 8 bytes.
        return (w + 3) / 4 * 4;
    case 16:
        return (2 * w + 3) / 4 * 4;
    case 24:
    case 32:
        return 4 * w;
    default:
        return 0;
    }
}

CGContextRef CreateBitmapContext(const Core::C2DSize& size, int bitsPerPixel)
{
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxDimension || size.height > kMaxDimension)
        return nullptr;
    const size_t rowLength = GetBitmapRowLength(size.width, bitsPerPixel);
    const size_t bytes = rowLength * static_cast<size_t>(size.height);
    if (bytes == 0 || bytes > kMaxPixelBytes)
        return nullptr;
    CGColorSpaceRef space;
    size_t bitsPerComponent;
    CGBitmapInfo info;
    // 1 and 8 become 8-bit grey without alpha; 16 becomes 5 bits per channel with the top bit
    // skipped; the last branch only sees 24 and 32, since other depths gave 0 bytes.
    if (bitsPerPixel == 1 || bitsPerPixel == 8)
    {
        space = CGColorSpaceCreateDeviceGray();
        bitsPerComponent = 8;
        info = kCGImageAlphaNone;
    }
    else if (bitsPerPixel == 16)
    {
        space = CGColorSpaceCreateDeviceRGB();
        bitsPerComponent = 5;
        info = kCGBitmapByteOrder16Little | kCGImageAlphaNoneSkipFirst;
    }
    else
    {
        space = CGColorSpaceCreateDeviceRGB();
        bitsPerComponent = 8;
        info = kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst;
    }
    // The () zero-fills, so a new context starts black (grey) or transparent (32-bit).
    auto* pixels = new unsigned char[bytes]();
    CGContextRef context =
        CGBitmapContextCreate(pixels, static_cast<size_t>(size.width), static_cast<size_t>(size.height),
                              bitsPerComponent, rowLength, space, info);
    // The context keeps its own reference to the colour space, so the local one is dropped at
    // once.
    CGColorSpaceRelease(space);
    if (context == nullptr)
        delete[] pixels;
    return context;
}

CGContextRef CreateFlippedBitmapContext(const Core::C2DSize& size, int bitsPerPixel)
{
    CGContextRef context = CreateBitmapContext(size, bitsPerPixel);
    if (context != nullptr)
    {
        // The text matrix is flipped vertically so glyphs stay upright once the CTM turns y
        // downwards.
        CGContextSetTextMatrix(context, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
        // After the translate and the scale, a point (x, y) lands at (x, height - y), so y 0 is
        // the top row.
        CGContextTranslateCTM(context, 0, size.height);
        CGContextScaleCTM(context, 1, -1);
    }
    return context;
}

void ReleaseBitmapContext(CGContextRef context)
{
    unsigned char* pixels = GetBitmapContextData(context);
    CGContextRelease(context);
    delete[] pixels;
}

CTFontRef CreateNativeFont(const IFontDescription& description)
{
    CFHolder<CFStringRef> name(
        CFStringCreateWithCString(kCFAllocatorDefault, description.GetName(), kCFStringEncodingUTF8));
    if (!name)
        return nullptr;
    // The height times 0.75 is the point size: height 16 gives a 12-point font.
    CTFontRef font = CTFontCreateWithName(name.get(), description.GetHeight() * 0.75, nullptr);
    const bool bold = description.GetWeight() == kBoldWeight;
    // If the family has no variant with those traits the copy fails and the plain font is kept.
    if (font != nullptr && (description.IsItalic() || description.IsUnderline() || bold))
    {
        const CTFontSymbolicTraits traits =
            (bold ? kCTFontBoldTrait : 0) | (description.IsItalic() ? kCTFontItalicTrait : 0);
        CTFontRef copy = CTFontCreateCopyWithSymbolicTraits(font, 0, nullptr, traits, traits);
        if (copy != nullptr)
        {
            CFRelease(font);
            font = copy;
        }
    }
    return font;
}

void FillDescriptionFromNativeFont(CTFontRef font, IFontDescription& description)
{
    description.SetUnderline(false);
    description.SetStyleFlag(false);
    description.SetQuality(2);
    description.SetEscapement(0.0f);
    description.SetWidth(0);
    description.SetName("");
    CFHolder<CFStringRef> family(CTFontCopyFamilyName(font));
    if (family)
    {
        if (const char* direct = CFStringGetCStringPtr(family.get(), kCFStringEncodingASCII))
            description.SetName(direct);
        else
        {
            // ASCII takes one byte per character, so length plus one fits the terminator;
            // non-ASCII names fail and keep the empty name.
            const CFIndex length = CFStringGetLength(family.get()) + 1;
            std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length)]);
            if (CFStringGetCString(family.get(), buffer.get(), length, kCFStringEncodingASCII))
                description.SetName(buffer.get());
        }
    }
    // The inverse of CreateNativeFont's 0.75: 12 points give height 16.
    description.SetHeight(Core::FloatToInt(CTFontGetSize(font) * 1.3333333333333333));
    const CTFontSymbolicTraits traits = CTFontGetSymbolicTraits(font);
    description.SetItalic((traits & kCTFontItalicTrait) != 0);
    description.SetWeight((traits & kCTFontBoldTrait) != 0 ? kBoldWeight : 400);
}

CGImageRef LoadImageFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    CFHolder<CFStringRef> pathString(
        CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8));
    if (!pathString)
        return nullptr;
    CFHolder<CFURLRef> url(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, pathString.get(), kCFURLPOSIXPathStyle, false));
    CFHolder<CGImageSourceRef> source(CGImageSourceCreateWithURL(url.get(), nullptr));
    CGImageSourceOptions options;
    options.shouldPreferRGB32 = true;
    options.shouldCache = true;
    CGImageRef image = CGImageSourceCreateImageAtIndex(source.get(), 0, &options);
    // Depth 24 uses the 32-bit layout; if no context can be made, such as for a side above 16384,
    // the 24-bit image is returned unchanged.
    if (image != nullptr && CGImageGetBitsPerPixel(image) == 24)
    {
        const float width = static_cast<float>(CGImageGetWidth(image));
        const float height = static_cast<float>(CGImageGetHeight(image));
        CGContextRef context = CreateBitmapContext(
            Core::C2DSize(Core::FloatToInt(width + 0.5f), Core::FloatToInt(height + 0.5f)), 24);
        if (context != nullptr)
        {
            CGContextDrawImage(context, CGRectMake(0, 0, width, height), image);
            CGImageRelease(image);
            // The new image is made from the context's pixels before ReleaseBitmapContext frees
            // them.
            image = CGBitmapContextCreateImage(context);
            ReleaseBitmapContext(context);
        }
    }
    return image;
}

} // namespace Orvik::Graphics
