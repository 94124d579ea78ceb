#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/images/Image.h"
#include "graphics/images/ImageCatalog.h"

#include <memory>

namespace Orvik::Graphics
{

// Shows one image: unscaled at the element's origin, repeated as tiles over the element, or stretched to the
// element's size. Stretching renders into a cached bitmap once per change of image or size; repaints copy
// from the cache. Repeating a small image over a large area draws a cached tile made of many copies of it,
// so the cost does not grow with the number of copies. Setting an image neither repaints nor resizes: the
// owner calls UpdateSize and repaints.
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
    // Lays the tiles of the grid anchored at the origin over the area; each tile is drawn by draw (surface,
    // source, destination).
    template <class DrawTile>
    static void LayTiles(const Core::C2DSize& tile, const Core::C2DRectangle& area, DrawTile drawTile);
    // The cached tile of many copies of the image for an area of the element; null when it cannot be made.
    ISharedImage* UpdateRepeatTile();
    void DrawStretched(IDrawSurface& surface, const Core::C2DRectangle& area);
    void UpdateStretchCache();

    CImageCatalog m_catalog{1};
    int m_drawMode = kNormal;
    CDIBBitmap m_stretchCache{Core::C2DSize(0, 0), 32};
    bool m_cacheDirty = false;
    std::unique_ptr<ISharedImage> m_repeatTile;
    bool m_repeatTileDirty = true;
};

} // namespace Orvik::Graphics
