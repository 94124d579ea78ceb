#pragma once

#include "core/geometry/2DPoint.h"
#include "core/values/Capture.h"
#include "gui/InputTargets.h"
#include "gui/opengl/OpenGLWidgetBase.h"

namespace Orvik::GUI::OpenGL
{

// An OpenGL widget showing a scene through a viewpoint: a translation, a rotation kept as three angles and a
// scale per axis, under a 45 degree perspective. The left button turns the scene like a trackball (or moves
// it with Control, or with both buttons held), the wheel moves it nearer or farther (Shift for fine steps),
// the right button restores the default viewpoint; each mouse edit is one gesture of the viewpoint capture.
// Every change of the translation or rotation fires that component's changed event. DrawScene draws a
// demonstration scene; subclasses replace it. Angles are given in degrees and kept in radians; a NaN never
// counts as a change. User-interface thread.
class COpenGLWidget : public COpenGLWidgetBase
{
public:
    // The widget's mouse target; what it does not handle goes to the widget's native mouse target.
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        explicit CMouseTarget(COpenGLWidget* owner);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        // The pointer moving with a button held is the move of a drag.
        void OnMouseDrag(const IMouseEvent& event) override { OnMouseMove(event); }
        void OnMouseWheel(const IMouseWheelEvent& event) override;

    private:
        bool m_dragging = false;
        Core::C2DPoint m_lastPosition;
        COpenGLWidget* m_pOwner;
    };

    COpenGLWidget();

    void SetupGL() override;
    void RenderScene() override;
    virtual void DrawScene();
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }

    void SetXRatio(float ratio) { SetRatio(0, ratio); }
    void SetYRatio(float ratio) { SetRatio(1, ratio); }
    void SetZRatio(float ratio) { SetRatio(2, ratio); }
    float GetXRatio() const { return m_ratios[0]; }
    float GetYRatio() const { return m_ratios[1]; }
    float GetZRatio() const { return m_ratios[2]; }

    void SetTranslationX(float value) { SetViewpointValue(m_translation[0], value, m_changedEvents[0]); }
    void SetTranslationY(float value) { SetViewpointValue(m_translation[1], value, m_changedEvents[1]); }
    void SetTranslationZ(float value) { SetViewpointValue(m_translation[2], value, m_changedEvents[2]); }
    float GetTranslationX() const { return m_translation[0]; }
    float GetTranslationY() const { return m_translation[1]; }
    float GetTranslationZ() const { return m_translation[2]; }

    // Degrees.
    void SetRotationX(float degrees)
    {
        SetViewpointValue(m_rotation[0], ToRadians(degrees), m_changedEvents[3]);
    }
    void SetRotationY(float degrees)
    {
        SetViewpointValue(m_rotation[1], ToRadians(degrees), m_changedEvents[4]);
    }
    void SetRotationZ(float degrees)
    {
        SetViewpointValue(m_rotation[2], ToRadians(degrees), m_changedEvents[5]);
    }
    float GetRotationX() const { return ToDegrees(m_rotation[0]); }
    float GetRotationY() const { return ToDegrees(m_rotation[1]); }
    float GetRotationZ() const { return ToDegrees(m_rotation[2]); }

    // The default viewpoint, restored by ResetViewpoint; stored only.
    void SetDefaultTranslationX(float value) { m_defaultTranslation[0] = value; }
    void SetDefaultTranslationY(float value) { m_defaultTranslation[1] = value; }
    void SetDefaultTranslationZ(float value) { m_defaultTranslation[2] = value; }
    void SetDefaultRotationX(float degrees) { m_defaultRotation[0] = ToRadians(degrees); }
    void SetDefaultRotationY(float degrees) { m_defaultRotation[1] = ToRadians(degrees); }
    void SetDefaultRotationZ(float degrees) { m_defaultRotation[2] = ToRadians(degrees); }
    // The default viewpoint becomes the current one; redraws and fires all six changed events.
    void ResetViewpoint();

    Core::IEventProvider* GetTranslationXChangedEvent() { return &m_changedEvents[0]; }
    Core::IEventProvider* GetTranslationYChangedEvent() { return &m_changedEvents[1]; }
    Core::IEventProvider* GetTranslationZChangedEvent() { return &m_changedEvents[2]; }
    Core::IEventProvider* GetRotationXChangedEvent() { return &m_changedEvents[3]; }
    Core::IEventProvider* GetRotationYChangedEvent() { return &m_changedEvents[4]; }
    Core::IEventProvider* GetRotationZChangedEvent() { return &m_changedEvents[5]; }
    Core::IConstCapture* GetViewpointCapture() { return &m_viewpointCapture; }

    // The rotation by the angles a, b, c (radians) as a column-major 4x4 matrix: Rx(-a) Ry(-b) Rz(-c).
    static void RotationMatrix(float a, float b, float c, float matrix[16]);
    // The angles whose RotationMatrix is the given rotation; with the y angle at +-90 degrees, the z angle is
    // 0.
    static void AnglesFromMatrix(const float matrix[16], float angles[3]);
    // The point on a unit sphere around the centre under the pixel p of a widget w x h, normalised; the null
    // vector when too short or when the widget is no more than one pixel wide or high.
    static void TrackballVector(const Core::C2DPoint& p, float cx, float cy, int w, int h, float vector[3]);
    // The point under the pixel q on the plane z = tz, with the identity model-view and the given projection
    // and viewport; (0, 0, tz) when the view looks along the plane or the projection cannot be inverted.
    static void Unproject(const Core::C2DPoint& q, float tz, const double projection[16],
                          const int viewport[4], float point[3]);

private:
    static float ToRadians(float degrees);
    static float ToDegrees(float radians);
    void SetRatio(int axis, float ratio);
    void SetViewpointValue(float& stored, float value, Core::CEventProvider& event);
    void NotifyRotationChanged();
    // Mouse edits, from the mouse target.
    void Drag(const IMouseEvent& event, const Core::C2DPoint& from, const Core::C2DPoint& to);
    void Turn(const Core::C2DPoint& from, const Core::C2DPoint& to);
    void Wheel(const IMouseWheelEvent& event);
    friend class CMouseTarget;

    float m_translation[3] = {0.0f, 0.0f, 0.0f};
    float m_defaultTranslation[3] = {0.0f, 0.0f, 0.0f};
    float m_ratios[3] = {1.0f, 1.0f, 1.0f};
    float m_rotation[3] = {0.0f, 0.0f, 0.0f};
    float m_defaultRotation[3] = {0.0f, 0.0f, 0.0f};
    CMouseTarget m_mouseTarget;
    // Translation x, y, z, then rotation x, y, z.
    Core::CEventProvider m_changedEvents[6];
    Core::CCapture m_viewpointCapture;
};

} // namespace Orvik::GUI::OpenGL
