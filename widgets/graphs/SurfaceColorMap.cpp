/*
 * Renders a function of two variables as a colour map. Draw picks a sample count for each axis and
 * grows a 32-bit bitmap to hold both the samples and the widget's size. It maps each column's and
 * each row's position to an axis value once, evaluates the surface at every pair and turns the
 * result into a z position. That position picks a colour from an HSV gradient, and the sampled
 * corner is stretched over the widget. Zoom and size changes fire the extra-pixels event, while
 * changes of the viewer's data redraw. The low and high colours are held both in fields and in the
 * gradient.
 */
#include "widgets/graphs/SurfaceColorMap.h"

#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer) : m_viewer(viewer)
{
    // Zoom and size changes only trigger m_changed, for listeners that track extra pixels; data
    // changes below redraw.
    m_listeners.Listen(m_viewer.GetZoomChangedEvent(), m_changed.GetTrigger());
    m_listeners.Listen(GetSizeChangedEvent(), m_changed.GetTrigger());
    m_listeners.Listen(m_viewer.GetChangedEvent(), &m_redraw);
    // The gradient starts with the fields' default colours, keeping the two equal.
    m_gradient.SetHighColor(m_highColor);
    m_gradient.SetLowColor(m_lowColor);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer() = default;

void CGUISurfaceColorMapDrawer::SetLowColor(const Graphics::CRGBColor& color)
{
    // The field mirrors the gradient, so an equal colour means there is nothing to change; no
    // redraw is fired.
    if (color.Equals(m_lowColor))
        return;
    m_lowColor = color;
    m_gradient.SetLowColor(color);
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Graphics::CRGBColor& color)
{
    if (color.Equals(m_highColor))
        return;
    m_highColor = color;
    m_gradient.SetHighColor(color);
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float sampleRate)
{
    m_sampleRate = sampleRate;
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    m_antiAlias = antiAlias;
}

int32_t CGUISurfaceColorMapDrawer::SampleCount(const Controls::IParamViewerConfig& axis, int32_t length) const
{
    const float rate = std::isfinite(m_sampleRate) ? m_sampleRate : 1.0f;
    // Length 300 at rate 0.5 gives 150 samples; a negative rate gives a negative count, which Draw
    // treats as nothing to draw.
    int32_t count = Core::FloatToInt(static_cast<float>(length) * rate);
    const float visible = axis.GetVisiblePositions();
    // A stepped axis overrides the rate: 11 visible positions give 11 samples, whatever the
    // length.
    if (visible != -1.0f)
        count = RoundToPixel(visible);
    return std::min(count, kMaxSamples);
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const C2DSize size = GetSize();
    const int32_t nx = SampleCount(m_viewer.GetXConfig(), size.width);
    const int32_t ny = SampleCount(m_viewer.GetYConfig(), size.height);
    // The bitmap holds at least the widget's size, so it is not regrown as the sample counts
    // change; GrowBitmap's null result stops the drawing.
    uint32_t* pixels = GrowBitmap(m_bitmap, std::max(nx, size.width), std::max(ny, size.height));
    if (pixels == nullptr || nx < 1 || ny < 1)
        return;
    if (nx > 1 && ny > 1)
    {
        // The level at (x, y) is the z position of the surface's value at the x and y axes' values; each
        // column's and row's value is mapped once instead of once per sample.
        const float dx = 1.0f / static_cast<float>(nx - 1);
        const float dy = 1.0f / static_cast<float>(ny - 1);
        // These only grow, so repeated drawings reuse their storage.
        m_xValues.resize(static_cast<size_t>(std::max<int32_t>(nx, static_cast<int32_t>(m_xValues.size()))));
        m_yValues.resize(static_cast<size_t>(std::max<int32_t>(ny, static_cast<int32_t>(m_yValues.size()))));
        float x = 0.0f;
        for (int32_t j = 0; j < nx; ++j, x += dx)
            m_xValues[j] = m_viewer.GetXConfig().PositionToValue(x);
        float y = 0.0f;
        for (int32_t i = 0; i < ny; ++i, y += dy)
            m_yValues[i] = m_viewer.GetYConfig().PositionToValue(y);
        const Math::IBinaryFunction& function = m_viewer.GetSurface()->GetValue();
        const Controls::IParamViewerConfig& z = m_viewer.GetZConfig();
        // The stride is the bitmap's full width, which may exceed nx.
        const ptrdiff_t stride = m_bitmap.GetSize().width;
        Graphics::CRGBColor rgb;
        for (int32_t j = 0; j < nx; ++j)
        {
            // y = 0 fills the bottom row of the sampled area.
            uint32_t* pixel = pixels + (ny - 1) * stride + j;
            for (int32_t i = 0; i < ny; ++i, pixel -= stride)
            {
                // The z position picks the gradient colour, 0 giving the low colour and 1 the
                // high.
                const float level = z.ValueToPosition(function.Evaluate(m_xValues[j], m_yValues[i]), true);
                *pixel = GradientPixel(m_gradient, level, rgb);
            }
        }
    }
    // Only the nx by ny corner of the bitmap is stretched over the whole widget.
    surface.DrawBitmapStretched(m_bitmap, C2DRectangle(C2DPoint(0, 0), C2DSize(nx, ny)),
                                C2DRectangle(C2DPoint(0, 0), size));
}

// The viewer is built first, because the drawer keeps a reference to it.
CGUISurfaceColorMap::CGUISurfaceColorMap(Controls::IConstSurfaceObject& surface)
    : m_viewer(surface), m_drawer(m_viewer)
{
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
