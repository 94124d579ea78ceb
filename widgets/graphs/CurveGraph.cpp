/*
 * Draws a curve as a polyline or as bars by sampling it at evenly spaced places along one axis.
 * PrepareSampling fills a CSampling with the sample count, the pixel steps and the
 * place-to-position factor, worked out from the size, orientation, sample rate and x-axis steps.
 * Draw then picks one of four walks: integer or float coordinates, line or bars. Each walk
 * evaluates the curve through the viewer and maps the value across the other axis, with value 1 at
 * the top of a horizontal graph and at the right of a vertical one.
 */
#include "widgets/graphs/CurveGraph.h"

#include "core/geometry/2DFloatPoint.h"
#include "graphics/surfaces/DrawSurface.h"

#include <cmath>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DFloatPoint;
using Core::C2DPoint;

// What one drawing samples: how many samples, the step along each axis, and the factor from a sample's
// place along the sampled axis to its curve position.
struct CCurveGraphics::CSampling
{
    int32_t width = 0;
    int32_t height = 0;
    bool vertical = false;
    int32_t count = 0;
    // The pixel distance between samples along x and along y; Step uses only the one for the
    // sampled axis.
    float xStep = 0;
    float yStep = 0;
    // Set to 1 / (length - 1), which turns a pixel place 0..length-1 into a curve position 0..1;
    // it is 0 when the length is 1.
    float toPosition = 0;

    float Step() const { return vertical ? yStep : xStep; }
    // The curve position of sample k at place t; the first sample is at position 0 exactly.
    float PositionOf(int32_t k, float t) const { return k == 0 ? 0.0f : t * toPosition; }
};

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer) : m_viewer(viewer)
{
    // Size and zoom changes alter the extra pixels, so they fire that event, while content changes
    // only redraw.
    m_listeners.Listen(m_viewer.GetZoomChangedEvent(), m_extraPixelsChanged.GetTrigger());
    m_listeners.Listen(GetSizeChangedEvent(), m_extraPixelsChanged.GetTrigger());
    m_listeners.Listen(m_viewer.GetChangedEvent(), &m_redraw);
}

CCurveGraphics::~CCurveGraphics() = default;

void CCurveGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_color, color))
        FireRedraw();
}

void CCurveGraphics::SetPenStyle(int penStyle)
{
    if (StoreChanged(m_penStyle, penStyle))
        FireRedraw();
}

void CCurveGraphics::SetGraphStyle(int graphStyle)
{
    if (StoreChanged(m_graphStyle, graphStyle))
        FireRedraw();
}

void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    if (StoreChanged(m_antiAlias, antiAlias))
        FireRedraw();
}

void CCurveGraphics::SetSampleRate(float sampleRate)
{
    if (StoreChanged(m_sampleRate, sampleRate))
        FireRedraw();
}

