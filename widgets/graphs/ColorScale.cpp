/*
 * Renders a colour-map legend. It fills a one-pixel-thick strip bitmap with one gradient colour
 * per sample along the axis and stretches that strip over the whole graphics. Each sample's
 * position goes through the axis to a value, and that value is normalised between the axis minimum
 * and maximum. The viewer widget owns the axis and connects these graphics.
 */
#include "widgets/graphs/ColorScale.h"

#include "graphics/surfaces/DrawSurface.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& config) : m_config(config)
{
    m_listeners.Listen(m_config.GetChangedEvent(), &m_redraw);
}

CColorScaleGraphics::~CColorScaleGraphics() = default;

void CColorScaleGraphics::SetLowColor(const Graphics::CRGBColor& color)
{
    m_gradient.SetLowColor(color);
    FireRedraw();
}

void CColorScaleGraphics::SetHighColor(const Graphics::CRGBColor& color)
{
    m_gradient.SetHighColor(color);
    FireRedraw();
}

void CColorScaleGraphics::SetOrientation(int orientation)
{
    if (StoreChanged(m_orientation, orientation))
        FireRedraw();
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const C2DSize size = GetSize();
    const C2DRectangle whole(C2DPoint(0, 0), size);
    surface.ClipToRectangle(whole);
    const bool vertical = m_orientation != 0;
    // A continuous axis takes one sample per pixel of length. A stepped axis uses its visible step
    // count instead, so five steps on a 200-pixel strip become five 40-pixel bands after
    // stretching.
    int32_t n = vertical ? size.height : size.width;
    const float visible = m_config.GetVisiblePositions();
    if (visible != -1.0f)
        n = RoundToPixel(visible);
    // One step (or none) has no range to show.
    if (n <= 1)
        return;
    n = std::min(n, kMaxColors);
    const int32_t length = std::max(n, vertical ? size.height : size.width);
    uint32_t* pixels = vertical ? GrowBitmap(m_strip, 1, length) : GrowBitmap(m_strip, length, 1);
    if (pixels == nullptr)
        return;
    // The stride comes from the bitmap's real width, which may be more than 1 for a vertical
    // strip, so vertical samples step by whole rows.
    const int32_t stride = m_strip.GetSize().width;
    const Objects::IConstParamInfo& info = *m_config.GetParamInfo();
    const float min = info.GetMin();
    const float max = info.GetMax();
    // Example: n = 5 gives step 0.25 and positions 0, 0.25, 0.5, 0.75 and 1, each turned into a
    // value and normalised before a gradient colour is picked.
    const float step = 1.0f / static_cast<float>(n - 1);
    Graphics::CRGBColor rgb;
    // Horizontal strips run from position 0 at the left; vertical ones from position 1 at the top.
    float p = vertical ? 1.0f : 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float t = Math::FunctionsLibrary::Normalize(m_config.PositionToValue(p), min, max);
        pixels[vertical ? i * stride : i] = GradientPixel(m_gradient, t, rgb);
        p = vertical ? p - step : p + step;
    }
    const C2DRectangle source(C2DPoint(0, 0), vertical ? C2DSize(1, n) : C2DSize(n, 1));
    surface.DrawBitmapStretched(m_strip, source, whole);
}

CGUIColorScaleViewer::CGUIColorScaleViewer(Objects::IConstParamInfo& info)
    : m_config(info), m_graphics(m_config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
