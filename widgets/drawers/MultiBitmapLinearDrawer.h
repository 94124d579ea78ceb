#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/images/ImageCatalog.h"

namespace Orvik::DataModel::GUIWidgets
{

// The track of the image sliders and linear meters: a bar filled up to a position 0..1, cut from two images
// of the drawer's size, the plain one (first catalog) where the bar is empty and the selected one (second
// catalog) where it is filled; reverse swaps the two. A horizontal bar fills from the left, a vertical one
// from the bottom. The fill range leaves out a margin at each end; the margin at the start shows filled once
// the position leaves 0, the one at the far end only at exactly 1. Both catalogs hold one slot per widget
// state, chosen by the image index; the skin builder fills them and calls UpdateSize. User-interface thread
// only.
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    CMultiBitmapLinearDrawer() = default;

    // The plain and the selected track images, for loading.
    Graphics::CDynamicImageCatalog& GetFirstCatalog() { return m_first; }
    Graphics::CDynamicImageCatalog& GetSecondCatalog() { return m_second; }

    // Each setter stores a different value and fires the redraw event with the whole drawer.
    void SetHorizontal(bool horizontal);
    void SetReverse(bool reverse);
    void SetImageIndex(int index);
    void SetPosition(float position);
    // Negative margins count as 0.
    void SetMarginBefore(int margin);
    void SetMarginAfter(int margin);

    bool IsHorizontal() const { return m_horizontal; }
    bool IsReverse() const { return m_reverse; }
    int GetImageIndex() const { return m_imageIndex; }
    float GetPosition() const { return m_position; }
    int GetMarginBefore() const { return m_marginBefore; }
    int GetMarginAfter() const { return m_marginAfter; }

    // The largest width and height over the images of both catalogs.
    void UpdateSize();

    // Paints the whole drawer whatever the area: at most four parts.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    // Tests the selected image on the filled side of the first image's split and the plain image on the
    // other, without regard to reverse or margins.
    bool HitTest(const Core::C2DPoint& point) override;
    // Whether the current slot of either catalog is transparent (an empty slot is).
    bool HasTransparency() override;

private:
    template <class T> void Store(T& field, T value);

    Graphics::CDynamicImageCatalog m_first{0};
    Graphics::CDynamicImageCatalog m_second{0};
    float m_position = 0.0f;
    int m_imageIndex = 0;
    bool m_reverse = false;
    bool m_horizontal = false;
    int m_marginBefore = 0;
    int m_marginAfter = 0;
};

} // namespace Orvik::DataModel::GUIWidgets
