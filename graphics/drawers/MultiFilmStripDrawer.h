#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/images/ImageCatalog.h"

namespace Orvik::Graphics
{

// Shows one frame of a film strip: an image made of equal frames stacked from top to bottom (vertical) or
// side by side, one strip per slot. The owner sets the frame count and orientation with plain stores (no
// redraw, no resize) and calls UpdateSize afterwards. A frame count below 1 counts as 1; a frame index
// beyond the strip shows whatever part of the strip exists there.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CMultiFilmStripDrawer() = default;

    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    int GetFrameCount() const { return m_frameCount; }
    void SetFrameCount(int count) { m_frameCount = count; }
    bool IsVertical() const { return m_vertical != 0; }
    void SetVertical(bool vertical) { m_vertical = vertical ? 1 : 0; }
    int GetImageIndex() const { return m_imageIndex; }
    // Fires the redraw event with the whole element unless the new slot shows the same native image.
    void SetImageIndex(int i);
    int GetFrameIndex() const { return m_frameIndex; }
    // Fires the redraw event with the whole element when the frame changes.
    void SetFrameIndex(int f);
    // The largest strip size with the stacked dimension divided by the frame count.
    void UpdateSize();

    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    // Points outside the frame test the neighbouring frame's pixels; callers pass points inside the element.
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override { return m_catalog.HasTransparency(m_imageIndex); }

private:
    int UsedFrameCount() const { return m_frameCount >= 1 ? m_frameCount : 1; }
    // Where the current frame starts in the current strip.
    Core::C2DPoint GetFrameOffset() const;

    CDynamicImageCatalog m_catalog{0};
    int m_frameCount = 1;
    int m_vertical = 1;
    int m_imageIndex = 0;
    int m_frameIndex = 0;
};

} // namespace Orvik::Graphics
