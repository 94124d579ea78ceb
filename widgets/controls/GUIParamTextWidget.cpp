/*
 * Builds and tears down the parameter text widget: the drawer is built over the viewer, which is
 * declared first, and the graphics stay connected for the widget's whole life.
 */
#include "widgets/controls/GUIParamTextWidget.h"

#include "widgets/controls/GUIParamTextControl.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUIParamTextWidget::CGUIParamTextWidget(Controls::IConstParamObject& param)
    : m_viewer(param), m_drawer(m_viewer)
{
    m_drawer.SetBackgroundColor(SystemColor(2));
    m_drawer.SetTextColor(SystemColor(0));
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
