/*
 * Draws onto a CoreGraphics context in a y-down, top-left-origin space, with CoreText for
 * single-line text. Integer and float strokes are offset by half a pixel so they run through pixel
 * centres. Image and layer draws flip the y axis locally around the destination. SaveState and
 * RestoreState push and pop the context's graphics state together with a deque of current colours,
 * and every alpha draw is wrapped in that pair. All text drawing and measuring goes through
 * CreateLine, which needs the owned font clone made by SelectFont; a lazily made bitmap view is
 * dropped before its context is released or replaced.
 */
#include "graphics/surfaces/DrawSurface.h"

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/fonts/Font.h"
#include "graphics/images/Image.h"
#include "graphics/native/GraphicsHelpers.h"
#include "graphics/surfaces/BitmapSurface.h"

#include "core/numbers/FloatToInt.h"
#include "graphics/elements/Coordinates.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace Orvik::Graphics
{

namespace
{

// Converts an 8-bit channel to CoreGraphics' 0..1 range: 255 times this value gives about 1.0.
constexpr float kByteToUnit = 0.003921569f;
// A font quality equal to this value turns text anti-aliasing off; any other quality turns it on.
constexpr int kNoAntialiasQuality = 3;

CGFloat Unit(uint8_t channel)
{
    return static_cast<float>(channel) * kByteToUnit;
}

// Copies the integer fields as they are, with no half-pixel offset and no flip.
CGRect ToCGRect(const Core::C2DRectangle& rectangle)
{
    return CGRectMake(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

// The font's escapement in radians as the text operations compute it, and its |cos| and |sin|.
struct CEscapement
{
    // Multiplying by 0.0055555557 divides by 180, and the result times pi gives radians. For 90
    // degrees the angle is about pi/2, the cosine about 0 and the sine 1. The absolute values let
    // the box maths in DrawText and GetTextExtent work the same in every quadrant.
    explicit CEscapement(float degrees)
    {
        angle = static_cast<float>(static_cast<double>(degrees * 0.0055555557f) * std::numbers::pi);
        cosine = std::fabs(static_cast<double>(std::cos(angle)));
        sine = std::fabs(static_cast<double>(std::sin(angle)));
    }

    float angle;
    double cosine;
    double sine;
};

// The escapement of the selected font that the text operations apply; NaN and infinities count as none.
float AppliedEscapement(const IFont* font)
{
    // A null font counts as no escapement.
    const float escapement = font != nullptr ? font->GetEscapement() : 0.0f;
    return std::isfinite(escapement) ? escapement : 0.0f;
}

// NaN and infinite coordinates draw nothing.
bool IsFinite(const Core::C2DFloatPoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

// Adopts the caller's reference without retaining it; the destructor or SetNativeContext releases
// it.
CDrawSurface::CDrawSurface(CGContextRef context) : m_context(context) {}

CDrawSurface::~CDrawSurface()
{
    // The bitmap view wraps m_context, so it is dropped before that context is released.
    DropBitmapView();
    CGContextRelease(m_context);
    // m_font is the clone made by SelectFont, or null if no font was ever selected.
    delete m_font;
}

void CDrawSurface::DropBitmapView()
{
    if (m_bitmapView == nullptr)
        return;
    m_bitmapView->DetachContext();
    delete m_bitmapView;
    m_bitmapView = nullptr;
}

void CDrawSurface::SetNativeContext(CGContextRef context)
{
    // The old context is released and the new one adopted without a retain.
    DropBitmapView();
    CGContextRelease(m_context);
    m_context = context;
}

CGContextRef CDrawSurface::DetachNativeContext()
{
    DropBitmapView();
    CGContextRef context = m_context;
    // The caller now owns the reference; later drawing calls see a null context.
    m_context = nullptr;
    return context;
}

void CDrawSurface::SetColor(const CRGBColor& color)
{
    // Only the stroke colour goes into the context. m_color keeps the value because CreateLine
    // builds the text colour from it, not from the context.
    CGContextSetRGBStrokeColor(m_context, Unit(color.r), Unit(color.g), Unit(color.b), 1.0);
    m_color = color;
}

void CDrawSurface::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    // The +0.5 moves the line onto pixel centres: (2,3) to (5,3) is stroked from (2.5,3.5) to
    // (5.5,3.5).
    const CGPoint points[2] = {CGPointMake(from.x + 0.5, from.y + 0.5), CGPointMake(to.x + 0.5, to.y + 0.5)};
    CGContextStrokeLineSegments(m_context, points, 2);
}

void CDrawSurface::DrawPolyline(const Core::C2DPoint* points, int count)
{
    // A count of 0 or 1 draws nothing. Each segment is a separate stroke, so shared vertices are
    // stroked twice.
    for (int i = 1; i < count; ++i)
        DrawLine(points[i - 1], points[i]);
}

void CDrawSurface::DrawPoint(const Core::C2DPoint& point)
{
    // A point is the half-unit segment from the pixel's centre to its right edge, so only pixel
    // (x, y) is touched.
    const CGPoint points[2] = {CGPointMake(point.x + 1.0, point.y + 0.5),
                               CGPointMake(point.x + 0.5, point.y + 0.5)};
    CGContextStrokeLineSegments(m_context, points, 2);
}

void CDrawSurface::DrawPoints(const Core::C2DPoint* points, int count)
{
    for (int i = 0; i < count; ++i)
        DrawPoint(points[i]);
}

void CDrawSurface::DrawRectangle(const Core::C2DRectangle& rectangle)
{
    // Only zero sizes are rejected here.
    if (rectangle.width == 0 || rectangle.height == 0)
        return;
    // Summing in 64 bits keeps x + width - 1 from overflowing before SaturateCoordinate narrows
    // it. For example, x 10 and width 5 give right = 14, the last column inside the rectangle.
    const int32_t right = SaturateCoordinate(int64_t{rectangle.x} + rectangle.width - 1);
    const int32_t bottom = SaturateCoordinate(int64_t{rectangle.y} + rectangle.height - 1);
    const Core::C2DPoint topLeft(rectangle.x, rectangle.y), topRight(right, rectangle.y);
    const Core::C2DPoint bottomRight(right, bottom), bottomLeft(rectangle.x, bottom);
    // The four edges are separate strokes, so each corner is stroked twice.
    DrawLine(topLeft, topRight);
    DrawLine(topRight, bottomRight);
    DrawLine(bottomRight, bottomLeft);
    DrawLine(bottomLeft, topLeft);
}

void CDrawSurface::DrawLineF(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to)
{
    if (!IsFinite(from) || !IsFinite(to))
        return;
    // Widening to double before adding 0.5 keeps the offset from being lost to float rounding at
    // large coordinates.
    const CGPoint points[2] = {
        CGPointMake(static_cast<double>(from.x) + 0.5, static_cast<double>(from.y) + 0.5),
        CGPointMake(static_cast<double>(to.x) + 0.5, static_cast<double>(to.y) + 0.5)};
    CGContextStrokeLineSegments(m_context, points, 2);
}

void CDrawSurface::DrawPolylineF(const Core::C2DFloatPoint* points, int count)
{
    for (int i = 1; i < count; ++i)
        DrawLineF(points[i - 1], points[i]);
}

void CDrawSurface::DrawPointF(const Core::C2DFloatPoint& point)
{
    if (!IsFinite(point))
        return;
    const double x = point.x, y = point.y;
    const CGPoint points[2] = {CGPointMake(x + 1.0, y + 0.5), CGPointMake(x + 0.5, y + 0.5)};
    CGContextStrokeLineSegments(m_context, points, 2);
}

void CDrawSurface::DrawPointsF(const Core::C2DFloatPoint* points, int count)
{
    for (int i = 0; i < count; ++i)
        DrawPointF(points[i]);
}

void CDrawSurface::SetFillColor(const CRGBColor& color)
{
    // The fill colour lives only in the context's graphics state, so SaveState and RestoreState
    // restore it natively.
    CGContextSetRGBFillColor(m_context, Unit(color.r), Unit(color.g), Unit(color.b), 1.0);
}

void CDrawSurface::FillRectangle(const Core::C2DRectangle& rectangle)
{
    // There is no half-pixel offset here: the fill covers exactly the pixels from x to x + width -
    // 1.
    CGContextFillRect(m_context, ToCGRect(rectangle));
}

void CDrawSurface::DrawNativeImage(CGImageRef image, const Core::C2DPoint& source,
                                   const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    // The same size is used for source and destination, so the image is not scaled.
    DrawNativeImageStretched(image, Core::C2DRectangle(source, size), Core::C2DRectangle(destination, size));
}

void CDrawSurface::DrawNativeImageStretched(CGImageRef image, const Core::C2DRectangle& source,
                                            const Core::C2DRectangle& destination)
{
    if (image == nullptr)
        return;
    const Core::C2DSize imageSize = GetImageSize(image);
    CGImageRef part;
    // When the source covers the whole image, the image is retained instead of copied. Either way
    // this function holds exactly one reference, which is released at the end.
    if (source.x == 0 && source.y == 0 && source.width == imageSize.width &&
        source.height == imageSize.height)
        part = CGImageRetain(image);
    else
        part = CGImageCreateWithImageInRect(image, ToCGRect(source));
    // CGImageCreateWithImageInRect returns null when the rectangle misses the image.
    if (part == nullptr)
        return;
    CGContextSaveGState(m_context);
    // Moves the origin to the destination's bottom edge, flips y and draws at y 0. For destination
    // y 10 and height 20, the origin moves to 30 and rows 0..20 land on 30..10, so the image
    // stands upright.
    CGContextTranslateCTM(m_context, 0, static_cast<double>(destination.y) + destination.height);
    CGContextScaleCTM(m_context, 1, -1);
    CGContextDrawImage(m_context, CGRectMake(destination.x, 0, destination.width, destination.height), part);
    CGContextRestoreGState(m_context);
    CGImageRelease(part);
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                             const Core::C2DSize& size)
{
    DrawNativeImage(image.GetNativeImage(), source, destination, size);
}

void CDrawSurface::DrawImageAlpha(IImage& image, const Core::C2DPoint& source,
                                  const Core::C2DPoint& destination, const Core::C2DSize& size, uint8_t alpha)
{
    // The alpha is part of the saved graphics state, so it affects only this image. Using
    // SaveState keeps the colour stack paired with the native stack.
    SaveState();
    CGContextSetAlpha(m_context, Unit(alpha));
    DrawNativeImage(image.GetNativeImage(), source, destination, size);
    RestoreState();
}

void CDrawSurface::DrawImageStretched(IImage& image, const Core::C2DRectangle& source,
                                      const Core::C2DRectangle& destination)
{
    DrawNativeImageStretched(image.GetNativeImage(), source, destination);
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source,
                              const Core::C2DPoint& destination, const Core::C2DSize& size)
{
    // A snapshot of the bitmap context's current pixels. A null snapshot is caught by the null
    // check in DrawNativeImageStretched.
    CGImageRef snapshot = CGBitmapContextCreateImage(bitmap.GetNativeContext());
    DrawNativeImage(snapshot, source, destination, size);
    CGImageRelease(snapshot);
}

void CDrawSurface::DrawBitmapAlpha(IBitmap& bitmap, const Core::C2DPoint& source,
                                   const Core::C2DPoint& destination, const Core::C2DSize& size,
                                   uint8_t alpha)
{
    CGImageRef snapshot = CGBitmapContextCreateImage(bitmap.GetNativeContext());
    // The snapshot is taken before SaveState, and the alpha is set after it, so RestoreState
    // removes the alpha again.
    SaveState();
    CGContextSetAlpha(m_context, Unit(alpha));
    DrawNativeImage(snapshot, source, destination, size);
    RestoreState();
    CGImageRelease(snapshot);
}

void CDrawSurface::DrawBitmapStretched(IBitmap& bitmap, const Core::C2DRectangle& source,
                                       const Core::C2DRectangle& destination)
{
    CGImageRef snapshot = CGBitmapContextCreateImage(bitmap.GetNativeContext());
    DrawNativeImageStretched(snapshot, source, destination);
    CGImageRelease(snapshot);
}

void CDrawSurface::DrawLayer(CGLayerRef layer, const Core::C2DPoint& position)
{
    if (layer == nullptr)
        return;
    CGContextSaveGState(m_context);
    // The same flip as for images, using the layer's height as the box height.
    CGContextTranslateCTM(m_context, 0, position.y + CGLayerGetSize(layer).height);
    CGContextScaleCTM(m_context, 1, -1);
    CGContextDrawLayerAtPoint(m_context, CGPointMake(position.x, 0), layer);
    CGContextRestoreGState(m_context);
}

void CDrawSurface::DrawLayerAlpha(CGLayerRef layer, const Core::C2DPoint& position, uint8_t alpha)
{
    SaveState();
    CGContextSetAlpha(m_context, Unit(alpha));
    DrawLayer(layer, position);
    RestoreState();
}

void CDrawSurface::DrawLayerStretched(CGLayerRef layer, const Core::C2DRectangle& destination)
{
    // Drawn with the context's transformation as it stands, without DrawLayer's flip.
    CGContextDrawLayerInRect(m_context, ToCGRect(destination), layer);
}

CTLineRef CDrawSurface::CreateLine(const char* text) const
{
    // A null text, a failed UTF-8 conversion or no font give null; callers treat that as nothing
    // to draw or a 0 x 0 size.
    if (text == nullptr)
        return nullptr;
    CFHolder<CFStringRef> string(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
    if (!string || m_font == nullptr)
        return nullptr;
    // Text takes the stroke colour from SetColor, always at alpha 1, not the fill colour.
    CFHolder<CGColorRef> color(
        CGColorCreateGenericRGB(Unit(m_color.r), Unit(m_color.g), Unit(m_color.b), 1.0));
    CTStringAttributes attributes;
    attributes.font = m_font->GetNativeFontConst();
    attributes.foregroundColor = color.get();
    attributes.underlineStyle = m_font->IsUnderline() ? kCTUnderlineStyleSingle : kCTUnderlineStyleNone;
    CFHolder<CFAttributedStringRef> attributed(
        CFAttributedStringCreate(kCFAllocatorDefault, string.get(), &attributes));
    return CTLineCreateWithAttributedString(attributed.get());
}

void CDrawSurface::SetTextAntialiasing()
{
    // m_font must be set; every caller reaches this only after CreateLine has succeeded, and
    // CreateLine requires a font.
    CGContextSetShouldAntialias(m_context, m_font->GetQuality() != kNoAntialiasQuality);
}

void CDrawSurface::DrawTextAt(const char* text, const Core::C2DPoint& position)
{
    CFHolder<CTLineRef> line(CreateLine(text));
    if (!line || m_context == nullptr)
        return;
    CGFloat ascent = 0, descent = 0;
    const double width = CTLineGetTypographicBounds(line.get(), &ascent, &descent, nullptr);
    // The background uses the current fill colour and rounded-up sizes. Width 40.2, ascent 9.6 and
    // descent 2.5 give a 41 x 13 fill.
    if (!m_transparentBackground)
        FillRectangle(
            Core::C2DRectangle(position, Core::C2DSize(Core::FloatToInt(std::ceil(width)),
                                                       Core::FloatToInt(std::ceil(ascent + descent)))));
    SetTextAntialiasing();
    // Putting the baseline at y + ascent makes the top of the line's box sit at position.y.
    CGContextSetTextPosition(m_context, position.x, static_cast<float>(position.y + ascent));
    CTLineDraw(line.get(), m_context);
}

void CDrawSurface::DrawText(const char* text, const Core::C2DRectangle& rectangle, const CTextFormat& format)
{
    if (!format.IsSingleLine())
        return;
    CFHolder<CTLineRef> line(CreateLine(text));
    if (!line || m_context == nullptr)
        return;
    if (!m_transparentBackground)
        FillRectangle(rectangle);
    CGContextSaveGState(m_context);
    // From here on, coordinates are relative to the rectangle's top-left corner until the state is
    // restored.
    CGContextTranslateCTM(m_context, rectangle.x, rectangle.y);
    const double width = rectangle.width, height = rectangle.height;
    double boxWidth = width, boxHeight = height;
    const float escapement = AppliedEscapement(m_font);
    if (escapement != 0.0f)
    {
        const CEscapement rotation(escapement);
        const double c = rotation.cosine, s = rotation.sine;
        // Solves for the unrotated box whose rotated bounding box is width x height, using
        // boxWidth·c + boxHeight·s = width and boxWidth·s + boxHeight·c = height. At 90 degrees (c
        // ≈ 0, s = 1), boxWidth ≈ height and boxHeight ≈ width.
        if (std::fabs(c - s) >= 1e-6)
        {
            boxWidth = (c * width - s * height) / (c * c - s * s);
            boxHeight = (c * height - s * width) / (c * c - s * s);
        }
        else
        {
            // When c equals s (45 degrees), the system above has no solution. The height is then
            // taken from the line's measured image bounds instead.
            boxHeight = CTLineGetImageBounds(line.get(), m_context).size.height;
            boxWidth = height / c - boxHeight;
        }
        // Adding 360 maps, for example, -30 to 330. Escapements of -360 or less stay negative
        // after fmod and fall into the first branch.
        const double turn = std::fmod(static_cast<double>(escapement + 360.0f), 360.0);
        // Moves the origin to where the rotated box's top-left corner falls. For a turn of 30
        // degrees, that is (0, boxWidth·sin 30).
        if (turn <= 90)
            CGContextTranslateCTM(m_context, 0, boxWidth * s);
        else if (turn <= 180)
            CGContextTranslateCTM(m_context, boxWidth * c, height);
        else if (turn <= 270)
            CGContextTranslateCTM(m_context, width, height - boxWidth * s);
        else
            CGContextTranslateCTM(m_context, width - boxWidth * c, 0);
        // The angle is negated so that, in this y-down space, a positive escapement turns the text
        // counter-clockwise on screen.
        CGContextRotateCTM(m_context, static_cast<double>(escapement * (-1.0f / 180.0f)) * std::numbers::pi);
    }
    CGFloat ascent = 0, descent = 0;
    const double lineWidth = CTLineGetTypographicBounds(line.get(), &ascent, &descent, nullptr);
    double ty, tx;
    // A value of 0 sets the baseline ascent below the top, 2 sets it descent above the bottom, and
    // any other value centres it. For boxHeight 20, ascent 12 and descent 4, centring gives (20 -
    // 16) / 2 + 12 = 14.
    if (format.verticalAlignment == 0)
        ty = ascent;
    else if (format.verticalAlignment == 2)
        ty = boxHeight - descent;
    else
        ty = (boxHeight - ascent - descent) * 0.5 + ascent;
    // 0 aligns left, 2 aligns right and any other value centres. A line wider than the box gives a
    // negative tx and overhangs to the left.
    if (format.horizontalAlignment == 0)
        tx = 0;
    else if (format.horizontalAlignment == 2)
        tx = boxWidth - lineWidth;
    else
        tx = (boxWidth - lineWidth) * 0.5;
    CGContextTranslateCTM(m_context, tx, ty);
    SetTextAntialiasing();
    // The translation already carries the offset, so the text position is reset to the origin.
    CGContextSetTextPosition(m_context, 0, 0);
    CTLineDraw(line.get(), m_context);
    CGContextRestoreGState(m_context);
}

void CDrawSurface::SelectFont(IFont& font)
{
    font.GetNativeFont();
    // The surface owns the clone until the next selection or destruction.
    IFont* clone = font.Clone();
    delete m_font;
    m_font = clone;
}

Core::C2DSize CDrawSurface::GetTextSize(const char* text)
{
    CFHolder<CTLineRef> line(CreateLine(text));
    if (!line)
        return Core::C2DSize();
    CGFloat ascent = 0, descent = 0;
    const double width = CTLineGetTypographicBounds(line.get(), &ascent, &descent, nullptr);
    // Both sizes are rounded up, matching the background fill in DrawTextAt.
    return Core::C2DSize(Core::FloatToInt(std::ceil(width)), Core::FloatToInt(std::ceil(ascent + descent)));
}

Core::C2DSize CDrawSurface::GetTextExtent(const char* text)
{
    const Core::C2DSize size = GetTextSize(text);
    const float escapement = AppliedEscapement(m_font);
    if (escapement == 0.0f)
        return size;
    const CEscapement rotation(escapement);
    const double w = size.width, h = size.height, c = rotation.cosine, s = rotation.sine;
    // The bounding box of a w x h box rotated by the escapement, rounded to nearest. For 100 x 20
    // at 90 degrees the result is about 20 x 100.
    return Core::C2DSize(Core::FloatToInt(w * c + h * s + 0.5), Core::FloatToInt(w * s + h * c + 0.5));
}

Core::C2DSize CDrawSurface::GetFormattedTextExtent(const char* text, const CTextFormat& format, int)
{
    // The width limit is ignored.
    return format.IsSingleLine() ? GetTextExtent(text) : Core::C2DSize();
}

void CDrawSurface::Translate(const Core::C2DPoint& offset)
{
    CGContextTranslateCTM(m_context, offset.x, offset.y);
}

Core::C2DPoint CDrawSurface::GetOrigin()
{
    // Floored and saturated like a bitmap surface's origin, so the two stay opposites of each other.
    const CGAffineTransform ctm = CGContextGetCTM(m_context);
    // A translation of (2.5, 20) gives -2.5 and -20, which floor to (-3, -20).
    return Core::C2DPoint(Core::FloatToInt(std::floor(-ctm.tx)), Core::FloatToInt(std::floor(-ctm.ty)));
}

Core::C2DRectangle CDrawSurface::GetClipRectangle()
{
    const CGRect box = CGContextGetClipBoundingBox(m_context);
    Core::C2DRectangle rectangle;
    // The sizes get +0.5 before conversion; the origin does not.
    rectangle.Set(Core::FloatToInt(box.origin.x), Core::FloatToInt(box.origin.y),
                  Core::FloatToInt(box.size.width + 0.5), Core::FloatToInt(box.size.height + 0.5));
    return rectangle;
}

void CDrawSurface::ClipToRectangle(const Core::C2DRectangle& rectangle)
{
    CGContextClipToRect(m_context, ToCGRect(rectangle));
}

void CDrawSurface::SaveState()
{
    CGContextSaveGState(m_context);
    // The colour stack moves with the native stack. A RestoreState with an empty deque still
    // restores the native state and keeps m_color.
    m_colorStack.push_back(m_color);
}

void CDrawSurface::RestoreState()
{
    CGContextRestoreGState(m_context);
    if (!m_colorStack.empty())
    {
        m_color = m_colorStack.back();
        m_colorStack.pop_back();
    }
}

IBitmap* CDrawSurface::GetBitmap()
{
    // Contexts that GetBitmapContextWithData rejects get no bitmap view.
    if (GetBitmapContextWithData(m_context) == nullptr)
        return nullptr;
    // The view is created once and reused; if it wraps a different context, it is re-pointed at
    // the current one instead of being recreated.
    if (m_bitmapView == nullptr)
        m_bitmapView = new CBitmapAdapter(m_context);
    else if (m_bitmapView->GetNativeContext() != m_context)
    {
        m_bitmapView->DetachContext();
        m_bitmapView->AttachContext(m_context);
    }
    return m_bitmapView;
}

IAdaptedDrawSurface* CreateDrawSurface(CGContextRef context)
{
    if (context == nullptr)
        return nullptr;
    // A bitmap surface is tried first; a CDrawSurface is the fallback.
    if (CBitmapSurface* surface = CreateBitmapSurface(context))
        return surface;
    return new CDrawSurface(context);
}

Core::C2DSize MeasureTextExtent(const char* text, const CTextFormat& format, int widthLimit, IFont* font,
                                IDrawSurface* surface)
{
    // The 2 x 2 bitmap exists only to make a measuring surface when none is given. own is declared
    // after it, so that surface is destroyed before the bitmap.
    CDIBBitmap bitmap(Core::C2DSize(2, 2), 32);
    std::unique_ptr<IDrawSurface> own;
    if (surface == nullptr)
    {
        own.reset(bitmap.CreateDrawSurface());
        surface = own.get();
    }
    if (surface == nullptr)
        return Core::C2DSize();
    // The state pair does not cover the font, so the font selected here stays on a surface the
    // caller passed in.
    surface->SaveState();
    if (font != nullptr)
        surface->SelectFont(*font);
    const Core::C2DSize size = surface->GetFormattedTextExtent(text, format, widthLimit);
    surface->RestoreState();
    return size;
}

} // namespace Orvik::Graphics
