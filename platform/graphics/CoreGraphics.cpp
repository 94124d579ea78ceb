/*
 * Implements the CoreGraphics calls declared in the header on top of Cairo, using one Cairo image
 * surface per context and per image. A context either draws straight into the caller's memory,
 * when that memory is 32-bit premultiplied with Cairo's own row stride, or draws into a 32-bit
 * `copy`. Every drawing call brackets its Cairo work with BeginDrawing and EndDrawing, so the copy
 * is refreshed from the memory and written back in the caller's layout. The graphics state is
 * split between Cairo's own stack (CTM, clip) and the context's `state` and `saved` vectors
 * (colours, alpha, anti-aliasing, line width), which Save/Restore push and pop together. Shapes
 * are cut to the visible clip in user space before Cairo receives them.
 */
#include "platform/graphics/CoreGraphics.h"
#include "platform/graphics/Objects.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Cairo's largest image surface.
constexpr size_t kMaxDimension = 32767;

// Repeats the grey byte into R, G and B with opaque alpha; 0x80 becomes 0xFF808080, so GreyOf
// returns exactly 0x80 for an untouched pixel.
uint32_t ExpandGrey(uint8_t grey)
{
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

// Weights R, G, B as 1:2:1 and divides by 4 with a shift; pure red 0xFF gives 255 >> 2 = 63.
uint8_t GreyOf(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return static_cast<uint8_t>((r + 2 * g + b) >> 2);
}

// Widens a 5-bit field to 8 bits by repeating its top bits: 31 gives 248 | 7 = 255 and 16 gives
// 128 | 4 = 132; the low 3 bits added are below the ones PackXrgb1555 keeps, so a pack after an
// expand returns the same field.
uint32_t Expand5(uint32_t field)
{
    return (field << 3) | (field >> 2);
}

// Bit 15 of the word is ignored and the result is always opaque.
uint32_t ExpandXrgb1555(uint16_t word)
{
    return 0xFF000000u | Expand5((word >> 10) & 31) << 16 | Expand5((word >> 5) & 31) << 8 |
           Expand5(word & 31);
}

// Keeps the top 5 bits of each channel and leaves bit 15 at 0; alpha is dropped.
uint16_t PackXrgb1555(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// User space of a fresh context is CoreGraphics' device space: origin at the bottom-left, y upwards.
cairo_matrix_t DeviceFlip(int height)
{
    cairo_matrix_t flip;
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, height);
    return flip;
}

void SetSource(cairo_t* cairo, const double* rgba, double alpha)
{
    // The state's alpha multiplies only the colour's own alpha, so 0.5 over a colour with alpha
    // 0.8 paints at 0.4.
    cairo_set_source_rgba(cairo, rgba[0], rgba[1], rgba[2], rgba[3] * alpha);
}

void StoreColor(double* target, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    target[0] = red;
    target[1] = green;
    target[2] = blue;
    target[3] = alpha;
}

// Window contexts clear isBitmap, so this is what makes the CGBitmapContext queries answer 0 or
// null for them.
bool IsBitmap(CGContextRef context)
{
    return context != nullptr && context->isBitmap;
}

bool IsFiniteRect(const CGRect& rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

// Cairo keeps path coordinates in 24.8 fixed point: a shape that reaches 2^23 device pixels wraps and draws
// nothing (or garbage). Shapes are therefore cut to what the clip can show, in user space, before Cairo sees
// them; the margin keeps anti-aliased edges and stroke ends outside the visible part as they were.
constexpr double kCutMargin = 2.0;

// Corners in user space, x1 <= x2 and y1 <= y2 as Cairo reports clip extents.
struct CUserBox
{
    double x1, y1, x2, y2;
};

// The user-space bounding box of the clip, widened by the margin.
CUserBox VisibleBox(CGContextRef context, double margin)
{
    CUserBox box;
    // Cairo gives the clip's extents in the current user space, so a rotated CTM yields the
    // user-space box around the rotated clip.
    cairo_clip_extents(context->cairo, &box.x1, &box.y1, &box.x2, &box.y2);
    return CUserBox{box.x1 - margin, box.y1 - margin, box.x2 + margin, box.y2 + margin};
}

// The rectangle with positive sizes, as CoreGraphics standardises it.
CGRect Standardized(const CGRect& rect)
{
    CGRect result = rect;
    // For example (10, 0, -4, 2) becomes (6, 0, 4, 2).
    if (result.size.width < 0)
    {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0)
    {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

// The part of the (finite) rectangle inside the box; a size of 0 when they do not meet.
CGRect CutToBox(const CGRect& rect, const CUserBox& box)
{
    const CGRect r = Standardized(rect);
    const double x1 = std::fmax(r.origin.x, box.x1), y1 = std::fmax(r.origin.y, box.y1);
    const double x2 = std::fmin(r.origin.x + r.size.width, box.x2);
    const double y2 = std::fmin(r.origin.y + r.size.height, box.y2);
    // The negated test also catches NaN. A miss keeps a clamped origin with zero size: rect (20,
    // 0, 5, 5) against box 0..10 yields (10, 0, 0, 0), which callers test for and skip.
    if (!(x2 > x1 && y2 > y1))
        return CGRectMake(std::fmin(std::fmax(r.origin.x, box.x1), box.x2),
                          std::fmin(std::fmax(r.origin.y, box.y1), box.y2), 0, 0);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

// Cuts the segment to the box (Liang-Barsky); false when nothing of it lies inside.
bool CutSegmentToBox(CGPoint& a, CGPoint& b, const CUserBox& box)
{
    // Parametric form a + t(b - a), t in [0, 1]. Each side of the box gives p*t <= q: a negative p
    // raises the entry t0, a positive p lowers the exit t1. Example: a (-10, 5), b (10, 5), box x
    // 0..4: t0 = 0.5 and t1 = 0.7, giving (0, 5) to (4, 5).
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x1, box.x2 - a.x, a.y - box.y1, box.y2 - a.y};
    for (int i = 0; i < 4; ++i)
    {
        // A zero p means the segment is parallel to that side; it lies wholly outside when q is
        // negative and is unconstrained by that side otherwise.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::fmax(t0, t);
        else
            t1 = std::fmin(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the original start point, because `a` is overwritten first.
    const CGPoint start = a;
    a = CGPoint{start.x + t0 * dx, start.y + t0 * dy};
    b = CGPoint{start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

} // namespace

CGContext::~CGContext()
{
    // Drops the context's hold on its last snapshot, then its Cairo context and its own reference
    // to the surface; the pixel memory belongs to the creator and is not freed here.
    if (snapshot != nullptr)
        CFRelease(snapshot);
    if (cairo != nullptr)
        cairo_destroy(cairo);
    if (surface != nullptr)
        cairo_surface_destroy(surface);
}

uint32_t CGContext::ReadPixel(int x, int y) const
{
    // Rows are bytesPerRow apart in the caller's memory; memcpy reads 2- and 4-byte words without
    // needing aligned addresses.
    const unsigned char* row = data + static_cast<size_t>(y) * bytesPerRow;
    switch (layout)
    {
    case CGPixelLayout::Grey8:
        return ExpandGrey(row[x]);
    case CGPixelLayout::Xrgb1555:
    {
        uint16_t word;
        std::memcpy(&word, row + 2 * static_cast<size_t>(x), 2);
        return ExpandXrgb1555(word);
    }
    case CGPixelLayout::Argb32:
        // Argb32 leaves the switch and takes the 4-byte read below, which returns the stored word
        // unchanged.
        break;
    }
    uint32_t word;
    std::memcpy(&word, row + 4 * static_cast<size_t>(x), 4);
    return word;
}

void CGContext::ReadRow(int y, uint32_t* out) const
{
    // The 32-bit layout needs no conversion, so the whole row is copied at once.
    if (layout == CGPixelLayout::Argb32)
    {
        std::memcpy(out, data + static_cast<size_t>(y) * bytesPerRow, 4 * static_cast<size_t>(width));
        return;
    }
    for (int x = 0; x < width; ++x)
        out[x] = ReadPixel(x, y);
}

void CGContext::BeginDrawing()
{
    // With no copy Cairo draws on the caller's memory itself, but it must still be told that the
    // memory may have changed outside it since the last call.
    if (copy.empty())
    {
        cairo_surface_mark_dirty(surface);
        return;
    }
    // Refreshing the copy picks up whatever the caller wrote into its memory between drawing
    // calls, so Cairo composites over the current pixels.
    for (int y = 0; y < height; ++y)
        ReadRow(y, copy.data() + static_cast<size_t>(y) * width);
    cairo_surface_mark_dirty(surface);
}

void CGContext::EndDrawing()
{
    // Flushing makes Cairo finish its pending work on the surface before the pixels are read, for
    // both the direct and the copied case.
    cairo_surface_flush(surface);
    if (copy.empty())
        return;
    // Every pixel of every row is written back, not just the drawn area; the round trips through
    // ExpandGrey/GreyOf and ExpandXrgb1555/PackXrgb1555 leave untouched pixels with their original
    // values.
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = data + static_cast<size_t>(y) * bytesPerRow;
        const uint32_t* source = copy.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
        {
            switch (layout)
            {
            case CGPixelLayout::Grey8:
                row[x] = GreyOf(source[x]);
                break;
            case CGPixelLayout::Xrgb1555:
            {
                const uint16_t word = PackXrgb1555(source[x]);
                std::memcpy(row + 2 * static_cast<size_t>(x), &word, 2);
                break;
            }
            case CGPixelLayout::Argb32:
                std::memcpy(row + 4 * static_cast<size_t>(x), &source[x], 4);
                break;
            }
        }
    }
}

CGImage::~CGImage()
{
    if (surface != nullptr)
        cairo_surface_destroy(surface);
}

namespace
{

// Writes the rows of an image's surface, top row first (row y, its first word).
template <typename Fill> void FillImage(cairo_surface_t* surface, int height, Fill fill)
{
    // Flush before writing the image data directly and mark dirty afterwards, so Cairo neither
    // overwrites the new rows nor keeps stale state about them.
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        fill(y, reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride));
    cairo_surface_mark_dirty(surface);
}

// An image of width x height premultiplied pixels whose rows `fill` writes; null when they cannot be held.
template <typename Fill> CGImageRef CreateImage(int width, int height, size_t bitsPerPixel, Fill fill)
{
    // The surface is always ARGB32 whatever the depth; bitsPerPixel is only recorded for
    // CGImageGetBitsPerPixel and the snapshot reuse check.
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // A failed cairo_image_surface_create returns an error surface that still has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    FillImage(surface, height, fill);
    auto* image = new CGImage;
    image->surface = surface;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    return image;
}

} // namespace

CGImageRef CGImageCreateFromPixels(const uint32_t* pixels, int width, int height, size_t bitsPerPixel)
{
    // The pixels must be premultiplied 32-bit words with rows packed exactly width words apart.
    return CreateImage(
        width, height, bitsPerPixel,
        [&](int y, uint32_t* row)
        { std::memcpy(row, pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4); });
}

CGLayer::~CGLayer()
{
    // The context draws into `memory`, so it is released before the memory is freed.
    if (context != nullptr)
        CFRelease(context);
    delete[] memory;
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray()
{
    // The grey flag is the only thing that tells the two device spaces apart;
    // CGBitmapContextCreate reads it to choose the layout.
    auto* space = new CGColorSpace;
    space->grey = true;
    return space;
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    return new CGColorSpace;
}

void CGColorSpaceRelease(CGColorSpaceRef space)
{
    if (space != nullptr)
        CFRelease(space);
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    auto* color = new CGColor;
    StoreColor(color->rgba, red, green, blue, alpha);
    return color;
}

void CGColorRelease(CGColorRef color)
{
    if (color != nullptr)
        CFRelease(color);
}

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo)
{
    // The dimension limit also keeps width and height within int for the casts below.
    if (data == nullptr || space == nullptr || width == 0 || height == 0 || width > kMaxDimension ||
        height > kMaxDimension)
        return nullptr;
    CGPixelLayout layout;
    size_t bytesPerPixel;
    if (space->grey && bitsPerComponent == 8 && bitmapInfo == kCGImageAlphaNone)
    {
        layout = CGPixelLayout::Grey8;
        bytesPerPixel = 1;
    }
    else if (!space->grey && bitsPerComponent == 5 &&
             bitmapInfo == (kCGBitmapByteOrder16Little | kCGImageAlphaNoneSkipFirst))
    {
        layout = CGPixelLayout::Xrgb1555;
        bytesPerPixel = 2;
    }
    else if (!space->grey && bitsPerComponent == 8 &&
             bitmapInfo == (kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst))
    {
        layout = CGPixelLayout::Argb32;
        bytesPerPixel = 4;
    }
    else
        return nullptr;
    // For example a 100-pixel Xrgb1555 context needs at least 200 bytes per row; more is accepted
    // as padding.
    if (bytesPerRow < width * bytesPerPixel)
        return nullptr;

    auto* context = new CGContext;
    context->data = static_cast<unsigned char*>(data);
    context->width = static_cast<int>(width);
    context->height = static_cast<int>(height);
    context->bytesPerRow = bytesPerRow;
    context->layout = layout;
    context->bitmapInfo = bitmapInfo;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, context->width);
    // Cairo draws straight into the caller's memory only when its layout and row stride are
    // exactly Cairo's. A 32-bit bitmap with padded rows, such as 4 * width + 64, goes through the
    // copy like the other two layouts.
    if (layout == CGPixelLayout::Argb32 && bytesPerRow == static_cast<size_t>(stride))
        context->surface = cairo_image_surface_create_for_data(context->data, CAIRO_FORMAT_ARGB32,
                                                               context->width, context->height, stride);
    else
    {
        // The copy holds width * height packed words, and the ARGB32 stride of that width equals
        // the row length. Grey and 1555 copies use RGB24, which has the same stride and treats
        // every pixel as opaque.
        context->copy.assign(width * height, 0);
        context->surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(context->copy.data()),
            layout == CGPixelLayout::Argb32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, context->width,
            context->height, stride);
    }
    context->cairo = cairo_create(context->surface);
    // A surface that could not be created surfaces here, because cairo_create on a failed surface
    // returns a context in error; the release then goes through the destructor.
    if (cairo_status(context->cairo) != CAIRO_STATUS_SUCCESS)
    {
        CFRelease(context);
        return nullptr;
    }
    // Cairo's device space has y downwards, so the initial matrix flips y about the height and
    // user space starts out as CoreGraphics' device space.
    const cairo_matrix_t flip = DeviceFlip(context->height);
    cairo_set_matrix(context->cairo, &flip);
    cairo_set_line_cap(context->cairo, CAIRO_LINE_CAP_BUTT);
    return context;
}

CGContextRef CGWindowContextCreate(void* data, size_t width, size_t height, size_t bytesPerRow)
{
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef context =
        CGBitmapContextCreate(data, width, height, 8, bytesPerRow, space,
                              kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(space);
    if (context != nullptr)
        context->isBitmap = false;
    return context;
}

void* CGBitmapContextGetData(CGContextRef context)
{
    return IsBitmap(context) ? context->data : nullptr;
}

size_t CGBitmapContextGetWidth(CGContextRef context)
{
    return IsBitmap(context) ? static_cast<size_t>(context->width) : 0;
}

size_t CGBitmapContextGetHeight(CGContextRef context)
{
    return IsBitmap(context) ? static_cast<size_t>(context->height) : 0;
}

size_t CGBitmapContextGetBitsPerPixel(CGContextRef context)
{
    if (!IsBitmap(context))
        return 0;
    switch (context->layout)
    {
    case CGPixelLayout::Grey8:
        return 8;
    case CGPixelLayout::Xrgb1555:
        return 16;
    case CGPixelLayout::Argb32:
        break;
    }
    // Argb32 reaches this return through the break.
    return 32;
}

size_t CGBitmapContextGetBytesPerRow(CGContextRef context)
{
    return IsBitmap(context) ? context->bytesPerRow : 0;
}

CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context)
{
    return IsBitmap(context) ? context->bitmapInfo : 0;
}

CGImageRef CGBitmapContextCreateImage(CGContextRef context)
{
    if (!IsBitmap(context))
        return nullptr;
    // Rows are read from the caller's memory, which EndDrawing has already brought up to date, and
    // converted to 32-bit premultiplied words.
    const auto readRow = [context](int y, uint32_t* row) { context->ReadRow(y, row); };
    const size_t bitsPerPixel = CGBitmapContextGetBitsPerPixel(context);
    // Buffered views take a snapshot for every paint and let it go once drawn: when only the context still
    // holds its last one, that image takes the pixels again, sparing an allocation of the whole bitmap (and
    // the first touch of each of its pages) per paint. An image somebody holds is never written.
    CGImage* last = context->snapshot;
    // A retain count of 1 means only the context's own hold remains, so refilling the image in
    // place cannot change pixels that anyone else sees.
    if (last != nullptr && last->retainCount == 1 && last->width == context->width &&
        last->height == context->height && last->bitsPerPixel == bitsPerPixel)
    {
        FillImage(last->surface, context->height, readRow);
        // The retain is the caller's; the context keeps its own hold on the same image.
        CFRetain(last);
        return last;
    }
    CGImageRef image = CreateImage(context->width, context->height, bitsPerPixel, readRow);
    if (image != nullptr)
    {
        // The new image replaces the old snapshot as the one the context holds. The extra retain
        // is the context's hold, released when the snapshot is replaced or the context is
        // destroyed. If creation fails, the old snapshot stays.
        if (last != nullptr)
            CFRelease(last);
        context->snapshot = image;
        CFRetain(image);
    }
    return image;
}

CGContextRef CGContextRetain(CGContextRef context)
{
    CFRetain(context);
    return context;
}

void CGContextRelease(CGContextRef context)
{
    if (context != nullptr)
        CFRelease(context);
}

void CGContextSaveGState(CGContextRef context)
{
    if (context == nullptr)
        return;
    // Cairo saves the CTM and the clip, while `saved` keeps the rest of the state, so the two
    // stacks grow and shrink together.
    cairo_save(context->cairo);
    context->saved.push_back(context->state);
}

void CGContextRestoreGState(CGContextRef context)
{
    // Returning before cairo_restore keeps an unmatched restore away from Cairo, which puts the
    // context in an error state when a restore has no matching save.
    if (context == nullptr || context->saved.empty())
        return;
    cairo_restore(context->cairo);
    context->state = context->saved.back();
    context->saved.pop_back();
}

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty)
{
    // Infinite or NaN offsets are dropped so they never reach Cairo's matrix.
    if (context != nullptr && std::isfinite(tx) && std::isfinite(ty))
        cairo_translate(context->cairo, tx, ty);
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy)
{
    // A scale by 0 would make the matrix singular, which Cairo treats as a fatal error of the context.
    if (context != nullptr && std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0)
        cairo_scale(context->cairo, sx, sy);
}

void CGContextRotateCTM(CGContextRef context, CGFloat angle)
{
    if (context != nullptr && std::isfinite(angle))
        cairo_rotate(context->cairo, angle);
}

CGAffineTransform CGContextGetCTM(CGContextRef context)
{
    if (context == nullptr)
        return CGAffineTransformIdentity;
    cairo_matrix_t cairoMatrix, ctm;
    cairo_get_matrix(context->cairo, &cairoMatrix);
    // Cairo's matrix is the CTM followed by the flip, and the flip undoes itself, so applying it
    // again recovers the CTM. A fresh context gives flip then flip, which is the identity.
    const cairo_matrix_t flip = DeviceFlip(context->height);
    cairo_matrix_multiply(&ctm, &cairoMatrix, &flip);
    // Cairo's xx, yx, xy, yy, x0, y0 correspond to a, b, c, d, tx, ty.
    return CGAffineTransform{ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};
}

void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform matrix)
{
    // Only stored for callers to read back; it is not in `state`, so saving and restoring the
    // state leave it alone.
    if (context != nullptr)
        context->textMatrix = matrix;
}

CGAffineTransform CGContextGetTextMatrix(CGContextRef context)
{
    return context != nullptr ? context->textMatrix : CGAffineTransformIdentity;
}

void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y)
{
    if (context != nullptr)
        context->textPosition = CGPoint{x, y};
}

