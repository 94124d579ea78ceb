/*
 * Evaluates the connected surface at the two connected positions' values on each read, and falls
 * back to the description's default when any input is missing. Connecting a surface moves the info
 * listener to it and copies its Z axis into the description; the three inputs relay value and
 * gesture events.
 */
#include "datamodel/evaluators/CaptureSurfaceValueParam.h"

namespace Orvik::DataModel::Objects
{

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(CSurface* surface, CPosition* x, CPosition* y)
    : m_surface(this, &m_valueChanged, &m_beginCapture, &m_endCapture),
      m_x(this, &m_valueChanged, &m_beginCapture, &m_endCapture),
      m_y(this, &m_valueChanged, &m_beginCapture, &m_endCapture),
      m_infoListener(this, &CCaptureSurfaceValueParam::OnSurfaceInfoChanged)
{
    ConnectSurface(surface);
    ConnectX(x);
    ConnectY(y);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    CCaptureSurfaceValueParam::Disconnect();
}

void CCaptureSurfaceValueParam::Disconnect()
{
    ConnectSurface(nullptr);
    ConnectX(nullptr);
    ConnectY(nullptr);
}

float CCaptureSurfaceValueParam::GetValue() const
{
    const CSurface* surface = m_surface.Get();
    const CPosition* x = m_x.Get();
    const CPosition* y = m_y.Get();
    if (!surface || !x || !y)
        return m_info.GetDefault();
    // Both positions are read before evaluating; the surface takes x first, y second.
    const float yValue = y->GetValue();
    const float xValue = x->GetValue();
    return surface->GetValue().Evaluate(xValue, yValue);
}

void CCaptureSurfaceValueParam::ConnectSurface(CSurface* surface)
{
    // The listener must leave the old surface while m_surface still points to it.
    if (CSurface* old = m_surface.Get())
        old->GetInfo().GetChangedEvent()->RemoveListener(&m_infoListener);
    m_surface.Connect(surface);
    if (!surface)
        return;
    m_info.CopyFrom(surface->GetInfo().GetZInfo());
    surface->GetInfo().GetChangedEvent()->AddListener(&m_infoListener);
}

void CCaptureSurfaceValueParam::ConnectX(CPosition* x)
{
    m_x.Connect(x);
}

void CCaptureSurfaceValueParam::ConnectY(CPosition* y)
{
    m_y.Connect(y);
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    // Only reached while a surface is connected and listened to, so Get() is non-null.
    m_info.CopyFrom(m_surface.Get()->GetInfo().GetZInfo());
}

} // namespace Orvik::DataModel::Objects
