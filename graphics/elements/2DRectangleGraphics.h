#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"

namespace Orvik::Graphics
{

// A one-colour outline on the outermost pixels of the element. It never answers a hit and lets everything
// inside it show through.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    C2DRectangleGraphics() = default;

    // Fires the redraw event with the whole element when the colour differs from the stored one.
    void SetColor(const CRGBColor& color);
    const CRGBColor& GetColor() const { return m_color; }
    // Handed to the surface at each drawing; no redraw.
    void SetPenStyle(int penStyle) { m_penStyle = penStyle; }

    // The area is ignored: the outline is always drawn whole.
    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool HasTransparency() override { return true; }

private:
    CRGBColor m_color{255, 255, 255};
    int m_penStyle = 0;
};

} // namespace Orvik::Graphics
