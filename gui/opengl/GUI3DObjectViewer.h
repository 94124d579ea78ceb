#pragma once

#include "gui/opengl/3DObject.h"
#include "gui/opengl/OpenGLWidget.h"

namespace Orvik::GUI::OpenGL
{

// The native widget of a 3D view: draws one tree of 3D objects through the mouse-driven viewpoint of its
// OpenGL widget and redraws whenever a change reaches the root's changed event. Owns the tree from
// construction and deletes it with itself. User-interface thread.
class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    explicit CGUI3DObjectViewer(I3DObject& root);
    ~CGUI3DObjectViewer() override;

    // The root when it is visible; otherwise the cleared background stays.
    void DrawScene() override;

private:
    I3DObject* m_pRoot;
    Core::TCommand<CGUI3DObjectViewer> m_redrawCommand;
};

} // namespace Orvik::GUI::OpenGL
