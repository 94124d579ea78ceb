/*
 * Maps a borrowed surface onto three axis configurations so that LevelAt can answer in positions.
 * The x and y positions become input values, the surface evaluates them, and the level comes back
 * as a z position. Two relays feed the viewer's own providers: one carries the surface's capture
 * events, the other carries the axes' change and zoom events.
 */
#include "widgets/parameters/SurfaceViewer.h"

namespace Orvik::DataModel::Controls
{

CSurfaceViewer::CSurfaceViewer(IConstSurfaceObject& surface)
    : m_surface(&surface), m_x(surface.GetInfo().GetXInfo()), m_y(surface.GetInfo().GetYInfo()),
      m_z(surface.GetInfo().GetZInfo()), m_surfaceRelay(*this, m_beginCapture, m_endCapture),
      m_axisRelay(m_axisChanged, m_changed, m_zoomChanged)
{
    m_axisRelay.Follow(m_x);
    m_axisRelay.Follow(m_y);
    m_axisRelay.Follow(m_z);
    // The surface relay is built without a surface, so this call is what attaches it. The axes
    // already hold the same descriptions at this point.
    SetSurface(surface);
}

CSurfaceViewer::~CSurfaceViewer() = default;

void CSurfaceViewer::SetSurface(IConstSurfaceObject& surface)
{
    m_surface = &surface;
    m_surfaceRelay.Follow(surface, surface);
    Objects::IConstSurfaceInfo& info = surface.GetInfo();
    m_x.SetParamInfo(info.GetXInfo());
    m_y.SetParamInfo(info.GetYInfo());
    m_z.SetParamInfo(info.GetZInfo());
}

float CSurfaceViewer::LevelAt(bool clamp, float x, float y) const
{
    const float level = m_surface->GetValue().Evaluate(m_x.PositionToValue(x), m_y.PositionToValue(y));
    return m_z.ValueToPosition(level, clamp);
}

void CSurfaceViewer::UpdatePositionsCount()
{
    m_x.UpdatePositionsCount();
    m_y.UpdatePositionsCount();
    m_z.UpdatePositionsCount();
}

} // namespace Orvik::DataModel::Controls
