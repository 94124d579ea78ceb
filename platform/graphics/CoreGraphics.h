#pragma once

#include "platform/graphics/CoreFoundation.h"

#include <cstddef>
#include <cstdint>

// The CoreGraphics calls of the graphics layer, on Cairo. Semantics kept from the platform:
// - A bitmap context draws into memory that its creator allocated and frees; its device space has the origin
//   at the bottom-left, y upwards, one unit per pixel, and the current transformation matrix (CTM) maps user
//   space to it, starting as the identity.
// - The graphics state (CTM, clip, stroke and fill colours, alpha, anti-aliasing, line width) is saved and
//   restored as a stack; the text matrix and text position are not part of it.
// - Pixel formats: 8-bit device grey, 16-bit x-R-G-B 1-5-5-5 little-endian words, 32-bit premultiplied
//   B, G, R, A bytes. Cairo draws the first two through a 32-bit copy that is refreshed from the memory
//   before and written back after every drawing call, so the memory always holds the exact layout.
// - Images are immutable and reference counted; a snapshot of a context copies its pixels.

typedef double CGFloat;

struct CGPoint
{
    CGFloat x;
    CGFloat y;
};

struct CGSize
{
    CGFloat width;
    CGFloat height;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

struct CGAffineTransform
{
    CGFloat a, b, c, d, tx, ty;
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y)
{
    return CGPoint{x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height)
{
    return CGSize{width, height};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return CGRect{{x, y}, {width, height}};
}
inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx,
                                               CGFloat ty)
{
    return CGAffineTransform{a, b, c, d, tx, ty};
}
inline constexpr CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

typedef uint32_t CGBitmapInfo;
inline constexpr CGBitmapInfo kCGImageAlphaNone = 0;
inline constexpr CGBitmapInfo kCGImageAlphaPremultipliedFirst = 2;
inline constexpr CGBitmapInfo kCGImageAlphaNoneSkipFirst = 6;
inline constexpr CGBitmapInfo kCGBitmapByteOrder16Little = 1 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;

struct CGColorSpace;
typedef CGColorSpace* CGColorSpaceRef;
struct CGColor;
typedef CGColor* CGColorRef;
struct CGContext;
typedef CGContext* CGContextRef;
struct CGImage;
typedef CGImage* CGImageRef;
struct CGLayer;
typedef CGLayer* CGLayerRef;

CGColorSpaceRef CGColorSpaceCreateDeviceGray();
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
void CGColorSpaceRelease(CGColorSpaceRef space);

// A colour in generic RGB; components 0 to 1.
CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGColorRelease(CGColorRef color);

// A context over the caller's memory, or null when the format is not one of the three above, the memory is
// null, a dimension is 0 or the row length is too short.
CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
// The context that the window system hands a view to draw in, over the window's 32-bit premultiplied
// backing memory (which the window owns). It is not a bitmap context: the CGBitmapContext queries answer
// null, 0 and no snapshot for it, as they do for any context that is not a bitmap context.
CGContextRef CGWindowContextCreate(void* data, size_t width, size_t height, size_t bytesPerRow);

// Null for a context that is not a bitmap context.
void* CGBitmapContextGetData(CGContextRef context);
size_t CGBitmapContextGetWidth(CGContextRef context);
size_t CGBitmapContextGetHeight(CGContextRef context);
size_t CGBitmapContextGetBitsPerPixel(CGContextRef context);
size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context);
// A snapshot of the pixels as an image of the context's depth; null for a null context.
CGImageRef CGBitmapContextCreateImage(CGContextRef context);

CGContextRef CGContextRetain(CGContextRef context);
void CGContextRelease(CGContextRef context);

void CGContextSaveGState(CGContextRef context);
// Does nothing when no state is saved.
void CGContextRestoreGState(CGContextRef context);

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef context, CGFloat angle);
CGAffineTransform CGContextGetCTM(CGContextRef context);

void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform matrix);
CGAffineTransform CGContextGetTextMatrix(CGContextRef context);
void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y);
CGPoint CGContextGetTextPosition(CGContextRef context);

// Intersects the clip with the rectangle, in user space.
void CGContextClipToRect(CGContextRef context, CGRect rect);
// Intersects the clip with the union of the rectangles, in user space (none leaves nothing to draw).
void CGContextClipToRects(CGContextRef context, const CGRect* rects, size_t count);
// The bounding box of the clip in user space.
CGRect CGContextGetClipBoundingBox(CGContextRef context);

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                                CGFloat alpha);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetAlpha(CGContextRef context, CGFloat alpha);
void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias);
void CGContextSetLineWidth(CGContextRef context, CGFloat width);

// Strokes the segments points[0]-points[1], points[2]-points[3], ... with butt caps.
void CGContextStrokeLineSegments(CGContextRef context, const CGPoint* points, size_t count);
void CGContextFillRect(CGContextRef context, CGRect rect);
// Draws the whole image scaled into the rectangle, its top row at the rectangle's maximum y.
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);

CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
size_t CGImageGetBitsPerPixel(CGImageRef image);
// The part of the image inside the rectangle (pixel coordinates, top-left origin, rounded outwards), or null
// when nothing of the image lies inside it.
CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect);

// An off-screen layer of the given size, drawn through its own 32-bit context.
CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size, const void* auxiliaryInfo);
void CGLayerRelease(CGLayerRef layer);
CGSize CGLayerGetSize(CGLayerRef layer);
CGContextRef CGLayerGetContext(CGLayerRef layer);
void CGContextDrawLayerInRect(CGContextRef context, CGRect rect, CGLayerRef layer);
void CGContextDrawLayerAtPoint(CGContextRef context, CGPoint point, CGLayerRef layer);
