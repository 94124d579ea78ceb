#pragma once

// The objects behind the stand-in's opaque references. Private to the stand-in: it names Cairo, Pango and
// pixman types, which never reach the graphics layer's headers.

#include "platform/graphics/CoreText.h"
#include "platform/graphics/HIShape.h"
#include "platform/graphics/ImageIO.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <string>
#include <vector>

struct CFString : CFObject
{
    std::string text;
    CFIndex length = 0;
};

struct CFURL : CFObject
{
    std::string path;
};

struct CGColorSpace : CFObject
{
    bool grey = false;
};

struct CGColor : CFObject
{
    double rgba[4] = {0, 0, 0, 1};
};

// The state that CGContextSaveGState keeps beyond what cairo_save keeps (the CTM and the clip).
struct CGGraphicsState
{
    double stroke[4] = {0, 0, 0, 1};
    double fill[4] = {0, 0, 0, 1};
    double alpha = 1;
    bool antialias = true;
    double lineWidth = 1;
};

enum class CGPixelLayout
{
    Grey8,
    Xrgb1555,
    Argb32
};

struct CGImage;

struct CGContext : CFObject
{
    ~CGContext() override;

    // Refreshes the 32-bit copy from the memory before Cairo draws, and writes it back afterwards; nothing
    // to do when Cairo draws into the memory itself.
    void BeginDrawing();
    void EndDrawing();
    // Reads pixel (x, y) of the memory as a premultiplied 32-bit word.
    uint32_t ReadPixel(int x, int y) const;
    // Reads row y the same way into `width` words: whole contexts are copied row by row (a snapshot for every
    // paint of a buffered view), and 32-bit rows need no conversion.
    void ReadRow(int y, uint32_t* out) const;

    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
    CGPixelLayout layout = CGPixelLayout::Argb32;
    CGBitmapInfo bitmapInfo = 0;
    std::vector<uint32_t> copy;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    CGGraphicsState state;
    std::vector<CGGraphicsState> saved;
    CGAffineTransform textMatrix = CGAffineTransformIdentity;
    CGPoint textPosition{0, 0};
    // False for a window's context: it draws into memory but answers no bitmap queries.
    bool isBitmap = true;
    // The last image taken of the context, kept so that the next can reuse its memory once nobody else holds
    // it (a buffered view takes one for every paint and lets it go after drawing it).
    CGImage* snapshot = nullptr;
};

struct CGImage : CFObject
{
    ~CGImage() override;

    // Premultiplied 32-bit pixels, whatever the reported depth.
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    size_t bitsPerPixel = 32;
};

// Wraps premultiplied pixels (rows of width words, top row first) as an image; null when they cannot be held.
CGImageRef CGImageCreateFromPixels(const uint32_t* pixels, int width, int height, size_t bitsPerPixel);

struct CGLayer : CFObject
{
    ~CGLayer() override;

    CGContextRef context = nullptr;
    unsigned char* memory = nullptr;
    CGSize size{0, 0};
};

struct CGImageSource : CFObject
{
    std::string path;
};

struct CTFont : CFObject
{
    ~CTFont() override;

    std::string name;
    double size = 0;
    CTFontSymbolicTraits traits = 0;
    PangoFontDescription* description = nullptr;
    // False for the sizes that draw nothing.
    bool drawable = false;
};

struct CFAttributedString : CFObject
{
    ~CFAttributedString() override;

    std::string text;
    CTStringAttributes attributes;
};

struct CTLine : CFObject
{
    ~CTLine() override;

    // The layout for one anti-aliasing mode, made on first use.
    PangoLayout* Layout(bool antialias) const;

    std::string text;
    CTFontRef font = nullptr;
    int32_t underlineStyle = kCTUnderlineStyleNone;
    mutable PangoLayout* layouts[2] = {nullptr, nullptr};
    double color[4] = {0, 0, 0, 1};
    double width = 0;
    double ascent = 0;
    double descent = 0;
    // Inked box relative to the baseline origin, y downwards as Pango gives it.
    PangoRectangle ink{0, 0, 0, 0};
};

struct HIShape : CFObject
{
    HIShape() { pixman_region32_init(&region); }
    ~HIShape() override { pixman_region32_fini(&region); }

    pixman_region32_t region;
};
