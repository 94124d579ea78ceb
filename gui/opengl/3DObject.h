#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"

#include <vector>

namespace Orvik::GUI::OpenGL
{

// A node of a 3D scene drawn with immediate-mode OpenGL: visibility, opacity, a translation relative to its
// parent, owned children and an event fired when the node or a visible part of its subtree changed.
class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Opacity of the node's own drawing, 1 opaque.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    // Translation x, y, z relative to the parent.
    virtual void SetPosition(const float position[3]) = 0;
    // Draws the node and its visible children, with a GL context current; the caller tests the node's own
    // visibility.
    virtual void Render() = 0;
    // The node takes ownership of the child. Adding the node itself or a child it already holds does nothing.
    virtual void AddChild(I3DObject& child) = 0;
    // Hands a child back to the caller, who owns it again; a node that is not a child changes nothing.
    virtual void RemoveChild(I3DObject& child) = 0;
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~I3DObject() = default;
};

// The common part of a 3D object: the settings, the children and the draw sequence (translate, the node's
// own drawing, the visible children). A subclass draws the node in DrawObject and notifies the changed event
// itself when one of its own settings changes. The polygon state is saved around DrawObject, so a node that
// draws outlines or points leaves later nodes filled. Owns its children, deleted with it unless handed back
// first. User-interface thread, drawing with the viewer's context current.
class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase();
    ~C3DObjectBase() override;

    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    // A NaN or the stored value changes nothing.
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    void SetPosition(const float position[3]) override;
    void Render() override;
    void AddChild(I3DObject& child) override;
    void RemoveChild(I3DObject& child) override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changedEvent; }

    // The node's own drawing, in the frame translated by its position.
    virtual void DrawObject() = 0;

protected:
    void OnChildChanged();

    Core::TCommand<C3DObjectBase> m_childChangedCommand;
    float m_opacity = 1.0f;
    bool m_visible = true;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    Core::CEventProvider m_changedEvent;
    std::vector<I3DObject*> m_children;
};

// A node that only groups its children; the root of a 3D viewer's scene.
class C3DCompositeObject : public C3DObjectBase
{
public:
    void DrawObject() override {}
};

} // namespace Orvik::GUI::OpenGL
