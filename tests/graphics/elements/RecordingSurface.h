/*
 * Supplies a drawing surface for tests that draws nothing and instead appends each call it
 * receives to a public list. RecordDraw draws an element onto a fresh surface and returns that
 * list. Each entry keeps the call's name and its int arguments flattened in order. Image and
 * bitmap calls also keep the pointer of what was drawn. Queries such as text extents, origin, clip
 * rectangle and bitmap return empty values.
 */
#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/images/Image.h"
#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"

#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{

// One call made on a recording surface: its name and the numbers it was given, in order (a colour as r, g,
// b; a point as x, y; a size as width, height; a rectangle as x, y, width, height).
struct CSurfaceCall
{
    std::string name;
    std::vector<int> numbers;
    // Native image or bitmap address for image and bitmap calls, null for every other call.
    const void* object = nullptr;

    bool operator==(const CSurfaceCall& other) const
    {
        // Equality ignores object, so expected lists can be written as name and numbers alone.
        // Image identity is then checked by a separate comparison.
        return name == other.name && numbers == other.numbers;
    }
};

// A surface that draws nothing and records every drawing call, for checking what an element asks for.
class CRecordingSurface : public IDrawSurface
{
public:
    std::vector<CSurfaceCall> calls;

    // No native context is provided; any code asking for one gets null.
    CGContextRef GetNativeContext() override { return nullptr; }
    void SetColor(const CRGBColor& c) override { Record("SetColor", {c.r, c.g, c.b}); }
    void SetPenStyle(int penStyle) override { Record("SetPenStyle", {penStyle}); }
    void DrawLine(const Core::C2DPoint& a, const Core::C2DPoint& b) override
    {
        Record("DrawLine", {a.x, a.y, b.x, b.y});
    }
    // The point array is not kept, only its count.
    void DrawPolyline(const Core::C2DPoint*, int count) override { Record("DrawPolyline", {count}); }
    void DrawPoint(const Core::C2DPoint& p) override { Record("DrawPoint", {p.x, p.y}); }
    void DrawPoints(const Core::C2DPoint*, int count) override { Record("DrawPoints", {count}); }
    void DrawRectangle(const Core::C2DRectangle& r) override { Record("DrawRectangle", Numbers(r)); }
    void DrawLineF(const Core::C2DFloatPoint&, const Core::C2DFloatPoint&) override
    {
        // Floating-point calls are recorded by name only, since numbers holds ints.
        Record("DrawLineF", {});
    }
    void DrawPolylineF(const Core::C2DFloatPoint*, int count) override { Record("DrawPolylineF", {count}); }
    void DrawPointF(const Core::C2DFloatPoint&) override { Record("DrawPointF", {}); }
    void DrawPointsF(const Core::C2DFloatPoint*, int count) override { Record("DrawPointsF", {count}); }
    void SetFillColor(const CRGBColor& c) override { Record("SetFillColor", {c.r, c.g, c.b}); }
    void FillRectangle(const Core::C2DRectangle& r) override { Record("FillRectangle", Numbers(r)); }
    void DrawImage(IImage& image, const Core::C2DPoint& s, const Core::C2DPoint& d,
                   const Core::C2DSize& size) override
    {
        // The recorded object comes from GetNativeImageConst. Tests compare it with GetNativeImage
        // of the shared image they put in.
        Record("DrawImage", {s.x, s.y, d.x, d.y, size.width, size.height}, image.GetNativeImageConst());
    }
    void DrawImageAlpha(IImage& image, const Core::C2DPoint& s, const Core::C2DPoint& d,
                        const Core::C2DSize& size, uint8_t alpha) override
    {
        // The 0 to 255 alpha is widened into the int list as the last number.
        Record("DrawImageAlpha", {s.x, s.y, d.x, d.y, size.width, size.height, alpha},
               image.GetNativeImageConst());
    }
    void DrawImageStretched(IImage& image, const Core::C2DRectangle& s, const Core::C2DRectangle& d) override
    {
        Record("DrawImageStretched", {s.x, s.y, s.width, s.height, d.x, d.y, d.width, d.height},
               image.GetNativeImageConst());
    }
    void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& s, const Core::C2DPoint& d,
                    const Core::C2DSize& size) override
    {
        // Bitmap calls record the bitmap's own address rather than a native handle.
        Record("DrawBitmap", {s.x, s.y, d.x, d.y, size.width, size.height}, &bitmap);
    }
    void DrawBitmapAlpha(IBitmap& bitmap, const Core::C2DPoint& s, const Core::C2DPoint& d,
                         const Core::C2DSize& size, uint8_t alpha) override
    {
        Record("DrawBitmapAlpha", {s.x, s.y, d.x, d.y, size.width, size.height, alpha}, &bitmap);
    }
    void DrawBitmapStretched(IBitmap& bitmap, const Core::C2DRectangle&, const Core::C2DRectangle&) override
    {
        Record("DrawBitmapStretched", {}, &bitmap);
    }
    void DrawLayer(CGLayerRef, const Core::C2DPoint&) override { Record("DrawLayer", {}); }
    void DrawLayerAlpha(CGLayerRef, const Core::C2DPoint&, uint8_t) override { Record("DrawLayerAlpha", {}); }
    void DrawLayerStretched(CGLayerRef, const Core::C2DRectangle&) override
    {
        Record("DrawLayerStretched", {});
    }
    void DrawTextAt(const char*, const Core::C2DPoint&) override { Record("DrawTextAt", {}); }
    void DrawText(const char*, const Core::C2DRectangle&, const CTextFormat&) override
    {
        Record("DrawText", {});
    }
    void SelectFont(IFont&) override { Record("SelectFont", {}); }
    void SetTransparentBackground(bool transparent) override
    {
        // The bool becomes 1 or 0 in the number list.
        Record("SetTransparentBackground", {transparent});
    }
    // Text measurement returns 0x0 whatever the string or format.
    Core::C2DSize GetTextExtent(const char*) override { return {}; }
    Core::C2DSize GetFormattedTextExtent(const char*, const CTextFormat&, int) override { return {}; }
    void Translate(const Core::C2DPoint& p) override { Record("Translate", {p.x, p.y}); }
    Core::C2DPoint GetOrigin() override { return {}; }
    // The reported clip stays empty; ClipToRectangle is only recorded and does not change it.
    Core::C2DRectangle GetClipRectangle() override { return {}; }
    void ClipToRectangle(const Core::C2DRectangle& r) override { Record("ClipToRectangle", Numbers(r)); }
    void SaveState() override { Record("SaveState", {}); }
    void RestoreState() override { Record("RestoreState", {}); }
    IBitmap* GetBitmap() override { return nullptr; }
    IBitmap* GetBitmapConst() override { return nullptr; }

private:
    static std::vector<int> Numbers(const Core::C2DRectangle& r) { return {r.x, r.y, r.width, r.height}; }
    // The numbers are taken by value and moved into the entry, so each call site's braced list is
    // built only once.
    void Record(const char* name, std::vector<int> numbers, const void* object = nullptr)
    {
        calls.push_back({name, std::move(numbers), object});
    }
};

// The calls that drawing the element makes, over the area's rectangle or, without one, the whole element.
inline std::vector<CSurfaceCall> RecordDraw(I2DDrawer& element, const Core::C2DRectangle* area = nullptr)
{
    // The surface is local; only the returned copy of its calls outlives this function.
    CRecordingSurface surface;
    if (area != nullptr)
    {
        // The region lives only in this branch, so the pointer given to Draw is valid only during
        // that call.
        CSimple2DRegion region(*area);
        element.Draw(surface, &region);
    }
    else
    {
        // A null region asks the element to draw all of itself.
        element.Draw(surface, nullptr);
    }
    return surface.calls;
}

} // namespace Orvik::Graphics::Testing