bool CCurveGraphics::PrepareSampling(CSampling& s) const
{
    s.width = GetSize().width;
    s.height = GetSize().height;
    if (s.width < 1 || s.height < 1)
        return false;
    s.vertical = m_viewer.IsVertical();
    // A continuous axis reports -1 visible positions; any other value is its step count.
    const int32_t n = Core::FloatToInt(m_viewer.GetXConfig().GetVisiblePositions());
    if (n == -1)
    {
        const int32_t length = s.vertical ? s.height : s.width;
        // Example: 200 pixels at rate 2 give 400 samples half a pixel apart. Rate 0 gives step 0,
        // which the test below rejects.
        s.count = RoundToPixel(static_cast<float>(length) * m_sampleRate);
        s.xStep = s.yStep = m_sampleRate == 0.0f ? 0.0f : 1.0f / m_sampleRate;
    }
    else
    {
        if (n < 2)
            return false;
        s.count = n;
        // The steps put the first sample at 0 and the last at length - 1: width 101 with 5 steps
        // gives xStep 25 and samples at 0, 25, 50, 75 and 100.
        s.xStep = static_cast<float>(s.width - 1) / static_cast<float>(n - 1);
        s.yStep = static_cast<float>(s.height - 1) / static_cast<float>(n - 1);
    }
    // NaN steps fail these tests too.
    if (!(s.xStep > 0.0f) || s.count < 2 || !(s.yStep > 0.0f))
        return false;
    if (s.count > kMaxSamples)
    {
        // Fewer samples over the same stretch of the curve.
        const float spread = static_cast<float>(s.count - 1) / static_cast<float>(kMaxSamples - 1);
        s.xStep *= spread;
        s.yStep *= spread;
        s.count = kMaxSamples;
    }
    // A graph one pixel long has all its samples at position 0.
    const int32_t length = s.vertical ? s.height : s.width;
    s.toPosition = length > 1 ? 1.0f / static_cast<float>(length - 1) : 0.0f;
    return true;
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    CSampling sampling;
    if (!PrepareSampling(sampling))
        return;
    surface.SetTransparentBackground(true);
    surface.SetColor(m_color);
    surface.SetPenStyle(m_penStyle);
    const bool bars = m_graphStyle == kBars;
    if (m_antiAlias)
        bars ? DrawBarsF(surface, sampling) : DrawCurveF(surface, sampling);
    else
        bars ? DrawBars(surface, sampling) : DrawCurve(surface, sampling);
}

void CCurveGraphics::DrawCurve(Graphics::IDrawSurface& surface, const CSampling& s)
{
    const int32_t right = s.width - 1;
    const int32_t bottom = s.height - 1;
    std::vector<C2DPoint> points(static_cast<size_t>(s.count));
    float t = 0.0f;
    float last = 0.0f;
    for (int32_t k = 0; k < s.count; ++k)
    {
        // t is the pixel place along the sampled axis. A vertical graph runs from position 0 at
        // the top downward, with the value growing to the right.
        const float v = Evaluate(s.PositionOf(k, t));
        if (s.vertical)
            points[k] = C2DPoint(RoundToPixel(v * static_cast<float>(right)), RoundToPixel(t));
        else
            points[k] = C2DPoint(RoundToPixel(t), bottom - RoundToPixel(v * static_cast<float>(bottom)));
        last = t;
        t += s.Step();
    }
    surface.DrawPolyline(points.data(), s.count);
    const float end = Evaluate(1.0f);
    // The last sample can stop short of the far edge. Example: 200 pixels at rate 0.3 give 60
    // samples about 3.33 apart, the last near 196.7, which is below 199, so a closing segment
    // reaches position 1 at the edge.
    if (!s.vertical && last < static_cast<float>(right))
        surface.DrawLine(points.back(),
                         C2DPoint(right, bottom - RoundToPixel(end * static_cast<float>(bottom))));
    else if (s.vertical && last < static_cast<float>(bottom))
        surface.DrawLine(points.back(), C2DPoint(RoundToPixel(end * static_cast<float>(right)), bottom));
}

void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, const CSampling& s)
{
    const int32_t right = s.width - 1;
    const int32_t bottom = s.height - 1;
    const float d = m_viewer.GetYConfig().GetDefaultPosition(false);
    const auto bar = [&surface](const C2DPoint& from, const C2DPoint& to)
    {
        // A zero-length bar, whose value sits on the base, is drawn as a single point so it still
        // shows.
        if (from.x == to.x && from.y == to.y)
            surface.DrawPoint(from);
        else
            surface.DrawLine(from, to);
    };
    if (s.vertical)
    {
        // The base is the column of the y axis's default position; each bar runs from there to the
        // curve's value.
        const int32_t base = RoundToPixel(d * static_cast<float>(right));
        float t = 0.0f;
        for (int32_t k = 0; k < s.count; ++k, t += s.yStep)
        {
            const int32_t y = RoundToPixel(t);
            // Bars evaluate at the rounded pixel rather than at t, so each bar's value matches the
            // row it is drawn on.
            const float v = Evaluate(static_cast<float>(y) / static_cast<float>(bottom));
            bar(C2DPoint(base, y), C2DPoint(RoundToPixel(v * static_cast<float>(right)), y));
        }
        return;
    }
    const int32_t base = bottom - Core::FloatToInt(d * static_cast<float>(bottom));
    // The walk ends at the right edge; the sample limit only guards steps too small to advance.
    float t = 0.0f;
    for (int32_t k = 0; t < static_cast<float>(s.width) && k < kMaxSamples; ++k, t += s.xStep)
    {
        const int32_t x = RoundToPixel(t);
        const float v = Evaluate(static_cast<float>(x) / static_cast<float>(right));
        bar(C2DPoint(x, base), C2DPoint(x, bottom - RoundToPixel(v * static_cast<float>(bottom))));
    }
}

