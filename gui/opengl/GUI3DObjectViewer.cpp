/*
 * Redraws whenever the root's changed event fires, and renders the root inside the viewpoint
 * transform the base applies.
 */
#include "gui/opengl/GUI3DObjectViewer.h"

namespace Orvik::GUI::OpenGL
{

CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject& root)
    : m_pRoot(&root), m_redrawCommand(this, &CGUI3DObjectViewer::Invalidate)
{
    m_pRoot->GetChangedEvent()->AddListenerRef(&m_redrawCommand);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    // The listener is detached before deletion, since the event is reached through the root.
    m_pRoot->GetChangedEvent()->RemoveListener(&m_redrawCommand);
    delete m_pRoot;
}

void CGUI3DObjectViewer::DrawScene()
{
    if (m_pRoot->IsVisible())
    {
        m_pRoot->Render();
    }
}

} // namespace Orvik::GUI::OpenGL
