/*
 * Draws light-grey grid lines for three axes in one GL_LINES batch. Each axis's samples give the
 * line spacing: 11 samples for a continuous axis, so ten intervals. CGridAxis walks from the
 * default position outward both ways. For each position of one axis, two segments are emitted, one
 * on each of the two planes through the other axes' defaults that contain that axis.
 */
#include "widgets/graphs3d/3DGrid.h"

#include "platform/gl/OpenGL.h"
#include "widgets/graphs3d/3DAxisSamples.h"

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// An axis's lines: from min to max position, through the default, step apart.
struct CGridAxis
{
    CGridAxis(const Controls::IParamViewerConfig& config, const C3DAxisSamples& samples)
        : min(config.GetMinPosition(false)), max(config.GetMaxPosition(false)),
          origin(config.GetDefaultPosition(false)), step(samples.step)
    {
    }

    // Calls line(position) from the default up to the maximum, then below the default down to the minimum.
    // A default far outside a zoomed range would give lines without end: at most the samples' bound each
    // way.
    template <class Line> void ForEachLine(Line line) const
    {
        int32_t drawn = 0;
        // The quarter-step slack still draws a line that lands just past max through rounding.
        // Example: min 0, max 1, default 0, step 0.1 give lines at 0 up to 1, eleven in all, and
        // none below, since -0.1 is not above -0.025.
        for (double p = origin; p < max + step / 4 && drawn < C3DAxisSamples::kMaxCount; p += step, ++drawn)
            line(static_cast<float>(p));
        drawn = 0;
        // Starts one step below the default, so the default's line is not drawn twice.
        for (double p = origin - step; p > min - step / 4 && drawn < C3DAxisSamples::kMaxCount;
             p -= step, ++drawn)
            line(static_cast<float>(p));
    }

    double min;
    double max;
    double origin;
    double step;
};

void Line(float x0, float y0, float z0, float x1, float y1, float z1)
{
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
}

} // namespace

C3DGrid::C3DGrid(Objects::IConstParamInfo& x, Objects::IConstParamInfo& y, Objects::IConstParamInfo& z)
    : m_x(x), m_y(y), m_z(z)
{
    // A change of any axis runs the child-changed command, so any axis edit repaints the view.
    for (Controls::CParamViewerConfig* axis : {&m_x, &m_y, &m_z})
        m_listeners.Listen(axis->GetChangedEvent(), &m_childChangedCommand);
}

C3DGrid::~C3DGrid() = default;

void C3DGrid::DrawObject()
{
    const C3DAxisSamples xs(m_x, 11);
    const C3DAxisSamples ys(m_y, 11);
    const C3DAxisSamples zs(m_z, 11);
    // An axis with fewer than two samples has no step, and the whole grid is skipped.
    if (xs.count <= 1 || ys.count <= 1 || zs.count <= 1)
        return;
    const float grey = 225.0f / 255.0f;
    glColor4f(grey, grey, grey, GetOpacity());
    glBegin(GL_LINES);
    const CGridAxis x(m_x, xs);
    const CGridAxis y(m_y, ys);
    const CGridAxis z(m_z, zs);
    const auto xmin = static_cast<float>(x.min), xmax = static_cast<float>(x.max),
               xd = static_cast<float>(x.origin);
    const auto ymin = static_cast<float>(y.min), ymax = static_cast<float>(y.max),
               yd = static_cast<float>(y.origin);
    const auto zmin = static_cast<float>(z.min), zmax = static_cast<float>(z.max),
               zd = static_cast<float>(z.origin);
    x.ForEachLine(
        [&](float p)
        {
            // The x line at p spans y on the plane z = default and z on the plane y = default.
            Line(p, ymin, zd, p, ymax, zd);
            Line(p, yd, zmin, p, yd, zmax);
        });
    y.ForEachLine(
        [&](float p)
        {
            Line(xmin, p, zd, xmax, p, zd);
            Line(xd, p, zmin, xd, p, zmax);
        });
    z.ForEachLine(
        [&](float p)
        {
            Line(xd, ymin, p, xd, ymax, p);
            Line(xmin, yd, p, xmax, yd, p);
        });
    glEnd();
}

} // namespace Orvik::DataModel::GUIWidgets