CGPoint CGContextGetTextPosition(CGContextRef context)
{
    return context != nullptr ? context->textPosition : CGPoint{0, 0};
}

void CGContextClipToRect(CGContextRef context, CGRect rect)
{
    CGContextClipToRects(context, &rect, 1);
}

void CGContextClipToRects(CGContextRef context, const CGRect* rects, size_t count)
{
    if (context == nullptr)
        return;
    // Any leftover path is discarded so that only these rectangles make up the clip path.
    cairo_new_path(context->cairo);
    // The box comes from the clip before this call; the new clip can only lie inside it, so
    // cutting loses nothing.
    const CUserBox box = VisibleBox(context, kCutMargin);
    for (size_t i = 0; rects != nullptr && i < count; ++i)
    {
        if (!IsFiniteRect(rects[i]))
            continue;
        // Each rectangle is one closed path turning the same way: the nonzero rule fills their union.
        const CGRect cut = CutToBox(rects[i], box);
        cairo_rectangle(context->cairo, cut.origin.x, cut.origin.y, cut.size.width, cut.size.height);
    }
    // If no rectangle was added, the clip is intersected with an empty path and nothing can be
    // drawn any more.
    cairo_clip(context->cairo);
}

CGRect CGContextGetClipBoundingBox(CGContextRef context)
{
    if (context == nullptr)
        return CGRectMake(0, 0, 0, 0);
    double x1, y1, x2, y2;
    cairo_clip_extents(context->cairo, &x1, &y1, &x2, &y2);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (context != nullptr)
        StoreColor(context->state.stroke, red, green, blue, alpha);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    // Components are stored as given, without clamping; only the overall alpha is clamped.
    if (context != nullptr)
        StoreColor(context->state.fill, red, green, blue, alpha);
}

