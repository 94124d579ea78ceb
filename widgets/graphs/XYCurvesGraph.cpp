/*
 * Plots a parametric curve taken from two curve viewers. Draw samples t evenly from 0 to 1 a
 * capped number of times and scales the x value by width - 1. It scales the y value by height - 1,
 * counting upwards. With anti-aliasing it draws with float coordinates, and otherwise with rounded
 * pixels; the result is a polyline or separate points. Colour and pen are set inside a saved
 * surface state. Zoom and size changes fire the extra-pixels event, curve changes redraw, and
 * CXYCurvesViewer owns both viewers and the graphics.
 */
#include "widgets/graphs/XYCurvesGraph.h"

#include "core/geometry/2DFloatPoint.h"
#include "graphics/surfaces/DrawSurface.h"

#include <algorithm>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer)
    : m_xViewer(xViewer), m_yViewer(yViewer)
{
    // Zoom and size changes only trigger m_changed; data changes in either curve redraw.
    m_listeners.Listen(m_xViewer.GetZoomChangedEvent(), m_changed.GetTrigger());
    m_listeners.Listen(m_yViewer.GetZoomChangedEvent(), m_changed.GetTrigger());
    m_listeners.Listen(GetSizeChangedEvent(), m_changed.GetTrigger());
    m_listeners.Listen(m_xViewer.GetChangedEvent(), &m_redraw);
    m_listeners.Listen(m_yViewer.GetChangedEvent(), &m_redraw);
}

CXYCurvesGraphics::~CXYCurvesGraphics() = default;

void CXYCurvesGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_color, color))
        FireRedraw();
}

void CXYCurvesGraphics::SetPenStyle(int penStyle)
{
    if (StoreChanged(m_penStyle, penStyle))
        FireRedraw();
}

void CXYCurvesGraphics::SetGraphStyle(int graphStyle)
{
    if (StoreChanged(m_graphStyle, graphStyle))
        FireRedraw();
}

void CXYCurvesGraphics::SetAntiAlias(bool antiAlias)
{
    if (StoreChanged(m_antiAlias, antiAlias))
        FireRedraw();
}

void CXYCurvesGraphics::SetPositionsCount(int count)
{
    if (StoreChanged(m_positionsCount, count))
        FireRedraw();
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    // At least two samples are needed; one would make the step divide by zero.
    if (m_positionsCount <= 1)
        return;
    // Saving the state keeps this colour and pen from reaching whatever draws afterwards.
    surface.SaveState();
    surface.SetTransparentBackground(true);
    surface.SetColor(m_color);
    surface.SetPenStyle(m_penStyle);
    // The samples always span t = 0 to 1, however many the count asks for.
    const int count = std::min(m_positionsCount, kMaxSamples);
    // Count 5 gives a step of 0.25: t is 0, 0.25, 0.5, 0.75 and 1.
    const float step = 1.0f / static_cast<float>(count - 1);
    const int32_t height = GetSize().height;
    const float right = static_cast<float>(GetSize().width - 1);
    const float bottom = static_cast<float>(height - 1);
    // Every style other than kCurve draws dots.
    const bool line = m_graphStyle == kCurve;
    float t = 0.0f;
    if (m_antiAlias)
    {
        std::vector<Core::C2DFloatPoint> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i, t += step)
        {
            const float ax = m_xViewer.EvaluateAtPosition(false, t);
            const float ay = m_yViewer.EvaluateAtPosition(false, t);
            // Height 101 (bottom 100): ay 0 lands on row 100, ay 1 on row 0 and ay 0.5 on row 50.
            points[i].Set(ax * right, static_cast<float>(height) - ay * bottom - 1.0f);
        }
        line ? surface.DrawPolylineF(points.data(), count) : surface.DrawPointsF(points.data(), count);
    }
    else
    {
        std::vector<Core::C2DPoint> points(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i, t += step)
        {
            const float ax = m_xViewer.EvaluateAtPosition(false, t);
            const float ay = m_yViewer.EvaluateAtPosition(false, t);
            // The same flip as the float case, with both products rounded to whole pixels first.
            points[i] = Core::C2DPoint(RoundToPixel(ax * right), (height - 1) - RoundToPixel(ay * bottom));
        }
        line ? surface.DrawPolyline(points.data(), count) : surface.DrawPoints(points.data(), count);
    }
    // Undoes the colour, pen and background settings above.
    surface.RestoreState();
}

CXYCurvesViewer::CXYCurvesViewer(Controls::IConstCurveObject& xCurve, Controls::IConstCurveObject& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve), m_graphics(m_xViewer, m_yViewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
