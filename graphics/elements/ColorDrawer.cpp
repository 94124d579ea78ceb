/*
 * Fills the requested area with one colour and repaints the whole element when that colour
 * changes.
 */
#include "graphics/elements/ColorDrawer.h"

#include "graphics/regions/Simple2DRegion.h"
#include "graphics/surfaces/DrawSurface.h"

namespace Orvik::Graphics
{

void CColorDrawer::SetColor(const CRGBColor& color)
{
    if (color.Equals(m_color))
        return;
    m_color = color;
    FireRedraw();
}

void CColorDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* area)
{
    surface.SetFillColor(m_color);
    surface.FillRectangle(GetAreaRectangle(area));
}

} // namespace Orvik::Graphics
