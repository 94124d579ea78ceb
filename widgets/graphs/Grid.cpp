/*
 * Draws the scale lines of two axis configurations. For each axis with more than one visible
 * position, a CAxisWalk turns positions into pixels, and Walk steps outward from the default
 * position in both directions. Each step line is drawn with the subdivisions on its origin side,
 * and the origin lines go on top. Axis changes request a redraw, while size and zoom changes fire
 * the extra-pixels event.
 */
#include "widgets/graphs/Grid.h"

#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <functional>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DPoint;

// One axis's lines: steps of 1 / (n - 1) in position from the default position d, mapped over the length
// in pixels (from the bottom for the y axis), and the distances of the subdivision lines from a step line.
struct CGridGraphics::CAxisWalk
{
    // Example: n = 5 and size 101 give step 0.25 and span 100. A negative subdivision count draws
    // none. Draw builds a walk only for n above 1, since n = 1 would divide by zero.
    CAxisWalk(float n, int32_t size, bool flip, float defaultPosition, int subdivisions)
        : step(1.0f / (n - 1.0f)), span(static_cast<float>(size - 1)), d(defaultPosition), length(size),
          flipped(flip), count(std::clamp(subdivisions, 0, kMaxSubdivisions))
    {
    }
    // The pixel of a position; flipped axes count from the bottom.
    int32_t Pixel(float position) const
    {
        // Position 0.25 of span 100 gives pixel 25; flipped over length 101 it becomes 100 - 25 =
        // 75, so position 0 is the bottom row.
        const int32_t pixel = RoundToPixel(position * span);
        return flipped ? (length - 1) - pixel : pixel;
    }
    // The distance of subdivision i (1 .. count) from its step line.
    int32_t Subdivision(int i) const
    {
        // With step 0.25, span 100 and three subdivisions, i = 1, 2, 3 give 6.25, 12.5 and 18.75,
        // rounded to 6, 13 and 19 pixels.
        return RoundToPixel((static_cast<float>(i) * step / static_cast<float>(count + 1)) * span);
    }

    float step;
    float span;
    float d;
    int32_t length;
    bool flipped;
    int count;
};

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig)
    : m_x(xConfig), m_y(yConfig)
{
    // Axis changes redraw, while size and zoom changes only fire the extra-pixels event; five
    // registrations fit the listener set's eight.
    m_listeners.Listen(m_x.GetChangedEvent(), &m_redraw);
    m_listeners.Listen(m_y.GetChangedEvent(), &m_redraw);
    m_listeners.Listen(GetSizeChangedEvent(), m_extraPixelsChanged.GetTrigger());
    m_listeners.Listen(m_x.GetZoomChangedEvent(), m_extraPixelsChanged.GetTrigger());
    m_listeners.Listen(m_y.GetZoomChangedEvent(), m_extraPixelsChanged.GetTrigger());
}

CGridGraphics::~CGridGraphics() = default;

void CGridGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_line.color, color))
        FireRedraw();
}

void CGridGraphics::SetOriginColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_origin.color, color))
        FireRedraw();
}

void CGridGraphics::SetSubdivColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_subdiv.color, color))
        FireRedraw();
}

void CGridGraphics::SetPenStyle(int penStyle)
{
    if (StoreChanged(m_line.style, penStyle))
        FireRedraw();
}

void CGridGraphics::SetOriginPenStyle(int penStyle)
{
    if (StoreChanged(m_origin.style, penStyle))
        FireRedraw();
}

void CGridGraphics::SetSubdivPenStyle(int penStyle)
{
    if (StoreChanged(m_subdiv.style, penStyle))
        FireRedraw();
}

void CGridGraphics::SetXSubdivCount(int count)
{
    if (StoreChanged(m_xSubdivCount, count))
        FireRedraw();
}

void CGridGraphics::SetYSubdivCount(int count)
{
    if (StoreChanged(m_ySubdivCount, count))
        FireRedraw();
}

void CGridGraphics::SetXAxisVisible(bool visible)
{
    if (StoreChanged(m_xVisible, visible))
        FireRedraw();
}

void CGridGraphics::SetYAxisVisible(bool visible)
{
    if (StoreChanged(m_yVisible, visible))
        FireRedraw();
}

void CGridGraphics::Use(Graphics::IDrawSurface& surface, const CPen& pen)
{
    surface.SetColor(pen.color);
    surface.SetPenStyle(pen.style);
}

