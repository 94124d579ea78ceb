/*
 * Picks a strip from the catalog by image index and a frame within it by frame index. Drawing and
 * hit testing both shift element coordinates by that frame's offset in the strip, so the element
 * shows only that frame while the catalog works in strip coordinates.
 */
#include "graphics/drawers/MultiFilmStripDrawer.h"

#include "graphics/elements/Coordinates.h"

namespace Orvik::Graphics
{

void CMultiFilmStripDrawer::SetImageIndex(int i)
{
    if (i == m_imageIndex)
        return;
    // Compared before the index changes, because switching between slots that share a native image
    // looks the same and needs no redraw.
    const bool samePicture = m_catalog.IsSameImage(i, m_imageIndex);
    m_imageIndex = i;
    if (!samePicture)
        FireRedraw();
}

void CMultiFilmStripDrawer::SetFrameIndex(int f)
{
    if (f == m_frameIndex)
        return;
    m_frameIndex = f;
    FireRedraw();
}

void CMultiFilmStripDrawer::UpdateSize()
{
    Core::C2DSize size = m_catalog.GetMaxImageSize();
    // Integer division truncates: a vertical 40×301 strip with 3 frames gives a 40×100 element.
    if (m_vertical != 0)
        size.height /= UsedFrameCount();
    else
        size.width /= UsedFrameCount();
    SetSize(size);
}

Core::C2DPoint CMultiFilmStripDrawer::GetFrameOffset() const
{
    const Core::C2DSize strip = m_catalog.GetImageSize(m_imageIndex);
    const int64_t count = UsedFrameCount();
    if (m_vertical != 0)
        return Core::C2DPoint(0, SaturateCoordinate(int64_t{strip.height} * m_frameIndex / count));
    return Core::C2DPoint(SaturateCoordinate(int64_t{strip.width} * m_frameIndex / count), 0);
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* area)
{
    const Core::C2DRectangle rectangle = GetAreaRectangle(area);
    const Core::C2DPoint offset = GetFrameOffset();
    Core::C2DRectangle source = rectangle;
    // Only the source moves by the offset; the destination stays at the area's own origin.
    source.x = SaturateCoordinate(int64_t{rectangle.x} + offset.x);
    source.y = SaturateCoordinate(int64_t{rectangle.y} + offset.y);
    m_catalog.DrawImagePart(m_imageIndex, surface, source, Core::C2DPoint(rectangle.x, rectangle.y));
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DPoint offset = GetFrameOffset();
    const Core::C2DPoint inStrip(SaturateCoordinate(int64_t{point.x} + offset.x),
                                 SaturateCoordinate(int64_t{point.y} + offset.y));
    return m_catalog.HitTest(m_imageIndex, inStrip, Core::C2DPoint(0, 0), kImageHitThreshold);
}

} // namespace Orvik::Graphics