void CCurveGraphics::DrawCurveF(Graphics::IDrawSurface& surface, const CSampling& s)
{
    const float right = static_cast<float>(s.width - 1);
    const float bottom = static_cast<float>(s.height - 1);
    const float height = static_cast<float>(s.height);
    std::vector<C2DFloatPoint> points(static_cast<size_t>(s.count));
    float t = 0.0f;
    float last = 0.0f;
    for (int32_t k = 0; k < s.count; ++k)
    {
        const float v = Evaluate(s.PositionOf(k, t));
        if (s.vertical)
            points[k].Set(v * right, t);
        else
            points[k].Set(t, (height - v * bottom) - 1.0f);
        last = t;
        t += s.Step();
    }
    surface.DrawPolylineF(points.data(), s.count);
    const float end = Evaluate(1.0f);
    C2DFloatPoint closing;
    if (!s.vertical && last < right)
    {
        closing.Set(right, (height - end * bottom) - 1.0f);
        surface.DrawLineF(points.back(), closing);
    }
    else if (s.vertical && last < bottom)
    {
        closing.Set(end * right, bottom);
        surface.DrawLineF(points.back(), closing);
    }
}

void CCurveGraphics::DrawBarsF(Graphics::IDrawSurface& surface, const CSampling& s)
{
    const float right = static_cast<float>(s.width - 1);
    const float bottom = static_cast<float>(s.height - 1);
    const float height = static_cast<float>(s.height);
    const float d = m_viewer.GetYConfig().GetDefaultPosition(false);
    const float base = s.vertical ? d * right : bottom - d * bottom;
    float t = 0.0f;
    for (int32_t k = 0; k < s.count; ++k, t += s.Step())
    {
        const float v = Evaluate(s.PositionOf(k, t));
        C2DFloatPoint from;
        C2DFloatPoint to;
        const float value = s.vertical ? v * right : (height - v * bottom) - 1.0f;
        if (s.vertical)
        {
            from.Set(base, t);
            to.Set(value, t);
        }
        else
        {
            from.Set(t, base);
            to.Set(t, value);
        }
        // A bar shorter than one pixel draws only its end point.
        if (std::fabs(value - base) < 1.0f)
            surface.DrawPointF(to);
        else
            surface.DrawLineF(from, to);
    }
}

bool CCurveGraphics::HitTest(const Core::C2DPoint& point)
{
    const int32_t width = GetSize().width;
    const int32_t height = GetSize().height;
    if (width <= 1 || height <= 1)
        return false;
    const float bottom = static_cast<float>(height - 1);
    // Maps as on a horizontal graph whatever the orientation: x gives the position, and value 1
    // lies on row 0.
    const float v = Evaluate(static_cast<float>(point.x) / static_cast<float>(width - 1));
    const int32_t c = RoundToPixel((1.0f - v) * bottom);
    if (m_graphStyle != kBars)
        return c - 2 <= point.y && point.y < c + 2;
    const float d = m_viewer.GetYConfig().GetDefaultPosition(false);
    const int32_t b = RoundToPixel((1.0f - d) * bottom);
    // Above the base row b, a point hits from the curve row c down to b - 1; at or below b, it
    // hits down to c.
    return point.y < b ? point.y >= c : point.y <= c;
}

CGUICurveViewer::CGUICurveViewer(Controls::IConstCurveObject& curve) : m_viewer(curve), m_graphics(m_viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
