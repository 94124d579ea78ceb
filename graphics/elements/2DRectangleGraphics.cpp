/*
 * Keeps one outline colour, with a redraw on change, and strokes the element's bounds using that
 * colour and the stored pen style.
 */
#include "graphics/elements/2DRectangleGraphics.h"

#include "graphics/surfaces/DrawSurface.h"

namespace Orvik::Graphics
{

void C2DRectangleGraphics::SetColor(const CRGBColor& color)
{
    if (color.Equals(m_color))
        return;
    m_color = color;
    FireRedraw();
}

void C2DRectangleGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    const Core::C2DRectangle rectangle(Core::C2DPoint(0, 0), GetSize());
    // Only a 0×0 size is skipped; a line-shaped 0×5 element still reaches the surface.
    if (rectangle.width == 0 && rectangle.height == 0)
        return;
    surface.SetTransparentBackground(true);
    surface.SetColor(m_color);
    surface.SetPenStyle(m_penStyle);
    surface.DrawRectangle(rectangle);
}

} // namespace Orvik::Graphics