void CGContextSetAlpha(CGContextRef context, CGFloat alpha)
{
    // NaN is ignored; other values are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
    if (context != nullptr && !std::isnan(alpha))
        context->state.alpha = std::fmin(1.0, std::fmax(0.0, alpha));
}

void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias)
{
    if (context != nullptr)
        context->state.antialias = shouldAntialias;
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width)
{
    // Zero is accepted, while negative or non-finite widths leave the previous width in place.
    if (context != nullptr && std::isfinite(width) && width >= 0)
        context->state.lineWidth = width;
}

void CGContextStrokeLineSegments(CGContextRef context, const CGPoint* points, size_t count)
{
    if (context == nullptr || points == nullptr || count < 2)
        return;
    cairo_t* cairo = context->cairo;
    // Widening the box by the line width keeps both the half-width of a stroke and its cut butt
    // ends outside the visible area.
    const CUserBox box = VisibleBox(context, context->state.lineWidth + kCutMargin);
    context->BeginDrawing();
    cairo_new_path(cairo);
    // Points are taken in pairs, so an odd last point is ignored.
    for (size_t i = 0; i + 1 < count; i += 2)
    {
        CGPoint from = points[i], to = points[i + 1];
        if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
            continue;
        // A segment cut at the box keeps its direction, so its butt ends stay outside what can show.
        const bool point = from.x == to.x && from.y == to.y;
        // A segment that started as a single point is still passed on, but one that the cut shrank
        // to a point lies only on the box edge and is dropped.
        if (!CutSegmentToBox(from, to, box) || (!point && from.x == to.x && from.y == to.y))
            continue;
        cairo_move_to(cairo, from.x, from.y);
        cairo_line_to(cairo, to.x, to.y);
    }
    // Colour, width and anti-aliasing are applied to Cairo at every stroke, because `state` rather
    // than Cairo holds them.
    SetSource(cairo, context->state.stroke, context->state.alpha);
    cairo_set_line_width(cairo, context->state.lineWidth);
    cairo_set_antialias(cairo, context->state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_stroke(cairo);
    context->EndDrawing();
}

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (context == nullptr || !IsFiniteRect(rect))
        return;
    const CGRect cut = CutToBox(rect, VisibleBox(context, kCutMargin));
    // A rectangle that is empty or lies outside the clip returns before BeginDrawing, so neither
    // the copy nor the memory is touched.
    if (cut.size.width == 0 || cut.size.height == 0)
        return;
    cairo_t* cairo = context->cairo;
    context->BeginDrawing();
    cairo_new_path(cairo);
    cairo_rectangle(cairo, cut.origin.x, cut.origin.y, cut.size.width, cut.size.height);
    SetSource(cairo, context->state.fill, context->state.alpha);
    cairo_set_antialias(cairo, context->state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_fill(cairo);
    context->EndDrawing();
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    if (context == nullptr || image == nullptr || !IsFiniteRect(rect) || rect.size.width == 0 ||
        rect.size.height == 0)
        return;
    // The image's rectangle is cut to what can show before it becomes the clip; only the pattern's own
    // matrix (which Cairo keeps in floating point) spans the whole rectangle.
    const CGRect cut = CutToBox(rect, VisibleBox(context, kCutMargin));
    if (cut.size.width == 0 || cut.size.height == 0)
        return;
    cairo_t* cairo = context->cairo;
    context->BeginDrawing();
    cairo_save(cairo);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, cut.origin.x, cut.origin.y, cut.size.width, cut.size.height);
    cairo_clip(cairo);
    // The translation to the rectangle's maximum y and the negative y scale put the image's top
    // row there. For rect (0, 0, 200, 100) and a 100 x 50 image the scale is (2, -2): pixel (0, 0)
    // lands at (0, 100) and (100, 50) at (200, 0).
    cairo_translate(cairo, rect.origin.x, rect.origin.y + rect.size.height);
    cairo_scale(cairo, rect.size.width / image->width, -rect.size.height / image->height);
    cairo_set_source_surface(cairo, image->surface, 0, 0);
    // Pad extension repeats the edge pixels, so bilinear sampling at the rectangle's border does
    // not blend in transparency.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cairo, context->state.alpha);
    // Undoes the temporary clip and matrix, leaving the caller's graphics state as it was.
    cairo_restore(cairo);
    context->EndDrawing();
}

