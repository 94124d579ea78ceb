#pragma once

#include "platform/graphics/CoreGraphics.h"

// ImageIO's image sources, reading PNG files with libpng. Image files come with skins that users download, so
// a source refuses (no image, never a crash) a file that is not a PNG, is truncated or corrupt, is larger
// than 64 MiB, or whose header claims more than 16384 pixels in a dimension, more than 256 MiB of pixels, or
// more pixel data than its compressed size can hold; nothing is allocated for the pixels before the header is
// checked. Images come out as 32-bit premultiplied pixels; their bits per pixel report the file's layout
// (8 grey, 16 grey and alpha, 24 RGB, 32 RGBA, twice that for 16-bit samples).

struct CGImageSource;
typedef CGImageSource* CGImageSourceRef;

// The entries of the options dictionary given to CGImageSourceCreateImageAtIndex, as flags.
struct CGImageSourceOptions
{
    bool shouldPreferRGB32 = false;
    bool shouldCache = false;
};

// A source over a file; null for a null URL. The file is read when the image is made.
CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, const void* options);
// The index-th image of the file (PNG files hold one), or null.
CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index,
                                           const CGImageSourceOptions* options);

// Decodes PNG bytes held in memory under the same checks; null when refused.
CGImageRef CGImageCreateWithPNGData(const void* bytes, size_t size);

// Writes the image as an 8-bit RGBA PNG file (for people to look at what was drawn, in tests and
// diagnostics); false when the image is null or the file cannot be written.
bool CGImageWriteToPNGFile(CGImageRef image, const char* path);
