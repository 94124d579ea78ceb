/*
 * Draws the surface as a grid of quads in one immediate-mode pass, each vertex coloured by its
 * level through the HSV gradient. Only one column of levels and colours is kept. The first column
 * is filled at the minimum x. Each step to the next x then evaluates the new column from the
 * bottom up, reusing each new sample as the lower corner of the next quad, so every grid point is
 * evaluated once. The colour and style setters repaint only when StoreChanged reports a change.
 */
#include "widgets/graphs3d/3DColorSurface.h"

#include "platform/gl/OpenGL.h"
#include "widgets/graphs3d/3DAxisSamples.h"

#include <algorithm>
#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{

C3DColorSurface::C3DColorSurface(Controls::IConstSurfaceObject& surface) : m_viewer(surface)
{
    // The gradient is seeded with the default colours, so a draw before any setter still has both
    // ends.
    m_gradient.SetLowColor(m_lowColor);
    m_gradient.SetHighColor(m_highColor);
    // Every change event of the viewer runs the child-changed command, as the setters do through
    // OnChildChanged.
    m_listeners.Listen(m_viewer.GetChangedEvent(), &m_childChangedCommand);
}

C3DColorSurface::~C3DColorSurface() = default;

void C3DColorSurface::SetLowColor(const Graphics::CRGBColor& color)
{
    if (!StoreChanged(m_lowColor, color))
        return;
    m_gradient.SetLowColor(color);
    OnChildChanged();
}

void C3DColorSurface::SetHighColor(const Graphics::CRGBColor& color)
{
    if (!StoreChanged(m_highColor, color))
        return;
    m_gradient.SetHighColor(color);
    OnChildChanged();
}

void C3DColorSurface::SetDrawStyle(E3DDrawStyle style)
{
    if (StoreChanged(m_drawStyle, style))
        OnChildChanged();
}

float C3DColorSurface::Level(float x, float y, CColor& color) const
{
    const float level = m_viewer.LevelAt(false, x, y);
    // A level that is no number takes the low colour.
    const float index = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    m_gradient.GetColorF(index, color.data());
    return level;
}

void C3DColorSurface::DrawObject()
{
    const Controls::IParamViewerConfig& xAxis = m_viewer.GetXConfig();
    const Controls::IParamViewerConfig& yAxis = m_viewer.GetYConfig();
    const C3DAxisSamples xs(xAxis, 128);
    const C3DAxisSamples ys(yAxis, 128);
    // Fewer than two samples on either axis leaves no quad to draw.
    if (xs.count <= 1 || ys.count <= 1)
        return;
    switch (m_drawStyle)
    {
    case k3DDrawPoints:
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        break;
    case k3DDrawWireframe:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    default:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    }
    const float opacity = GetOpacity();
    const auto vertex = [opacity](double x, double y, float level, const CColor& color)
    {
        glColor4f(color[0], color[1], color[2], opacity);
        glVertex3f(static_cast<float>(x), static_cast<float>(y), level);
    };

    glBegin(GL_QUADS);
    // The buffers hold one entry per y sample; as members, their capacity carries over between
    // draws.
    m_levels.resize(static_cast<size_t>(ys.count));
    m_colors.resize(static_cast<size_t>(ys.count));
    const double x0 = xAxis.GetMinPosition(false);
    const double y0 = yAxis.GetMinPosition(false);
    double y = y0;
    for (int32_t j = 0; j < ys.count; ++j, y += ys.step)
        m_levels[j] = Level(static_cast<float>(x0), static_cast<float>(y), m_colors[j]);

    double x = x0;
    for (int32_t i = 0; i < xs.count - 1; ++i, x += xs.step)
    {
        const double next = x + xs.step;
        // The sample j of the column at x and of the new column at next, walking up the column.
        float oldLevel = m_levels[0];
        CColor oldColor = m_colors[0];
        // Slot 0 is overwritten with the new column's bottom sample right after its old value is
        // copied out. Each later slot j+1 is replaced inside the loop only after its old value is
        // read. So the vector holds the old column above the current row and the new column at and
        // below it.
        m_levels[0] = Level(static_cast<float>(next), static_cast<float>(y0), m_colors[0]);
        float newLevel = m_levels[0];
        CColor newColor = m_colors[0];
        y = y0;
        for (int32_t j = 0; j < ys.count - 1; ++j, y += ys.step)
        {
            const double above = y + ys.step;
            const float oldAbove = m_levels[j + 1];
            const CColor oldAboveColor = m_colors[j + 1];
            CColor newAboveColor;
            const float newAbove = Level(static_cast<float>(next), static_cast<float>(above), newAboveColor);
            // The corners go round the cell in order: (x, y), (next, y), (next, above), (x,
            // above).
            vertex(x, y, oldLevel, oldColor);
            vertex(next, y, newLevel, newColor);
            vertex(next, above, newAbove, newAboveColor);
            vertex(x, above, oldAbove, oldAboveColor);
            m_levels[j + 1] = newAbove;
            m_colors[j + 1] = newAboveColor;
            oldLevel = oldAbove;
            oldColor = oldAboveColor;
            newLevel = newAbove;
            newColor = newAboveColor;
        }
    }
    glEnd();
}

} // namespace Orvik::DataModel::GUIWidgets
