#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/images/ImageCatalog.h"

namespace Orvik::Graphics
{

// Shows one of several images, chosen by index, unscaled at the element's origin (the state images of a
// widget). The owner fills the catalog through its own operations and calls UpdateSize afterwards.
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CMultiImageDrawer() = default;

    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    int GetImageIndex() const { return m_imageIndex; }
    // Fires the redraw event with the whole element when the index changes.
    void SetImageIndex(int i);
    // The largest width and, separately, the largest height over all slots.
    Core::C2DSize GetMaxImageSize() const { return m_catalog.GetMaxImageSize(); }
    void UpdateSize() { SetSize(GetMaxImageSize()); }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override { return m_catalog.HasTransparency(m_imageIndex); }

private:
    CDynamicImageCatalog m_catalog{0};
    int m_imageIndex = 0;
};

} // namespace Orvik::Graphics
