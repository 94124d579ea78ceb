/*
 * Samples two curves at n evenly spaced positions along each curve's own x axis, stores the
 * points, then draws them twice. First comes the polyline, as pairs of GL_LINES vertices. Then
 * comes a band of quads at half opacity, joining each segment to the line parallel to z through
 * the two curves' y-axis defaults.
 */
#include "widgets/graphs3d/3DXYZCurves.h"

#include "platform/gl/OpenGL.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

C3DXYZCurves::C3DXYZCurves(Controls::IConstCurveObject& xCurve, Controls::IConstCurveObject& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve)
{
    m_listeners.Listen(m_xViewer.GetChangedEvent(), &m_childChangedCommand);
    m_listeners.Listen(m_yViewer.GetChangedEvent(), &m_childChangedCommand);
}

C3DXYZCurves::~C3DXYZCurves() = default;

void C3DXYZCurves::SetColor(const Graphics::CRGBColor& color)
{
    if (StoreChanged(m_color, color))
        OnChildChanged();
}

void C3DXYZCurves::SetPositionsCount(int32_t count)
{
    if (StoreChanged(m_positionsCount, count))
        OnChildChanged();
}

void C3DXYZCurves::DrawObject()
{
    // The positions count is capped at kMaxSamples; a count of 0 or 1 gives no segment and draws
    // nothing.
    const int32_t n = std::min(m_positionsCount, kMaxSamples);
    if (n <= 1)
        return;
    const Controls::IParamViewerConfig& xAxis = m_xViewer.GetXConfig();
    const Controls::IParamViewerConfig& yAxis = m_yViewer.GetXConfig();
    const float steps = static_cast<float>(n - 1);
    // Each curve's x axis is split into n - 1 equal steps, so sample k lies at about min + k steps
    // on both axes. Example: n 3 over 0..1 samples 0, 0.5 and 1.
    const float dx = (xAxis.GetMaxPosition(false) - xAxis.GetMinPosition(false)) / steps;
    const float dy = (yAxis.GetMaxPosition(false) - yAxis.GetMinPosition(false)) / steps;
    m_samples.resize(static_cast<size_t>(n));
    float p = xAxis.GetMinPosition(false);
    float q = yAxis.GetMinPosition(false);
    for (auto& sample : m_samples)
    {
        // z is the mean of the two running positions, which coincide when both x axes span the
        // same range.
        sample = {m_xViewer.EvaluateAtPosition(false, p), m_yViewer.EvaluateAtPosition(false, q),
                  (p + q) / 2};
        p += dx;
        q += dy;
    }

    const float r = m_color.r / 255.0f;
    const float g = m_color.g / 255.0f;
    const float b = m_color.b / 255.0f;
    glBegin(GL_LINES);
    glColor4f(r, g, b, GetOpacity());
    for (int32_t k = 0; k + 1 < n; ++k)
    {
        glVertex3fv(m_samples[k].data());
        glVertex3fv(m_samples[k + 1].data());
    }
    glEnd();

    // The band: one quad between each pair of consecutive samples and the line through the defaults.
    const float xd = m_xViewer.GetYConfig().GetDefaultPosition(false);
    const float yd = m_yViewer.GetYConfig().GetDefaultPosition(false);
    glBegin(GL_QUADS);
    glColor4f(r, g, b, GetOpacity() * 0.5f);
    for (int32_t k = 0; k + 1 < n; ++k)
    {
        glVertex3f(xd, yd, m_samples[k][2]);
        glVertex3fv(m_samples[k].data());
        glVertex3fv(m_samples[k + 1].data());
        glVertex3f(xd, yd, m_samples[k + 1][2]);
    }
    glEnd();
}

} // namespace Orvik::DataModel::GUIWidgets
