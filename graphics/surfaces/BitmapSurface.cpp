/*
 * Gives CoreGraphics bitmap contexts a software rasteriser for lines and points.
 * CreateBitmapSurface picks a TDIBSurface by bit depth. Each drawing call first runs Prepare,
 * which reads the context's current translation and clip and turns them into pixel coordinates.
 * Integer lines are then drawn with Bresenham's method, and float lines and points anti-aliased,
 * with fractional coverage blended into the pixels. Both kinds of line are first clipped by one
 * shared Cohen-Sutherland routine, and InClip checks every single write against the clip and the
 * bitmap. The pen colour is mirrored from the base surface, so the rasteriser draws in the colour
 * CoreGraphics would use.
 */
#include "graphics/surfaces/BitmapSurface.h"

#include "graphics/native/GraphicsHelpers.h"

#include "core/numbers/FloatToInt.h"
#include "graphics/elements/Coordinates.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace Orvik::Graphics
{

namespace
{

// The coverage of a pixel the line covers entirely; fractions of a pixel are scaled by it into the
// 0 to 255 range that Blend takes.
constexpr uint8_t kFullCoverage = 255;
// Below this much travel on the minor axis, SmoothLine treats a line as axis-aligned.
constexpr float kMinorThreshold = 0.003921569f;
// The clip loops move one end point per round onto an edge; a few rounds always suffice.
constexpr int kMaxClipRounds = 8;

// Inclusive bounds: xmax and ymax are the last column and row a point may lie on.
template <class T> struct TClipBounds
{
    T xmin, xmax, ymin, ymax;
};

// The products of the integer clip span up to 2^64: they are formed in 128 bits.
template <class T> struct TClipProduct
{
    using Type = T;
};
template <> struct TClipProduct<int64_t>
{
    using Type = __int128;
};

// a + (edge - b) x (c1 - c0) / (d1 - d0), the product formed before the division.
template <class T> T MoveOntoEdge(T a, T edge, T b, T c0, T c1, T d0, T d1)
{
    using Wide = typename TClipProduct<T>::Type;
    // The division is never by zero: ClipLine only moves a point across an edge that the other
    // point does not lie beyond, so d1 and d0 differ.
    return static_cast<T>(Wide(a) + Wide(edge - b) * Wide(c1 - c0) / Wide(d1 - d0));
}

// Bit 1 is above ymax, 2 below ymin, 4 right of xmax, 8 left of xmin, and 0 means inside; with
// bounds 0 to 99 the point (120, -5) gets 4 + 2 = 6.
template <class T> int RegionCode(T x, T y, const TClipBounds<T>& b)
{
    int code = y > b.ymax ? 1 : (y < b.ymin ? 2 : 0);
    code += x > b.xmax ? 4 : (x < b.xmin ? 8 : 0);
    return code;
}

// Cohen-Sutherland clipping, the same for integer and float lines: moves one end point per round onto a clip
// edge (the product formed before the division) until both lie inside; false when nothing of the line does.
template <class T> bool ClipLine(T& x0, T& y0, T& x1, T& y1, const TClipBounds<T>& b)
{
    int code0 = RegionCode(x0, y0, b), code1 = RegionCode(x1, y1, b);
    for (int round = 0; code0 != 0 || code1 != 0; ++round)
    {
        // A shared bit puts both points beyond the same edge, so no part of the line can be
        // inside; the round limit ends the loop after kMaxClipRounds moves.
        if ((code0 & code1) != 0 || round == kMaxClipRounds)
            return false;
        const bool first = code0 != 0;
        const int code = first ? code0 : code1;
        T x, y;
        if (code & 1)
        {
            // The new point is computed from the first end point for either end, which holds
            // because both end points lie on the same line.
            x = MoveOntoEdge(x0, b.ymax, y0, x0, x1, y0, y1);
            y = b.ymax;
        }
        else if (code & 2)
        {
            x = MoveOntoEdge(x0, b.ymin, y0, x0, x1, y0, y1);
            y = b.ymin;
        }
        else if (code & 4)
        {
            y = MoveOntoEdge(y0, b.xmax, x0, y0, y1, x0, x1);
            x = b.xmax;
        }
        else
        {
            y = MoveOntoEdge(y0, b.xmin, x0, y0, y1, x0, x1);
            x = b.xmin;
        }
        (first ? x0 : x1) = x;
        (first ? y0 : y1) = y;
        (first ? code0 : code1) = RegionCode(x, y, b);
    }
    return true;
}

double Fraction(double value)
{
    return value - Core::FloatToInt(value);
}

// Clamps to 0 to 255, so an overshooting or negative weight still gives a valid blend value.
uint8_t Coverage(double value)
{
    const int32_t coverage = Core::FloatToInt(value);
    return static_cast<uint8_t>(coverage < 0 ? 0 : (coverage > 255 ? 255 : coverage));
}

} // namespace

CBitmapSurface::CBitmapSurface(CGContextRef bitmapContext, CGContextRef nativeContext)
    : CDrawSurface(nullptr), m_bitmapView(bitmapContext)
{
    SetNativeContext(nativeContext);
}

CBitmapSurface::~CBitmapSurface()
{
    // The view only borrows the context, so it is detached before the surface goes.
    m_bitmapView.DetachContext();
}

Core::C2DPoint CBitmapSurface::GetOrigin()
{
    // On the flipped context the translation set in user space is (tx, height - ty); it is floored, so a
    // translation to the left or above lands on its own pixel, and saturated, so no sum of translations
    // wraps.
    const CGAffineTransform ctm = CGContextGetCTM(GetNativeContext());
    const double height = m_bitmapView.GetSize().height;
    return Core::C2DPoint(Core::FloatToInt(std::floor(ctm.tx)),
                          Core::FloatToInt(std::floor(height - ctm.ty)));
}

template <class Format>
TDIBSurface<Format>::TDIBSurface(CGContextRef bitmapContext, CGContextRef nativeContext)
    : CBitmapSurface(bitmapContext, nativeContext)
{
    const Core::C2DSize size = GetBitmapContextSize(bitmapContext);
    // m_format addresses the context's pixel memory directly; its memory pointer is what Prepare
    // tests and DetachNativeContext clears.
    m_format = MakePixelFormat<Format>(GetBitmapContextData(bitmapContext), size.width, size.height);
}

template <class Format> void TDIBSurface<Format>::SetColor(const CRGBColor& color)
{
    CDrawSurface::SetColor(color);
    // m_pen keeps a copy of the colour, so every draw call can turn it into a pixel value with
    // Format::PenValue.
    m_pen = color;
}

template <class Format> void TDIBSurface<Format>::RestoreState()
{
    CDrawSurface::RestoreState();
    // Restoring state may bring back an earlier colour, so m_pen is read again from the base
    // surface.
    m_pen = GetCurrentColor();
}

template <class Format> CGContextRef TDIBSurface<Format>::DetachNativeContext()
{
    // Clearing the memory pointer makes Prepare fail, so no rasterised drawing reaches the memory
    // after the context has left.
    m_format.memory = nullptr;
    return CDrawSurface::DetachNativeContext();
}

template <class Format> bool TDIBSurface<Format>::Prepare()
{
    if (m_format.memory == nullptr)
        return false;
    // Runs at the start of every draw, so translation and clip changes made through CoreGraphics
    // between calls are seen.
    m_origin = GetOrigin();
    m_floatOrigin.Set(static_cast<float>(m_origin.x), static_cast<float>(m_origin.y));
    const Core::C2DRectangle clip = GetClipRectangle();
    // The clip is moved from user space to pixels by adding the origin, in 64 bits and saturated:
    // a clip of (10, 20, 100, 50) under origin (5, 0) becomes (15, 20, 100, 50), giving float
    // bounds 15 to 114 and 20 to 69.
    m_clip.Set(SaturateCoordinate(int64_t{clip.x} + m_origin.x),
               SaturateCoordinate(int64_t{clip.y} + m_origin.y), clip.width, clip.height);
    m_xmin = static_cast<float>(m_clip.x);
    m_xmax = static_cast<float>(int64_t{m_clip.x} + m_clip.width - 1);
    m_ymin = static_cast<float>(m_clip.y);
    m_ymax = static_cast<float>(int64_t{m_clip.y} + m_clip.height - 1);
    return true;
}

// Every write is checked against the clip rectangle, which lies inside the bitmap; the algorithms keep their
// pixels inside it already, so the check only guards against rounding at the clip's edge.
template <class Format> bool TDIBSurface<Format>::InClip(int64_t x, int64_t y) const
{
    // The sums are formed in 64 bits, so a clip near the end of the integer range does not
    // overflow.
    return x >= m_clip.x && x < int64_t{m_clip.x} + m_clip.width && y >= m_clip.y &&
           y < int64_t{m_clip.y} + m_clip.height && x >= 0 && x < m_format.width && y >= 0 &&
           y < m_format.height;
}

template <class Format>
void TDIBSurface<Format>::HardLine(const Core::C2DPoint& from, const Core::C2DPoint& to, Pixel pen)
{
    const TClipBounds<int64_t> bounds{m_clip.x, int64_t{m_clip.x} + m_clip.width - 1, m_clip.y,
                                      int64_t{m_clip.y} + m_clip.height - 1};
    // User coordinates plus the origin, in 64 bits.
    int64_t x0 = int64_t{from.x} + m_origin.x, y0 = int64_t{from.y} + m_origin.y;
    int64_t x1 = int64_t{to.x} + m_origin.x, y1 = int64_t{to.y} + m_origin.y;
    if (!ClipLine(x0, y0, x1, y1, bounds))
        return;

    // Swapping axes for steep lines makes the major axis the one with the longer span, so one
    // pixel is written per major step without gaps.
    const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
    if (steep)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    // The ends are swapped so the loop always runs with an increasing major coordinate.
    if (x1 < x0)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t d = x1 - x0;
    // e starts at half the major span; each step subtracts the minor span and moves the minor axis
    // when e goes negative. For (0, 0) to (4, 2): d = 4, e = 2, dm = 2, and the pixels are (0, 0),
    // (1, 0), (2, 1), (3, 1), (4, 2).
    int64_t e = d / 2;
    const int64_t dm = std::abs(y1 - y0);
    const int64_t step = y0 < y1 ? 1 : -1;
    int64_t minor = y0;
    for (int64_t major = x0; major <= x1; ++major)
    {
        const int64_t px = steep ? minor : major, py = steep ? major : minor;
        if (InClip(px, py))
            m_format.Write(static_cast<int>(px), static_cast<int>(py), pen);
        e -= dm;
        if (e < 0)
        {
            minor += step;
            e += d;
        }
    }
}

template <class Format> void TDIBSurface<Format>::HardPoint(const Core::C2DPoint& point, Pixel pen)
{
    const int64_t x = int64_t{point.x} + m_origin.x, y = int64_t{point.y} + m_origin.y;
    if (InClip(x, y))
        m_format.Write(static_cast<int>(x), static_cast<int>(y), pen);
}

template <class Format> void TDIBSurface<Format>::Blend(int64_t x, int64_t y, Pixel pen, double coverage)
{
    if (InClip(x, y))
        m_format.Blend(static_cast<int>(x), static_cast<int>(y), pen, Coverage(coverage));
}

template <class Format>
void TDIBSurface<Format>::SmoothLine(float x0, float y0, float x1, float y1, Pixel pen)
{
    // NaN and infinities would defeat the clipping (NaN compares as inside every edge): nothing is drawn.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // The float bounds run to the last clip row and column, the same inclusive bounds HardLine
    // uses.
    if (!ClipLine(x0, y0, x1, y1, TClipBounds<float>{m_xmin, m_xmax, m_ymin, m_ymax}))
        return;

    const float dx = x1 - x0, dy = y1 - y0;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    float major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
    float major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
    // The deltas are taken before the ends are swapped; swapping both ends keeps their ratio, and
    // so the gradient, unchanged.
    const float dmajor = steep ? dy : dx, dminor = steep ? dx : dy;
    // bound is the last clip row or column on the minor axis, so the second pixel of an end cap is
    // skipped when it would fall past the clip.
    const double bound = steep ? m_xmax : m_ymax;
    if (major0 > major1)
    {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    // dmajor is zero only when both ends coincide, since the major axis has the larger span; the
    // gradient is then zero instead of a division by zero.
    const bool flat = dmajor == 0.0f;
    const float gradient = flat ? 0.0f : dminor / dmajor;
    const float full = kFullCoverage;
    // plot maps major and minor back to x and y and skips pixels whose clamped coverage is zero,
    // so no blend is done for them.
    auto plot = [&](int64_t major, int64_t minor, double coverage)
    {
        if (Coverage(coverage) == 0)
            return;
        if (steep)
            Blend(minor, major, pen, coverage);
        else
            Blend(major, minor, pen, coverage);
    };

    // End caps.
    const double m0 = major0, m1 = major1;
    // The first end cap gets coverage xgap1 along the major axis, split between minor rows p and p
    // + 1 by the fractional part f of the minor coordinate at that pixel.
    const int32_t xe1 = Core::FloatToInt(m0 + 0.5);
    const double ye1 = flat ? double{minor0} : minor0 + (xe1 - m0) * gradient;
    const float xgap1 = static_cast<float>(1.0 - Fraction(m0 + 0.5));
    int32_t p = Core::FloatToInt(ye1);
    float f = static_cast<float>(ye1 - p);
    plot(xe1, p, (1.0f - f) * xgap1 * full);
    if (p + 1.0 <= bound)
        plot(xe1, int64_t{p} + 1, xgap1 * f * full);
    // y tracks the minor coordinate for the body, starting one major step after the first cap.
    double y = ye1 + gradient;

    const int32_t xe2 = Core::FloatToInt(m1 + 0.5);
    const double ye2 = flat ? double{minor1} : minor1 + (xe2 - m1) * gradient;
    // The second cap mirrors the first, with its gap taken from the other side of the end point.
    const float xgap2 = static_cast<float>(Fraction(m1 + 0.5));
    p = Core::FloatToInt(ye2);
    f = static_cast<float>(ye2 - p);
    plot(xe2, p, (1.0f - f) * xgap2 * full);
    if (p + 1.0 <= bound)
        plot(xe2, int64_t{p} + 1, f * xgap2 * full);

    // Body.
    if (std::fabs(dminor) >= kMinorThreshold)
    {
        for (int64_t m = int64_t{xe1} + 1; m < xe2; ++m)
        {
            const int32_t row = Core::FloatToInt(y);
            const uint8_t c = Coverage((y - row) * full);
            plot(m, int64_t{row} + 1, c);
            plot(m, row, static_cast<uint8_t>(kFullCoverage - c));
            y += gradient;
        }
        return;
    }
    // A nearly axis-aligned line lying on a whole row or column is written with the full pen,
    // without blending.
    const int32_t nearest = Core::FloatToInt(minor0 + 0.5);
    if (std::fabs(static_cast<double>(minor0 - static_cast<float>(nearest))) < double{kMinorThreshold})
    {
        for (int64_t m = int64_t{xe1} + 1; m < xe2; ++m)
        {
            const int64_t px = steep ? nearest : m, py = steep ? m : nearest;
            if (InClip(px, py))
                m_format.Write(static_cast<int>(px), static_cast<int>(py), pen);
        }
        return;
    }
    // Otherwise the line runs parallel between two rows, so one fixed split of coverage serves
    // every body pixel.
    const int32_t row = Core::FloatToInt(minor0);
    const uint8_t c = Coverage((minor0 - static_cast<float>(row)) * full);
    for (int64_t m = int64_t{xe1} + 1; m < xe2; ++m)
    {
        plot(m, int64_t{row} + 1, c);
        plot(m, row, static_cast<uint8_t>(kFullCoverage - c));
    }
}

template <class Format> void TDIBSurface<Format>::SmoothPoint(float x, float y, Pixel pen)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // The point's coverage is spread over the four pixels around it with bilinear weights that sum
    // to one.
    const int32_t ix = Core::FloatToInt(x), iy = Core::FloatToInt(y);
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float full = kFullCoverage;
    const struct
    {
        int64_t x, y;
        float weight;
    } pixels[4] = {{ix, iy, (1 - fx) * (1 - fy)},
                   {int64_t{ix} + 1, iy, fx * (1 - fy)},
                   {ix, int64_t{iy} + 1, (1 - fx) * fy},
                   {int64_t{ix} + 1, int64_t{iy} + 1, fx * fy}};
    for (const auto& pixel : pixels)
    {
        const float px = static_cast<float>(pixel.x), py = static_cast<float>(pixel.y);
        // Only pixels strictly inside the float clip bounds get a share of the point.
        if (m_xmin < px && px < m_xmax && m_ymin < py && py < m_ymax)
            Blend(pixel.x, pixel.y, pen, pixel.weight * full);
    }
}

template <class Format>
void TDIBSurface<Format>::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    if (Prepare())
        HardLine(from, to, Format::PenValue(m_pen));
}

