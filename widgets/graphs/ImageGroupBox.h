#pragma once

#include "graphics/drawers/ImageGraphics.h"
#include "gui/lightwidgets/LightWidget.h"

#include <array>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// A frame of any size drawn from nine images: four corners as they are, four edges and a centre tiled
// between them. The parts are placed from the box's size and their images' sizes on every SetSize, so after
// new images the owner sets the size again (the current one will do). Each part paints only inside its own
// rectangle: tiles start at the part's top-left corner, and corners are cut where the box is smaller than
// two corners together. User-interface thread only.
class CImageGroupBoxGraphics : public virtual Graphics::C2DGraphicsBase
{
public:
    enum EPart
    {
        kTopLeft = 0,
        kTopRight = 1,
        kBottomLeft = 2,
        kBottomRight = 3,
        kTop = 4,
        kLeft = 5,
        kRight = 6,
        kBottom = 7,
        kCenter = 8,
        kPartCount = 9
    };

    // Corners drawn as they are, edges and centre tiled.
    CImageGroupBoxGraphics();
    ~CImageGroupBoxGraphics() override;

    // The image of one part (0 to 8; others are ignored), then a redraw of the whole box; the part takes its
    // own shares. The parts move only on the next SetSize.
    void SetImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap);
    void SetAlphaImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap,
                       uint8_t alpha);

    // Stores a different size (negative dimensions as 0) and notifies; then places the nine parts, also when
    // the size did not change.
    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    // Whether a part hits the point: inside its rectangle, tested at the point relative to the part.
    bool HitTest(const Core::C2DPoint& point) override;
    // Whether a part with an image is transparent, or the parts with images leave gaps.
    bool HasTransparency() override;
    // True when no part has an image, false for the centre alone, else true when a row or column of the
    // 3 x 3 frame mixes parts with and without images.
    bool HasGaps() const;

    // Where a part lies in the box, for the owner and tests.
    Core::C2DRectangle GetPartRectangle(int part) const;
    Graphics::CImageGraphics& GetPart(int part) { return m_parts[part]; }

private:
    static bool IsValidPart(int part) { return part >= 0 && part < kPartCount; }
    bool IsEmptyPart(int part) const;
    void PlaceParts();

    std::array<Graphics::CImageGraphics, kPartCount> m_parts;
    std::array<Core::C2DPoint, kPartCount> m_positions;
    std::array<Core::C2DSize, kPartCount> m_sizes;
};

// The skin's group box: a light widget showing the nine-part frame, insensitive to the mouse. It owns its
// graphics, which the skin builder configures directly.
class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    CImageGroupBoxGraphics& GetGroupBoxGraphics() { return m_graphics; }

private:
    CImageGroupBoxGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
