#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/bitmaps/PixelFormats.h"
#include "graphics/surfaces/DrawSurface.h"

namespace Orvik::Graphics
{

// A CoreGraphics surface over a bitmap context that knows its bitmap: it answers GetBitmap with a view of
// the context (kept by the surface) and computes the origin of a top-left bitmap.
class CBitmapSurface : public CDrawSurface
{
public:
    // Takes over the native context; the bitmap context only backs the view, which never owns it.
    CBitmapSurface(CGContextRef bitmapContext, CGContextRef nativeContext);
    ~CBitmapSurface() override;

    // The translation set in user space, (tx, bitmap height - ty) of the context's transformation, floored
    // and saturated to the integer range.
    Core::C2DPoint GetOrigin() override;
    IBitmap* GetBitmap() override { return &m_bitmapView; }
    IBitmap* GetBitmapConst() override { return &m_bitmapView; }

private:
    CBitmapAdapter m_bitmapView;
};

// A bitmap surface that draws lines and points itself, straight into the pixel memory: integer ones as hard
// one-pixel strokes, float ones anti-aliased. Only the translation and the clip's bounding box of the context
// reach the rasteriser; fills, images and text stay with CoreGraphics, into the same memory in call order.
// After DetachNativeContext the rasteriser draws nothing.
template <class Format> class TDIBSurface : public CBitmapSurface
{
public:
    TDIBSurface(CGContextRef bitmapContext, CGContextRef nativeContext);

    void SetColor(const CRGBColor& color) override;
    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
    void DrawPolyline(const Core::C2DPoint* points, int count) override;
    void DrawPoint(const Core::C2DPoint& point) override;
    void DrawPoints(const Core::C2DPoint* points, int count) override;
    void DrawLineF(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) override;
    void DrawPolylineF(const Core::C2DFloatPoint* points, int count) override;
    void DrawPointF(const Core::C2DFloatPoint& point) override;
    void DrawPointsF(const Core::C2DFloatPoint* points, int count) override;
    void RestoreState() override;
    CGContextRef DetachNativeContext() override;

private:
    using Pixel = typename Format::Pixel;

    // Fetches the origin and clip of the context; false when there is no pixel memory.
    bool Prepare();
    bool InClip(int64_t x, int64_t y) const;
    // From and to in user coordinates; the origin is added here.
    void HardLine(const Core::C2DPoint& from, const Core::C2DPoint& to, Pixel pen);
    void HardPoint(const Core::C2DPoint& point, Pixel pen);
    void SmoothLine(float x0, float y0, float x1, float y1, Pixel pen);
    void SmoothPoint(float x, float y, Pixel pen);
    void Blend(int64_t x, int64_t y, Pixel pen, double coverage);

    Format m_format;
    CRGBColor m_pen;
    Core::C2DPoint m_origin;
    Core::C2DFloatPoint m_floatOrigin;
    Core::C2DRectangle m_clip;
    float m_xmin = 0, m_xmax = 0, m_ymin = 0, m_ymax = 0;
};

// The surface for a bitmap context: a rasterising surface for 8, 16, 24 and 32 bits, a plain bitmap surface
// for any other depth, null for a null context or one without pixel memory. The surface takes over the
// context; the caller deletes the surface.
CBitmapSurface* CreateBitmapSurface(CGContextRef context);

} // namespace Orvik::Graphics