template <class Format> void TDIBSurface<Format>::DrawPolyline(const Core::C2DPoint* points, int count)
{
    if (count < 2 || !Prepare())
        return;
    // The pen value is computed once for the whole polyline; each joint point is written by both
    // segments that meet there.
    const Pixel pen = Format::PenValue(m_pen);
    for (int i = 1; i < count; ++i)
        HardLine(points[i - 1], points[i], pen);
}

template <class Format> void TDIBSurface<Format>::DrawPoint(const Core::C2DPoint& point)
{
    if (Prepare())
        HardPoint(point, Format::PenValue(m_pen));
}

template <class Format> void TDIBSurface<Format>::DrawPoints(const Core::C2DPoint* points, int count)
{
    if (count < 1 || !Prepare())
        return;
    const Pixel pen = Format::PenValue(m_pen);
    for (int i = 0; i < count; ++i)
        HardPoint(points[i], pen);
}

template <class Format>
void TDIBSurface<Format>::DrawLineF(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to)
{
    if (!Prepare())
        return;
    // The float origin is added here because SmoothLine works in pixel coordinates.
    SmoothLine(from.x + m_floatOrigin.x, from.y + m_floatOrigin.y, to.x + m_floatOrigin.x,
               to.y + m_floatOrigin.y, Format::PenValue(m_pen));
}

