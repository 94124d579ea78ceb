/*
 * Turns the optional paint area of a Draw call into a rectangle in element coordinates.
 */
#include "graphics/elements/2DGraphics.h"

#include "graphics/regions/Simple2DRegion.h"

namespace Orvik::Graphics
{

Core::C2DRectangle C2DGraphicsBase::GetAreaRectangle(const ISimple2DRegion* area) const
{
    if (area != nullptr)
        return area->GetBounds();
    return Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize());
}

} // namespace Orvik::Graphics
