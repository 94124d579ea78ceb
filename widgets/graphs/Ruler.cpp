/*
 * Draws the value labels of one axis of a graph. Each drawing reads the axis's count of visible
 * positions and its default position, and draws the default's label first. It then walks outward
 * in steps of 1 / (n - 1), first upwards and then downwards. A label is made by setting a private
 * parameter's value; the text viewer formats it and the auto-sized text drawer measures it. Every
 * label moves the surface by its offset from the previous one, so the moves add up across the
 * whole drawing. CGUIRuler owns the axis configuration and the graphics and connects them to a
 * light widget.
 */
#include "widgets/graphs/Ruler.h"

#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DPoint;

// What one drawing places labels by: the size, the step in position, the axis's length in pixels between
// the margins and the default position.
struct CGUIRulerGraphics::CLayout
{
    int32_t width = 0;
    int32_t height = 0;
    float step = 0;
    float length = 0;
    // A position like step, so PlaceOf multiplies it by length.
    float d = 0;
    int32_t maxLabels = 0;
};

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config) : m_config(config)
{
    // Any change of the axis configuration runs m_redraw, which fires a redraw.
    m_listeners.Listen(m_config.GetChangedEvent(), &m_redraw);
    // Transparent, so a label paints only its text over whatever lies below.
    m_labelDrawer.SetTransparent(true);
    // Auto-sizing keeps GetSize equal to the current text, which PlaceOf and FitHeightToText read.
    m_labelDrawer.SetAutoSizeBoth(true);
}

CGUIRulerGraphics::~CGUIRulerGraphics() = default;

void CGUIRulerGraphics::SetOrientation(int orientation)
{
    if (StoreChanged(m_orientation, orientation))
        FireRedraw();
}

void CGUIRulerGraphics::SetMargin(int margin)
{
    if (StoreChanged(m_margin, margin))
        FireRedraw();
}

void CGUIRulerGraphics::SetCentered(bool centered)
{
    if (StoreChanged(m_centered, centered))
        FireRedraw();
}

void CGUIRulerGraphics::SetFont(Graphics::IFont& font)
{
    // A font is never compared with the current one, so every call redraws.
    m_labelDrawer.SetFont(font);
    FireRedraw();
}

void CGUIRulerGraphics::SetColor(const Graphics::CRGBColor& color)
{
    // The drawer's own colour is the stored state, so setting the same colour again fires no
    // redraw.
    if (color.Equals(m_labelDrawer.GetTextColor()))
        return;
    m_labelDrawer.SetTextColor(color);
    FireRedraw();
}

void CGUIRulerGraphics::FitHeightToText()
{
    // The label drawer sizes itself to every new text and font, so its height is current.
    const int32_t height = m_labelDrawer.GetSize().height;
    if (height != 0)
        SetSize(Core::C2DSize(GetSize().width, height));
}

void CGUIRulerGraphics::ShowLabel(float position)
{
    m_label.SetValue(m_config.PositionToValue(position));
}

C2DPoint CGUIRulerGraphics::PlaceOf(const CLayout& layout, float position) const
{
    // Horizontal, width 201, margin 0: length is 200, so position 0.5 gives along 100, and a
    // centred label 30 wide starts at x 85. Vertical: labels end at the right edge and y counts up
    // from height - margin.
    const int32_t along = RoundToPixel(position * layout.length);
    const Core::C2DSize label = m_labelDrawer.GetSize();
    if (IsVertical())
        return C2DPoint((layout.width - 1) - label.width, (layout.height - m_margin) - along);
    return C2DPoint(along + m_margin - (m_centered ? label.width / 2 : 0), 0);
}

void CGUIRulerGraphics::DrawLabels(Graphics::IDrawSurface& surface, const CLayout& layout, float direction,
                                   C2DPoint& origin)
{
    const float half = layout.step / 2.0f;
    float p = layout.d + direction * layout.step;
    // Half a step of slack keeps the last label at 1 or 0 despite float drift. For n 5 (step 0.25)
    // and d 0.5, the forward walk draws 0.75 and 1.0 and stops at 1.25; the backward walk draws
    // 0.25 and 0.0.
    for (int32_t k = 0; (direction > 0 ? p <= 1.0f + half : p >= -half) && k < layout.maxLabels; ++k)
    {
        ShowLabel(p);
        const C2DPoint place = PlaceOf(layout, p);
        // Surface moves add up, so each label moves by its offset from the previous one; origin
        // then records where the surface now stands.
        surface.Translate(C2DPoint(place.x - origin.x, place.y - origin.y));
        origin = place;
        m_labelDrawer.Draw(surface, nullptr);
        p += direction * layout.step;
    }
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    surface.SetTransparentBackground(true);
    CLayout layout;
    layout.width = GetSize().width;
    layout.height = GetSize().height;
    float n = m_config.GetVisiblePositions();
    // An axis without steps gets one step per pixel of the width, whatever the orientation.
    if (n == -1.0f)
        n = static_cast<float>(layout.width);
    // This also rejects NaN and counts of 1 or less, which would make the step divide by zero.
    if (!(n > 1.0f))
        return;
    m_label.CopyFrom(*m_config.GetParamInfo());
    // For n 5 the step is 0.25, giving positions 0, 0.25, 0.5, 0.75 and 1.
    layout.step = 1.0f / (n - 1.0f);
    // Width 201, margin 10: 201 - 1 - 20 = 180 pixels between the margins.
    layout.length = static_cast<float>((IsVertical() ? layout.height : layout.width) - 1 - 2 * m_margin);
    layout.d = m_config.GetDefaultPosition(false);
    // No more labels than steps in one direction, however small the step.
    layout.maxLabels = std::min(Core::FloatToInt(n) + 1, kMaxLabels);

    // The first label, at the default; the description may have changed while the value did not.
    ShowLabel(layout.d);
    m_labelViewer.Update();
    if (IsVertical() && m_centered)
        surface.Translate(C2DPoint(0, -(m_labelDrawer.GetSize().height / 2)));
    C2DPoint origin = PlaceOf(layout, layout.d);
    surface.Translate(origin);
    m_labelDrawer.Draw(surface, nullptr);

    // origin carries over, so the downward walk moves relative to the last upward label.
    DrawLabels(surface, layout, 1.0f, origin);
    DrawLabels(surface, layout, -1.0f, origin);
}

// m_config is built before m_graphics, which keeps a reference to it.
CGUIRuler::CGUIRuler(Objects::IConstParamInfo& info) : m_config(info), m_graphics(m_config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    // Disconnects before the members, including the graphics, are destroyed.
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
