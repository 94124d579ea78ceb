#pragma once

#include "gui/opengl/3DObject.h"
#include "platform/gl/OpenGL.h"

// 3D objects for the tests of the 3D scene: a flat square in the plane z = 0, filled or drawn as an outline,
// that counts its drawings and reports its destruction.

namespace Orvik::GUI::OpenGL::Testing
{

class CSquare : public C3DObjectBase
{
public:
    // A square of the given half side around (cx, cy), in the colour 0xRRGGBB.
    CSquare(float cx, float cy, float half, uint32_t colour, bool outline = false, bool* destroyed = nullptr)
        : m_cx(cx), m_cy(cy), m_half(half), m_colour(colour), m_outline(outline), m_pDestroyed(destroyed)
    {
    }
    ~CSquare() override
    {
        if (m_pDestroyed)
        {
            *m_pDestroyed = true;
        }
    }

    void DrawObject() override
    {
        ++draws;
        if (m_outline)
        {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        }
        glColor4f(static_cast<float>((m_colour >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((m_colour >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(m_colour & 0xFF) / 255.0f, GetOpacity());
        glBegin(GL_QUADS);
        glVertex3f(m_cx - m_half, m_cy - m_half, 0.0f);
        glVertex3f(m_cx + m_half, m_cy - m_half, 0.0f);
        glVertex3f(m_cx + m_half, m_cy + m_half, 0.0f);
        glVertex3f(m_cx - m_half, m_cy + m_half, 0.0f);
        glEnd();
    }

    int draws = 0;

private:
    float m_cx;
    float m_cy;
    float m_half;
    uint32_t m_colour;
    bool m_outline;
    bool* m_pDestroyed;
};

} // namespace Orvik::GUI::OpenGL::Testing
