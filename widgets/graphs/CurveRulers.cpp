/*
 * Builds a ruler widget over one axis of its own curve viewer, the y axis when vertical, and
 * connects or disconnects its graphics.
 */
#include "widgets/graphs/CurveRulers.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUICurveRuler::CGUICurveRuler(Controls::IConstCurveObject& curve, bool vertical)
    : m_viewer(curve), m_graphics(vertical ? m_viewer.GetYConfig() : m_viewer.GetXConfig())
{
    m_graphics.SetOrientation(vertical ? 1 : 0);
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUICurveRuler::~CGUICurveRuler()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
