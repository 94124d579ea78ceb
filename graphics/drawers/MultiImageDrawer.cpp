/*
 * Draws and hit tests the slot at the current index in element coordinates with no offset, so each
 * drawn part has the same source and destination.
 */
#include "graphics/drawers/MultiImageDrawer.h"

namespace Orvik::Graphics
{

void CMultiImageDrawer::SetImageIndex(int i)
{
    if (i == m_imageIndex)
        return;
    m_imageIndex = i;
    FireRedraw();
}

void CMultiImageDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* area)
{
    const Core::C2DRectangle rectangle = GetAreaRectangle(area);
    m_catalog.DrawImagePart(m_imageIndex, surface, rectangle, Core::C2DPoint(rectangle.x, rectangle.y));
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point)
{
    return m_catalog.HitTest(m_imageIndex, point, Core::C2DPoint(0, 0), kImageHitThreshold);
}

} // namespace Orvik::Graphics
