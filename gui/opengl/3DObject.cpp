/*
 * Provides the shared base of 3D scene nodes. Render pushes the matrix, translates by the node's
 * position, draws the node itself with its polygon state saved, then renders each visible child
 * and pops the matrix, so child translations add up along the tree. A change notifies
 * m_changedEvent, and each child's changed event bubbles up through m_childChangedCommand while
 * this node is visible. The destructor detaches and deletes every child still held.
 */
#include "gui/opengl/3DObject.h"

#include "platform/gl/OpenGL.h"

#include <algorithm>
#include <cmath>

namespace Orvik::GUI::OpenGL
{

C3DObjectBase::C3DObjectBase() : m_childChangedCommand(this, &C3DObjectBase::OnChildChanged) {}

C3DObjectBase::~C3DObjectBase()
{
    // Each child is detached from this node before it is deleted, so its changed event no longer
    // refers to this node's command.
    for (I3DObject* child : m_children)
    {
        child->GetChangedEvent()->RemoveListener(&m_childChangedCommand);
        delete child;
    }
    m_children.clear();
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    // Visibility notifies both ways, since showing or hiding the node changes the picture; the
    // other setters notify only while the node is visible.
    m_visible = visible;
    m_changedEvent.Notify();
}

void C3DObjectBase::SetOpacity(float opacity)
{
    // A NaN never compares equal, so without the isnan test every NaN would be stored and notified
    // again.
    if (std::isnan(opacity) || opacity == m_opacity)
    {
        return;
    }
    m_opacity = opacity;
    if (m_visible)
    {
        m_changedEvent.Notify();
    }
}

void C3DObjectBase::SetPosition(const float position[3])
{
    for (int i = 0; i < 3; ++i)
    {
        m_position[i] = position[i];
    }
    if (m_visible)
    {
        m_changedEvent.Notify();
    }
}

void C3DObjectBase::Render()
{
    // The matrix push confines the translation to this subtree: a parent at (1,0,0) with a child
    // at (0,2,0) draws the child at (1,2,0).
    glPushMatrix();
    glTranslatef(m_position[0], m_position[1], m_position[2]);
    glPushAttrib(GL_POLYGON_BIT);
    DrawObject();
    glPopAttrib();
    for (I3DObject* child : m_children)
    {
        // A hidden child is skipped together with its whole subtree.
        if (child->IsVisible())
        {
            child->Render();
        }
    }
    glPopMatrix();
}

void C3DObjectBase::AddChild(I3DObject& child)
{
    // A node held twice, or holding itself, would be deleted twice and drawn without end.
    if (static_cast<I3DObject*>(this) == &child ||
        std::find(m_children.begin(), m_children.end(), &child) != m_children.end())
    {
        return;
    }
    child.GetChangedEvent()->AddListenerRef(&m_childChangedCommand);
    m_children.push_back(&child);
    m_changedEvent.Notify();
}

void C3DObjectBase::RemoveChild(I3DObject& child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), &child);
    if (found == m_children.end())
    {
        return;
    }
    // The removed child's changes stop bubbling up, and this node no longer deletes it.
    child.GetChangedEvent()->RemoveListener(&m_childChangedCommand);
    m_children.erase(found);
    m_changedEvent.Notify();
}

void C3DObjectBase::OnChildChanged()
{
    // A change inside a hidden node does not show, so it is not passed on.
    if (m_visible)
    {
        m_changedEvent.Notify();
    }
}

} // namespace Orvik::GUI::OpenGL
