#pragma once

#include "core/geometry/2DSize.h"
#include "platform/graphics/CoreText.h"

#include <memory>
#include <type_traits>

namespace Orvik::Graphics
{

class IFontDescription;

// The one place where the graphics layer makes bitmap contexts, loads image files and converts between font
// descriptions and native fonts. Failures give null, 0 or 0 x 0; nothing here keeps state.

void SafeCFRelease(CFTypeRef object);

// Holds one reference to a stand-in object and releases it when it goes.
struct CFDeleter
{
    void operator()(CFTypeRef object) const { SafeCFRelease(object); }
};
template <class T> using CFHolder = std::unique_ptr<std::remove_pointer_t<T>, CFDeleter>;

// The context itself when it has pixel memory, else null (also for null).
CGContextRef GetBitmapContextWithData(CGContextRef context);
unsigned char* GetBitmapContextData(CGContextRef context);
int GetBitmapContextBitsPerPixel(CGContextRef context);
Core::C2DSize GetBitmapContextSize(CGContextRef context);
Core::C2DSize GetImageSize(CGImageRef image);
int GetImageBitsPerPixel(CGImageRef image);

// The row length in bytes of a context of that width and depth (1 or 8: grey; 16: 1-5-5-5; 24 or 32: 32-bit
// premultiplied), or 0 for any other depth.
size_t GetBitmapRowLength(int width, int bitsPerPixel);

// A zeroed bitmap context; the caller owns the context and its pixel memory (an array made with new[], freed
// with delete[] once the context is released). Null for an empty size, a dimension above 16384, more than
// 256 MiB of pixels, or an unsupported depth.
CGContextRef CreateBitmapContext(const Core::C2DSize& size, int bitsPerPixel);
// CreateBitmapContext with the origin at the top-left, y downwards, and text upright.
CGContextRef CreateFlippedBitmapContext(const Core::C2DSize& size, int bitsPerPixel);
// Frees the pixel memory of a context made by CreateBitmapContext, then releases the context.
void ReleaseBitmapContext(CGContextRef context);

// A native font for the description (height x 0.75 units, bold at weight 700, italic); the caller owns it.
CTFontRef CreateNativeFont(const IFontDescription& description);
void FillDescriptionFromNativeFont(CTFontRef font, IFontDescription& description);

// The first image of the file, 24-bit images redrawn as 32-bit ones; null for a missing or refused file.
CGImageRef LoadImageFile(const char* path);

} // namespace Orvik::Graphics
