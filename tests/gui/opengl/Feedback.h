#pragma once

#include "platform/gl/OpenGL.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <vector>

namespace Orvik::GUI::OpenGL::Testing
{

// Leaves what is allocated between construction and End (or destruction) out of the leak check: Mesa's
// software driver keeps blocks it allocates for feedback beyond the context's life; they are the driver's
// own, not the objects'.
class CDriverAllocations
{
public:
#if defined(__SANITIZE_ADDRESS__)
    CDriverAllocations()
    {
        __lsan_disable();
    }
    ~CDriverAllocations()
    {
        End();
    }
    void End()
    {
        if (m_active)
            __lsan_enable();
        m_active = false;
    }

private:
    bool m_active = true;
#else
    void End() {}
#endif
};

// Runs draw() in feedback mode of the given type into the buffer, with the current context: the cube of half
// side extent around the origin is projected orthographically onto a 100 x 100 viewport, with the identity
// model-view, so that the object space point (x, y) lands at (50 + 50 x / e, 50 + 50 y / e). The matrices
// are restored afterwards. Result: the count of values written, negative when the buffer was too small.
template <class Draw> GLint RenderFeedback(GLenum type, std::vector<GLfloat>& buffer, float extent, Draw draw)
{
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    CDriverAllocations driverOnly;
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    driverOnly.End();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return used;
}

} // namespace Orvik::GUI::OpenGL::Testing