template <class Format> void TDIBSurface<Format>::DrawPolylineF(const Core::C2DFloatPoint* points, int count)
{
    if (count < 2 || !Prepare())
        return;
    const Pixel pen = Format::PenValue(m_pen);
    for (int i = 1; i < count; ++i)
        SmoothLine(points[i - 1].x + m_floatOrigin.x, points[i - 1].y + m_floatOrigin.y,
                   points[i].x + m_floatOrigin.x, points[i].y + m_floatOrigin.y, pen);
}

template <class Format> void TDIBSurface<Format>::DrawPointF(const Core::C2DFloatPoint& point)
{
    if (Prepare())
        SmoothPoint(point.x + m_floatOrigin.x, point.y + m_floatOrigin.y, Format::PenValue(m_pen));
}

template <class Format> void TDIBSurface<Format>::DrawPointsF(const Core::C2DFloatPoint* points, int count)
{
    if (count < 1 || !Prepare())
        return;
    const Pixel pen = Format::PenValue(m_pen);
    for (int i = 0; i < count; ++i)
        SmoothPoint(points[i].x + m_floatOrigin.x, points[i].y + m_floatOrigin.y, pen);
}

// The template is defined in this file, so these four formats are the only ones available to other
// files.
template class TDIBSurface<CDIB32BGRIterator>;
template class TDIBSurface<CDIB24BGRIterator>;
template class TDIBSurface<CDIB16BGRIterator>;
template class TDIBSurface<CDIB8MonoIterator>;

CBitmapSurface* CreateBitmapSurface(CGContextRef context)
{
    // A context without pixel memory gets no surface.
    if (GetBitmapContextWithData(context) == nullptr)
        return nullptr;
    // Each depth gets its own pixel iterator, and the same context serves as both the bitmap and
    // the native context.
    switch (GetBitmapContextBitsPerPixel(context))
    {
    case 8:
        return new TDIBSurface<CDIB8MonoIterator>(context, context);
    case 16:
        return new TDIBSurface<CDIB16BGRIterator>(context, context);
    case 24:
        return new TDIBSurface<CDIB24BGRIterator>(context, context);
    case 32:
        return new TDIBSurface<CDIB32BGRIterator>(context, context);
    default:
        return new CBitmapSurface(context, context);
    }
}

} // namespace Orvik::Graphics
