#pragma once

#include "graphics/elements/2DGraphics.h"

namespace Orvik::Graphics
{

// An element that only has a size: it paints nothing, reports itself transparent and answers hits inside its
// size. Layouts use it to hold space.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    C2DEmptyGraphics() = default;

    void Draw(IDrawSurface&, const ISimple2DRegion*) override {}
    // True exactly for points inside the size (right and bottom edges excluded).
    bool HitTest(const Core::C2DPoint& point) override
    {
        return m_hitTestable && point.IsInside(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
    }
    bool HasTransparency() override { return m_transparent; }

private:
    bool m_transparent = true;
    bool m_hitTestable = true;
};

} // namespace Orvik::Graphics
