#include "graphics/drawers/ImageGraphics.h"

#include "graphics/images/Image.h"
#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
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

} // namespace

CImageGraphics::CImageGraphics() = default;

void CImageGraphics::SetImage(ISharedImage& image, ISharedBitmap* hitTestBitmap)
{
    m_catalog.SetNormalImage(0, image, hitTestBitmap);
    m_cacheDirty = true;
}

void CImageGraphics::SetAlphaImage(ISharedImage& image, ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    m_catalog.SetAlphaImage(0, image, hitTestBitmap, alpha);
    m_cacheDirty = true;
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

void CImageGraphics::DrawRepeated(IDrawSurface& surface, const Core::C2DRectangle& area)
{
    const Core::C2DSize image = GetImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    // Positions run in 64 bits: an area reaching the integer limits must not wrap.
    const int64_t left = area.x;
    const int64_t right = left + std::max(area.width, 0);
    const int64_t bottom = int64_t{area.y} + std::max(area.height, 0);
    int64_t sourceY = FlooredRemainder(area.y, image.height);
    for (int64_t y = area.y; y < bottom; sourceY = 0)
    {
        const int64_t rowHeight = std::min(image.height - sourceY, bottom - y);
        int64_t sourceX = FlooredRemainder(left, image.width);
        for (int64_t x = left; x < right; sourceX = 0)
        {
            const int64_t tileWidth = std::min(image.width - sourceX, right - x);
            m_catalog.DrawImagePart(
                0, surface,
                Core::C2DRectangle(
                    Core::C2DPoint(static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY)),
                    Core::C2DSize(static_cast<int32_t>(tileWidth), static_cast<int32_t>(rowHeight))),
                Core::C2DPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            x += tileWidth;
        }
        y += rowHeight;
    }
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
