#pragma once

#include "graphics/surfaces/RGBColor.h"
#include "graphics/surfaces/TextFormat.h"

#include "core/geometry/2DFloatPoint.h"
#include "core/geometry/2DRectangle.h"
#include "platform/graphics/CoreText.h"

#include <deque>

namespace Orvik::Graphics
{

class IBitmap;
class IFont;
class IImage;
class CBitmapAdapter;

// The one drawing interface of the system. User space has its origin at the top-left of the drawing area,
// x to the right, y downwards, in pixels; integer lines and points are stroked through pixel centres. The
// state stack pairs the native graphics state (clip, transformation, colours, alpha, anti-aliasing) with the
// current colour; the selected font and the transparent-background flag are not part of it. Text is one line
// only. A surface is used by one thread (the user-interface thread) for one drawing pass.
class IDrawSurface
{
public:
    virtual CGContextRef GetNativeContext() = 0;
    // The colour of lines, points and text.
    virtual void SetColor(const CRGBColor& color) = 0;
    // Dashed styles are drawn by no surface.
    virtual void SetPenStyle(int penStyle) = 0;
    virtual void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) = 0;
    virtual void DrawPolyline(const Core::C2DPoint* points, int count) = 0;
    virtual void DrawPoint(const Core::C2DPoint& point) = 0;
    virtual void DrawPoints(const Core::C2DPoint* points, int count) = 0;
    // The outline on the outermost pixels of the rectangle; nothing for a width or height of 0.
    virtual void DrawRectangle(const Core::C2DRectangle& rectangle) = 0;
    virtual void DrawLineF(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) = 0;
    virtual void DrawPolylineF(const Core::C2DFloatPoint* points, int count) = 0;
    virtual void DrawPointF(const Core::C2DFloatPoint& point) = 0;
    virtual void DrawPointsF(const Core::C2DFloatPoint* points, int count) = 0;
    virtual void SetFillColor(const CRGBColor& color) = 0;
    virtual void FillRectangle(const Core::C2DRectangle& rectangle) = 0;
    // The part of the image at source of the given size, unscaled, at destination.
    virtual void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                           const Core::C2DSize& size) = 0;
    virtual void DrawImageAlpha(IImage& image, const Core::C2DPoint& source,
                                const Core::C2DPoint& destination, const Core::C2DSize& size,
                                uint8_t alpha) = 0;
    // The source part scaled into the destination rectangle.
    virtual void DrawImageStretched(IImage& image, const Core::C2DRectangle& source,
                                    const Core::C2DRectangle& destination) = 0;
    // The bitmap forms draw a fresh snapshot of the bitmap's pixels.
    virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                            const Core::C2DSize& size) = 0;
    virtual void DrawBitmapAlpha(IBitmap& bitmap, const Core::C2DPoint& source,
                                 const Core::C2DPoint& destination, const Core::C2DSize& size,
                                 uint8_t alpha) = 0;
    virtual void DrawBitmapStretched(IBitmap& bitmap, const Core::C2DRectangle& source,
                                     const Core::C2DRectangle& destination) = 0;
    virtual void DrawLayer(CGLayerRef layer, const Core::C2DPoint& position) = 0;
    virtual void DrawLayerAlpha(CGLayerRef layer, const Core::C2DPoint& position, uint8_t alpha) = 0;
    virtual void DrawLayerStretched(CGLayerRef layer, const Core::C2DRectangle& destination) = 0;
    // One line whose box has its top-left corner at the position.
    virtual void DrawTextAt(const char* text, const Core::C2DPoint& position) = 0;
    // One line aligned in the rectangle; nothing without the format's single-line flag.
    virtual void DrawText(const char* text, const Core::C2DRectangle& rectangle,
                          const CTextFormat& format) = 0;
    // Keeps a clone of the font; the caller keeps the font it passed.
    virtual void SelectFont(IFont& font) = 0;
    // True draws text without filling behind it.
    virtual void SetTransparentBackground(bool transparent) = 0;
    // The size of one line, as the bounding box of the rotated line when the font has an escapement.
    virtual Core::C2DSize GetTextExtent(const char* text) = 0;
    // GetTextExtent with the single-line flag, else 0 x 0; the width limit is not used.
    virtual Core::C2DSize GetFormattedTextExtent(const char* text, const CTextFormat& format,
                                                 int widthLimit) = 0;
    virtual void Translate(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DPoint GetOrigin() = 0;
    virtual Core::C2DRectangle GetClipRectangle() = 0;
    // Intersects the clip with the rectangle.
    virtual void ClipToRectangle(const Core::C2DRectangle& rectangle) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    // A view of the surface's pixels, kept by the surface; null when the surface has none.
    virtual IBitmap* GetBitmap() = 0;
    virtual IBitmap* GetBitmapConst() = 0;
    virtual ~IDrawSurface() = default;
};

