#include "graphics/drawers/ImageGraphics.h"

#include "graphics/images/Image.h"
#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvik::Graphics
{

namespace
{

// The remainder that lies in [0, divisor), so tiles stay anchored at the origin left of and above it too.
int64_t FlooredRemainder(int64_t value, int64_t divisor)
{
    const int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// The quotient rounded toward minus infinity.
int64_t FlooredQuotient(int64_t value, int64_t divisor)
{
    return (value - FlooredRemainder(value, divisor)) / divisor;
}

// Up to this many tiles an area is drawn image by image; beyond it through the cached tile of copies.
constexpr int64_t kMaxTilesDrawnOneByOne = 64;
// The cached tile covers the element up to this many pixels on each axis (4 MB at most for a small image).
constexpr int kMaxRepeatTileSide = 1024;

// How many tiles of the given size the area meets.
int64_t TilesOver(const Core::C2DSize& tile, const Core::C2DRectangle& area)
{
    if (area.width <= 0 || area.height <= 0)
        return 0;
    const int64_t columns = FlooredQuotient(int64_t{area.x} + area.width - 1, tile.width) -
                            FlooredQuotient(area.x, tile.width) + 1;
    const int64_t rows = FlooredQuotient(int64_t{area.y} + area.height - 1, tile.height) -
                         FlooredQuotient(area.y, tile.height) + 1;
    return columns * rows;
}

// Copies of a pattern of the given length fill the span, doubling what is copied each round.
void Replicate(unsigned char* span, size_t pattern, size_t length)
{
    for (size_t filled = pattern; filled < length;)
    {
        const size_t count = std::min(filled, length - filled);
        std::memcpy(span + filled, span, count);
        filled += count;
    }
}

} // namespace

CImageGraphics::CImageGraphics() = default;

void CImageGraphics::SetImage(ISharedImage& image, ISharedBitmap* hitTestBitmap)
{
    m_catalog.SetNormalImage(0, image, hitTestBitmap);
    m_cacheDirty = true;
    m_repeatTileDirty = true;
}

void CImageGraphics::SetAlphaImage(ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    m_catalog.SetAlphaImage(0, image, hitTestBitmap, alpha);
    m_cacheDirty = true;
    m_repeatTileDirty = true;
}

void CImageGraphics::SetDrawMode(int mode)
{
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    FireRedraw();
}

void CImageGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion* area)
{
    const Core::C2DRectangle rectangle = GetAreaRectangle(area);
    switch (m_drawMode)
    {
    case kRepeat:
        DrawRepeated(surface, rectangle);
        break;
    case kStretch:
        DrawStretched(surface, rectangle);
        break;
    default:
        m_catalog.DrawImagePart(0, surface, rectangle, Core::C2DPoint(rectangle.x, rectangle.y));
        break;
    }
}

template <class DrawTile>
void CImageGraphics::LayTiles(const Core::C2DSize& tile, const Core::C2DRectangle& area, DrawTile drawTile)
{
    // Positions run in 64 bits: an area reaching the integer limits must not wrap.
    const int64_t left = area.x;
    const int64_t right = left + std::max(area.width, 0);
    const int64_t bottom = int64_t{area.y} + std::max(area.height, 0);
    int64_t sourceY = FlooredRemainder(area.y, tile.height);
    for (int64_t y = area.y; y < bottom; sourceY = 0)
    {
        const int64_t rowHeight = std::min(tile.height - sourceY, bottom - y);
        int64_t sourceX = FlooredRemainder(left, tile.width);
        for (int64_t x = left; x < right; sourceX = 0)
        {
            const int64_t tileWidth = std::min(tile.width - sourceX, right - x);
            drawTile(Core::C2DRectangle(
                         Core::C2DPoint(static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY)),
                         Core::C2DSize(static_cast<int32_t>(tileWidth), static_cast<int32_t>(rowHeight))),
                     Core::C2DPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            x += tileWidth;
        }
        y += rowHeight;
    }
}

void CImageGraphics::DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& area)
{
    const Core::C2DSize image = GetImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    if (TilesOver(image, area) > kMaxTilesDrawnOneByOne)
    {
        // Only the part the surface can show is worth tiling; tiles outside its clip change nothing.
        const Core::C2DRectangle visible = area.Intersect(surface.GetClipRectangle());
        if (visible.width <= 0 || visible.height <= 0)
            return;
        if (TilesOver(image, visible) > kMaxTilesDrawnOneByOne)
        {
            if (ISharedImage* tile = UpdateRepeatTile())
            {
                LayTiles(tile->GetSize(), visible,
                         [&](const Core::C2DRectangle& source, const Core::C2DPoint& destination)
                         {
                             surface.DrawImage(*tile, Core::C2DPoint(source.x, source.y), destination,
                                               Core::C2DSize(source.width, source.height));
                         });
                return;
            }
        }
        LayTiles(image, visible,
                 [&](const Core::C2DRectangle& source, const Core::C2DPoint& destination)
                 { m_catalog.DrawImagePart(0, surface, source, destination); });
        return;
    }
    LayTiles(image, area,
             [&](const Core::C2DRectangle& source, const Core::C2DPoint& destination)
             { m_catalog.DrawImagePart(0, surface, source, destination); });
}

