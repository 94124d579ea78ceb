/*
 * Maps the pointer's pixel position over the pad to two parameter positions, and wires the pad
 * widget's graphics and mouse target together.
 */
#include "widgets/pads/XYPad.h"

namespace Orvik::DataModel::GUIWidgets
{

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* next,
                                                             Graphics::IConst2DSize& size,
                                                             Controls::IParamControl& xControl,
                                                             Controls::IParamControl& yControl)
    : GUI::CMouseTarget(next), m_size(size), m_xControl(xControl), m_yControl(yControl)
{
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    ApplyPointerPosition(event);
    // The base handler still gets the move after the parameters are set.
    GUI::CMouseTarget::OnMouseMove(event);
}

void CMouseCoordinatesMouseControl::ApplyPointerPosition(const GUI::IMouseEvent& event)
{
    const Core::C2DSize size = m_size.GetSize();
    const Core::C2DPoint p = event.GetPosition();
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return;
    if (size.width > 1)
        m_xControl.SetPosition(static_cast<float>(p.x) / static_cast<float>(size.width - 1));
    if (size.height > 1)
        m_yControl.SetPosition(static_cast<float>(size.height - 1 - p.y) /
                               static_cast<float>(size.height - 1));
}

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(Controls::IParamObject& x, Controls::IParamObject& y)
    : m_xControl(x), m_yControl(y),
      m_mouseControl(CLightWidget::GetMouseTarget(), m_graphics, m_xControl, m_yControl)
{
    ConnectGraphics();
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates()
{
    // Undoes the ConnectGraphics made in the constructor.
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