void CGridGraphics::Walk(Graphics::IDrawSurface& surface, const CAxisWalk& walk, float direction,
                         const std::function<void(int32_t)>& line) const
{
    // The pixel direction of the walk; lines further from the origin lie that way.
    const int32_t outward = (walk.flipped ? -direction : direction) > 0.0f ? 1 : -1;
    // For the x axis, direction +1 gives outward +1 with the width as bound; for the flipped y
    // axis, direction +1 runs upward, so outward is -1 and pixel 0 is the bound.
    const auto inside = [&](int32_t pixel) { return outward > 0 ? pixel < walk.length : pixel >= 0; };
    // The walk starts one step from the default position; Draw draws the origin line itself.
    float p = walk.d + direction * walk.step;
    int32_t pixel = walk.Pixel(p);
    // Example: default 0.4, step 0.25, span 100, direction +1 draws lines at 65 and 90 and stops
    // at 115; kMaxSteps bounds the loop however small the step.
    for (int32_t k = 0; inside(pixel) && k < kMaxSteps; ++k)
    {
        Use(surface, m_subdiv);
        for (int i = 1; i <= walk.count; ++i)
            line(pixel - outward * walk.Subdivision(i));
        Use(surface, m_line);
        line(pixel);
        p += direction * walk.step;
        pixel = walk.Pixel(p);
    }
    // The subdivisions of the interval that the edge cuts.
    Use(surface, m_subdiv);
    // Continuing the example, three subdivisions before 115 fall at 109, 102 and 96, and only 96
    // lies inside the width of 101.
    for (int i = 1; i <= walk.count; ++i)
    {
        if (inside(pixel - outward * walk.Subdivision(i)))
            line(pixel - outward * walk.Subdivision(i));
    }
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const int32_t width = GetSize().width;
    const int32_t height = GetSize().height;
    if (width < 1 || height < 1)
        return;
    // Saved so that the pens and transparent background set here do not outlast the draw.
    surface.SaveState();
    surface.SetTransparentBackground(true);
    const auto vertical = [&](int32_t x) { surface.DrawLine(C2DPoint(x, 0), C2DPoint(x, height)); };
    const auto horizontal = [&](int32_t y) { surface.DrawLine(C2DPoint(0, y), C2DPoint(width, y)); };

    const float nx = VisiblePositions(m_x, width);
    const float dx = m_x.GetDefaultPosition(false);
    if (nx > 1.0f && m_xVisible)
    {
        const CAxisWalk walk(nx, width, false, dx, m_xSubdivCount);
        Walk(surface, walk, 1.0f, vertical);
        Walk(surface, walk, -1.0f, vertical);
    }
    const float ny = VisiblePositions(m_y, height);
    if (ny > 1.0f && m_yVisible)
    {
        const CAxisWalk walk(ny, height, true, m_y.GetDefaultPosition(false), m_ySubdivCount);
        // The horizontal origin uses the flipped pixel, so default position 0 over height 101
        // lands on row 100.
        Use(surface, m_origin);
        horizontal(walk.Pixel(walk.d));
        Walk(surface, walk, 1.0f, horizontal);
        Walk(surface, walk, -1.0f, horizontal);
    }
    // The vertical origin line goes over everything; an x axis of one position still has it.
    if (nx > 0.0f && m_xVisible)
    {
        Use(surface, m_origin);
        // The vertical origin is not flipped: default 0.5 over width 101 gives pixel 50.
        vertical(RoundToPixel(static_cast<float>(width - 1) * dx));
    }
    surface.RestoreState();
}

float CGridGraphics::VisiblePositions(const Controls::IParamViewerConfig& axis, int32_t length)
{
    const float n = axis.GetVisiblePositions();
    // A continuous axis reports -1 and then counts one position per pixel: width 101 gives step
    // 0.01 and a line on every column.
    return n == -1.0f ? static_cast<float>(length) : n;
}

// m_grid is declared after both configurations, so they exist when it registers on their events.
CGUIGrid::CGUIGrid(Objects::IConstParamInfo& xInfo, Objects::IConstParamInfo& yInfo)
    : m_xConfig(xInfo), m_yConfig(yInfo), m_grid(m_xConfig, m_yConfig)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectGraphics();
}

// m_viewer is declared before m_grid, so the viewer's axes exist when the grid registers on them.
CGUICurveGridViewer::CGUICurveGridViewer(Controls::IConstCurveObject& curve)
    : m_viewer(curve), m_grid(m_viewer.GetXConfig(), m_viewer.GetYConfig())
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