// A surface that can hand its native context back.
class IAdaptedDrawSurface : public virtual IDrawSurface
{
public:
    ~IAdaptedDrawSurface() override = default;
    // Returns the context and gives up its ownership; the surface is left without one.
    virtual CGContextRef DetachNativeContext() = 0;
};

// A surface over a CoreGraphics context, with CoreText for text. It owns the context it is made over and
// releases it at destruction unless it was detached; the colour of lines and text is kept as the current
// colour, the fill colour only in the context.
class CDrawSurface : public virtual IAdaptedDrawSurface
{
public:
    explicit CDrawSurface(CGContextRef context);
    ~CDrawSurface() override;

    CDrawSurface(const CDrawSurface&) = delete;
    CDrawSurface& operator=(const CDrawSurface&) = delete;

    CGContextRef GetNativeContext() override { return m_context; }
    void SetColor(const CRGBColor& color) override;
    void SetPenStyle(int) override {}
    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
    void DrawPolyline(const Core::C2DPoint* points, int count) override;
    void DrawPoint(const Core::C2DPoint& point) override;
    void DrawPoints(const Core::C2DPoint* points, int count) override;
    void DrawRectangle(const Core::C2DRectangle& rectangle) override;
    void DrawLineF(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) override;
    void DrawPolylineF(const Core::C2DFloatPoint* points, int count) override;
    void DrawPointF(const Core::C2DFloatPoint& point) override;
    void DrawPointsF(const Core::C2DFloatPoint* points, int count) override;
    void SetFillColor(const CRGBColor& color) override;
    void FillRectangle(const Core::C2DRectangle& rectangle) override;
    void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                   const Core::C2DSize& size) override;
    void DrawImageAlpha(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                        const Core::C2DSize& size, uint8_t alpha) override;
    void DrawImageStretched(IImage& image, const Core::C2DRectangle& source,
                            const Core::C2DRectangle& destination) override;
    void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                    const Core::C2DSize& size) override;
    void DrawBitmapAlpha(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DSize& size, uint8_t alpha) override;
    void DrawBitmapStretched(IBitmap& bitmap, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination) override;
    void DrawLayer(CGLayerRef layer, const Core::C2DPoint& position) override;
    void DrawLayerAlpha(CGLayerRef layer, const Core::C2DPoint& position, uint8_t alpha) override;
    void DrawLayerStretched(CGLayerRef layer, const Core::C2DRectangle& destination) override;
    void DrawTextAt(const char* text, const Core::C2DPoint& position) override;
    void DrawText(const char* text, const Core::C2DRectangle& rectangle, const CTextFormat& format) override;
    void SelectFont(IFont& font) override;
    void SetTransparentBackground(bool transparent) override { m_transparentBackground = transparent; }
    Core::C2DSize GetTextExtent(const char* text) override;
    Core::C2DSize GetFormattedTextExtent(const char* text, const CTextFormat& format,
                                         int widthLimit) override;
    void Translate(const Core::C2DPoint& offset) override;
    // The negated translation of the context's transformation, floored and saturated to the integer range.
    Core::C2DPoint GetOrigin() override;
    Core::C2DRectangle GetClipRectangle() override;
    void ClipToRectangle(const Core::C2DRectangle& rectangle) override;
    void SaveState() override;
    void RestoreState() override;
    IBitmap* GetBitmap() override;
    IBitmap* GetBitmapConst() override { return GetBitmap(); }
    CGContextRef DetachNativeContext() override;

    // The unrotated size of one line in the selected font; 0 x 0 for a null text, one that is not UTF-8, or
    // without a usable font.
    virtual Core::C2DSize GetTextSize(const char* text);

    // Drops the bitmap view, releases the context held and takes the given one.
    void SetNativeContext(CGContextRef context);

protected:
    const CRGBColor& GetCurrentColor() const { return m_color; }

private:
    CTLineRef CreateLine(const char* text) const;
    void SetTextAntialiasing();
    void DrawNativeImage(CGImageRef image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DSize& size);
    void DrawNativeImageStretched(CGImageRef image, const Core::C2DRectangle& source,
                                  const Core::C2DRectangle& destination);
    void DropBitmapView();

    CGContextRef m_context;
    CBitmapAdapter* m_bitmapView = nullptr;
    std::deque<CRGBColor> m_colorStack;
    CRGBColor m_color;
    IFont* m_font = nullptr;
    bool m_transparentBackground = true;
};

// The right surface for a native context: a software surface for a bitmap context with pixel memory, else
// a CDrawSurface. Null for a null context. The surface owns the context; a caller that only lends it calls
// DetachNativeContext before deleting the surface.
IAdaptedDrawSurface* CreateDrawSurface(CGContextRef context);

// The extent of the text in the font (or the surface's selected font) with the format, measured on the
// given surface or, without one, on a small bitmap of its own. The font stays selected on a given surface.
Core::C2DSize MeasureTextExtent(const char* text, const CTextFormat& format, int widthLimit, IFont* font,
                                IDrawSurface* surface);

} // namespace Orvik::Graphics
