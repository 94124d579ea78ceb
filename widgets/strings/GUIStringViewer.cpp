/*
 * Two light widgets draw a string object's text: the read-only one draws through a viewer, and the
 * editable one through a control that its mouse handler also writes. Each constructor connects the
 * graphics only after setting up the drawer. Each destructor disconnects the graphics first, while
 * the members still exist.
 */
#include "widgets/strings/GUIStringViewer.h"

#include "gui/Events.h"
#include "widgets/dialogs/GUISysStringFineEditDialog.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUIStringViewer::CGUIStringViewer(Controls::ConstStringObject& string, bool transparent)
    : m_viewer(string), m_drawer(m_viewer)
{
    m_drawer.SetTransparent(transparent);
    ConnectGraphics();
}

CGUIStringViewer::~CGUIStringViewer()
{
    DisconnectGraphics();
}

CGUIStringEditableViewer::CGUIStringEditableViewer(Controls::StringObject& string, bool transparent)
    : m_control(string), m_drawer(m_control), m_mouseEvents(CLightWidget::GetMouseTarget(), *this)
{
    m_drawer.SetTransparent(transparent);
    ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer()
{
    DisconnectGraphics();
}

CGUIStringEditableViewer::CMouseEvents::CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner)
    : CMouseTarget(next), m_owner(&owner)
{
}

CGUIStringEditableViewer::CMouseEvents::~CMouseEvents() = default;

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    OpenEditDialog(event);
    // The edit window opens before the click goes on to the next target.
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(const GUI::IMouseEvent&)
{
    Controls::CStringControl& control = m_owner->m_control;
    control.BeginCapture();
    control.SetValue(control.GetInfo().GetDefault());
    control.EndCapture();
}

void CGUIStringEditableViewer::CMouseEvents::OpenEditDialog(const GUI::IMouseEvent& event)
{
    // The old window is destroyed before the new one is built, so two edit windows never exist at
    // once.
    m_dialog.reset();
    m_dialog = std::make_unique<CGUISysStringFineEditDialog>(m_owner->m_control);
    Core::C2DPoint point = event.GetPosition();
    // The event position is converted from widget coordinates to screen coordinates for the
    // window.
    GUI::LightWidgetToScreen(*m_owner, point);
    m_dialog->Open(m_owner->GetNativeWindow(), point);
}

} // namespace Orvik::DataModel::GUIWidgets