ISharedImage* CImageGraphics::UpdateRepeatTile()
{
    // Whole copies of the image up to the element's size (within the bound), so the tile's grid is the
    // image's own grid and an area inside a small element takes one tile.
    const Core::C2DSize image = GetImageSize();
    const Core::C2DSize element = GetSize();
    auto side = [](int imageSide, int elementSide)
    {
        const int wanted = std::clamp(elementSide, imageSide, std::max(imageSide, kMaxRepeatTileSide));
        return static_cast<int>((int64_t{wanted} + imageSide - 1) / imageSide * imageSide);
    };
    const Core::C2DSize size(side(image.width, element.width), side(image.height, element.height));
    if (m_repeatTile && !m_repeatTileDirty && !m_repeatTile->GetSize().Differs(size))
        return m_repeatTile.get();
    m_repeatTile.reset();

    CDIBBitmap bitmap(size, 32);
    unsigned char* pixels = bitmap.GetData();
    if (pixels == nullptr || bitmap.GetBitsPerPixel() != 32)
        return nullptr;
    {
        std::unique_ptr<IDrawSurface> surface{bitmap.CreateDrawSurface()};
        if (!surface)
            return nullptr;
        // The element draws itself once (an alpha image with its alpha) into transparent pixels; drawn over
        // a background, the copies then give what the image drawn copy by copy gives.
        m_catalog.DrawImagePart(0, *surface, Core::C2DRectangle(Core::C2DPoint(0, 0), image),
                                Core::C2DPoint(0, 0));
    }
    const size_t rowBytes = static_cast<size_t>(size.width) * 4;
    for (int y = 0; y < image.height; ++y)
        Replicate(pixels + y * rowBytes, static_cast<size_t>(image.width) * 4, rowBytes);
    Replicate(pixels, static_cast<size_t>(image.height) * rowBytes,
              static_cast<size_t>(size.height) * rowBytes);
    m_repeatTile.reset(bitmap.CreateImage());
    m_repeatTileDirty = false;
    return m_repeatTile.get();
}

void CImageGraphics::DrawStretched(IDrawSurface& surface, const Core::C2DRectangle& area)
{
    UpdateStretchCache();
    const Core::C2DPoint position(area.x, area.y);
    const Core::C2DSize size(area.width, area.height);
    if (m_catalog.HasTransparency(0))
        surface.DrawBitmapAlpha(m_stretchCache, position, position, size, 255);
    else
        surface.DrawBitmap(m_stretchCache, position, position, size);
}

void CImageGraphics::UpdateStretchCache()
{
    const Core::C2DSize size = GetSize();
    if (size.Differs(m_stretchCache.GetSize()))
    {
        m_stretchCache.Resize(size);
        m_cacheDirty = true;
    }
    else if (!m_cacheDirty)
    {
        return;
    }
    ISharedImage* image = m_catalog.GetImage(0);
    if (image == nullptr)
        return;
    std::unique_ptr<IDrawSurface> cacheSurface{m_stretchCache.CreateDrawSurface()};
    if (!cacheSurface)
        return;
    // Cleared first, so that transparent parts of a new image do not show the previous one.
    m_stretchCache.Clear();
    const Core::C2DSize cacheSize = m_stretchCache.GetSize();
    cacheSurface->DrawImageStretched(*image, Core::C2DRectangle(Core::C2DPoint(0, 0), image->GetSize()),
                                     Core::C2DRectangle(Core::C2DPoint(0, 0), cacheSize));
    m_cacheDirty = false;
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point)
{
    switch (m_drawMode)
    {
    case kRepeat:
    {
        const Core::C2DSize image = GetImageSize();
        if (image.width <= 0 || image.height <= 0)
            return false;
        // A point left of or above the element keeps a negative remainder and so misses.
        return m_catalog.HitTest(0, Core::C2DPoint(point.x % image.width, point.y % image.height),
                                 Core::C2DPoint(0, 0), kImageHitThreshold);
    }
    case kStretch:
        return true;
    default:
        return m_catalog.HitTest(0, point, Core::C2DPoint(0, 0), kImageHitThreshold);
    }
}

} // namespace Orvik::Graphics