CGImageRef CGImageRetain(CGImageRef image)
{
    CFRetain(image);
    return image;
}

void CGImageRelease(CGImageRef image)
{
    if (image != nullptr)
        CFRelease(image);
}

size_t CGImageGetWidth(CGImageRef image)
{
    return image != nullptr ? static_cast<size_t>(image->width) : 0;
}

size_t CGImageGetHeight(CGImageRef image)
{
    return image != nullptr ? static_cast<size_t>(image->height) : 0;
}

size_t CGImageGetBitsPerPixel(CGImageRef image)
{
    return image != nullptr ? image->bitsPerPixel : 0;
}

CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect)
{
    if (image == nullptr || !IsFiniteRect(rect))
        return nullptr;
    // The rectangle is rounded outwards and clamped to the image: (1.5, 2.2, 3, 4) gives left 1,
    // top 2, right ceil(4.5) = 5, bottom ceil(6.2) = 7, so a 4 x 5 image.
    const double left = std::fmax(0.0, std::floor(std::fmin(rect.origin.x, rect.origin.x + rect.size.width)));
    const double top = std::fmax(0.0, std::floor(std::fmin(rect.origin.y, rect.origin.y + rect.size.height)));
    const double right = std::fmin(static_cast<double>(image->width),
                                   std::ceil(std::fmax(rect.origin.x, rect.origin.x + rect.size.width)));
    const double bottom = std::fmin(static_cast<double>(image->height),
                                    std::ceil(std::fmax(rect.origin.y, rect.origin.y + rect.size.height)));
    if (right <= left || bottom <= top)
        return nullptr;
    const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
    const int width = static_cast<int>(right) - x0, height = static_cast<int>(bottom) - y0;
    // Surface rows are stored top row first, which is why the rectangle uses a top-left origin;
    // the flush makes the data current before it is read.
    cairo_surface_flush(image->surface);
    const unsigned char* source = cairo_image_surface_get_data(image->surface);
    const int stride = cairo_image_surface_get_stride(image->surface);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * width,
                    source + static_cast<size_t>(y0 + y) * stride + static_cast<size_t>(x0) * 4,
                    static_cast<size_t>(width) * 4);
    // The piece keeps the source's recorded depth, although its pixels are 32-bit like every
    // image.
    return CGImageCreateFromPixels(pixels.data(), width, height, image->bitsPerPixel);
}

