#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/images/ImageCatalog.h"

namespace Orvik::Graphics
{

// Shows one image: unscaled at the element's origin, repeated as tiles over the element, or stretched to the
// element's size. Stretching renders into a cached bitmap once per change of image or size; repaints copy
// from the cache. Setting an image neither repaints nor resizes: the owner calls UpdateSize and repaints.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum EDrawMode
    {
        kNormal = 0,
        kRepeat = 1,
        kStretch = 2
    };

    CImageGraphics();

    // The catalog takes its own shares.
    void SetImage(ISharedImage& image, ISharedBitmap* hitTestBitmap);
    void SetAlphaImage(ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha);
    // Fires the redraw event with the whole element when the mode changes.
    void SetDrawMode(int mode);
    int GetDrawMode() const { return m_drawMode; }
    Core::C2DSize GetImageSize() const { return m_catalog.GetImageSize(0); }
    void UpdateSize() { SetSize(GetImageSize()); }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    // Repeat mode tests the tile under the point, stretch mode hits everywhere, normal mode tests the image.
    bool HitTest(const Core::C2DPoint& point) override;
    // True without an image and for an alpha image.
    bool HasTransparency() override { return m_catalog.HasTransparency(0); }

    // The stretched rendering, and whether it must be rendered again before it is shown.
    const IBitmap& GetStretchCache() const { return m_stretchCache; }
    bool IsStretchCacheDirty() const { return m_cacheDirty; }

private:
    void DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& area);
    void DrawStretched(IDrawSurface& surface, const Core::C2DRectangle& area);
    void UpdateStretchCache();

    CImageCatalog m_catalog{1};
    int m_drawMode = kNormal;
    CDIBBitmap m_stretchCache{Core::C2DSize(0, 0), 32};
    bool m_cacheDirty = false;
};

} // namespace Orvik::Graphics
