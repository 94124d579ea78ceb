#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"

namespace Orvik::Graphics
{

// An opaque area of one colour. It fills whatever area it is asked to paint, even beyond its size, and
// answers hits everywhere or nowhere, as built.
class CColorDrawer : public C2DGraphicsBase
{
public:
    CColorDrawer(const CRGBColor& color, bool hitTestable) : m_color(color), m_hitTestable(hitTestable) {}

    // Fires the redraw event with the whole element when the colour differs from the stored one.
    void SetColor(const CRGBColor& color);
    const CRGBColor& GetColor() const { return m_color; }

    // Fills the area's bounds, or the whole element without an area.
    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    // The hit-testable flag, whatever the point.
    bool HitTest(const Core::C2DPoint&) override { return m_hitTestable; }
    bool HasTransparency() override { return false; }

private:
    CRGBColor m_color;
    bool m_hitTestable;
};

} // namespace Orvik::Graphics