CGLayerRef CGLayerCreateWithContext(CGContextRef, CGSize size, const void*)
{
    // The negated test also rejects NaN sizes.
    if (!(size.width >= 1 && size.height >= 1 && size.width <= kMaxDimension && size.height <= kMaxDimension))
        return nullptr;
    // Fractional sizes round up, so 10.2 x 5 units gets an 11 x 5 pixel buffer; `size` keeps the
    // unrounded value.
    const size_t width = static_cast<size_t>(std::ceil(size.width));
    const size_t height = static_cast<size_t>(std::ceil(size.height));
    auto* layer = new CGLayer;
    // Zeroed memory starts the layer as transparent black. Rows of width * 4 bytes equal Cairo's
    // stride, so the layer's context draws straight into this memory without a copy.
    layer->memory = new unsigned char[width * height * 4]();
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    layer->context = CGBitmapContextCreate(layer->memory, width, height, 8, width * 4, space,
                                           kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst);
    CGColorSpaceRelease(space);
    layer->size = size;
    return layer;
}

void CGLayerRelease(CGLayerRef layer)
{
    if (layer != nullptr)
        CFRelease(layer);
}

CGSize CGLayerGetSize(CGLayerRef layer)
{
    return layer != nullptr ? layer->size : CGSize{0, 0};
}

CGContextRef CGLayerGetContext(CGLayerRef layer)
{
    return layer != nullptr ? layer->context : nullptr;
}

void CGContextDrawLayerInRect(CGContextRef context, CGRect rect, CGLayerRef layer)
{
    if (layer == nullptr)
        return;
    // Releasing the image right after drawing leaves only the layer context's hold on it, so the
    // next draw of the same layer refills that snapshot instead of allocating a new one.
    CGImageRef image = CGBitmapContextCreateImage(layer->context);
    CGContextDrawImage(context, rect, image);
    CGImageRelease(image);
}

void CGContextDrawLayerAtPoint(CGContextRef context, CGPoint point, CGLayerRef layer)
{
    if (layer == nullptr)
        return;
    // The layer is drawn at its unrounded size, so a 10.2-unit layer squeezes its 11 pixel columns
    // into 10.2 units.
    CGContextDrawLayerInRect(context, CGRect{point, layer->size}, layer);
}
