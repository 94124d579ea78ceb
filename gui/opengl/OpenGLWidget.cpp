/*
 * Implements a mouse-driven viewpoint over an OpenGL scene. Mouse events reach the nested mouse
 * target, which wraps each left drag, right-button reset and wheel turn in one gesture of the
 * viewpoint capture and hands the work to Drag, Turn and Wheel. Drag and Turn make the context
 * current briefly to compute new values with GLU and the fixed-function matrix stack. New values
 * are stored through SetViewpointValue or NotifyRotationChanged, which redraw and fire the
 * per-component changed events. RenderScene applies translation, rotation and per-axis scale
 * around DrawScene. Rotations are held as three radian angles; RotationMatrix and AnglesFromMatrix
 * convert between those and a matrix, so a trackball turn can be composed with the current
 * rotation and stored back as angles.
 */
#include "gui/opengl/OpenGLWidget.h"

#include "platform/gl/OpenGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvik::GUI::OpenGL
{

namespace
{

// Below this length a vector has no direction.
constexpr float kTinyLength = 4.37114e-5f;
// Kept as a double so ToRadians multiplies in double precision before narrowing to float.
constexpr double kDegreesToRadians = 0.017453292519943295;
// Wheel clamps the z translation to the range from kFarthestZ to kNearestZ, so the scene moves at
// most 10 units away and never past z = 0.
constexpr float kNearestZ = 0.0f;
constexpr float kFarthestZ = -10.0f;
// Translation per unit of wheel delta; Shift selects the fine step, one tenth as large.
constexpr float kWheelStep = 0.3f;
constexpr float kFineWheelStep = 0.03f;

// Column-major identity, passed to GLU as the model-view so projecting and unprojecting work in
// eye coordinates, where RenderScene applies the translation.
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A new value replaces the stored one when it is a number and differs; a stored NaN is always replaced.
bool Changes(float stored, float value)
{
    // For example, stored 2 with value 2 gives false, stored NaN with value 2 gives true, and any
    // stored value with value NaN gives false.
    return !std::isnan(value) && (std::isnan(stored) || stored != value);
}

// The demonstration scene: a pyramid with a colour per corner on the left, a cube with a colour per face on
// the right.
void DrawPyramid()
{
    const float apex[3] = {0.0f, 1.0f, 0.0f};
    const float base[4][3] = {
        {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f}};
    const float colours[4][3] = {
        {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 4; ++i)
    {
        // The next base corner wraps from 3 back to 0, so the four side triangles close round the
        // base; the base itself is not drawn.
        int j = (i + 1) % 4;
        // The apex is red in every triangle; base corners alternate green and blue, and the smooth
        // shading set in SetupGL blends them.
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex3fv(apex);
        glColor3fv(colours[i]);
        glVertex3fv(base[i]);
        glColor3fv(colours[j]);
        glVertex3fv(base[j]);
    }
    glEnd();
}

void DrawCube()
{
    // Four corners per face, each face with its own colour.
    struct Face
    {
        float colour[3];
        float corners[4][3];
    };
    const Face faces[6] = {
        {{0.0f, 1.0f, 0.0f}, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},
        {{1.0f, 0.5f, 0.0f}, {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}},
        {{1.0f, 0.0f, 0.0f}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
        {{1.0f, 1.0f, 0.0f}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
        {{0.0f, 0.0f, 1.0f}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},
        {{1.0f, 0.0f, 1.0f}, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},
    };
    // Each run of four vertices makes one quad; the colour set before a face holds for all its
    // corners.
    glBegin(GL_QUADS);
    for (const Face& face : faces)
    {
        glColor3fv(face.colour);
        for (const auto& corner : face.corners)
        {
            glVertex3fv(corner);
        }
    }
    glEnd();
}

} // namespace

// ---- COpenGLWidget::CMouseTarget

COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget* owner) : m_pOwner(owner) {}

// Opens the gesture; the capture stays open until the left button is released, so every drag step
// in between belongs to one edit.
void COpenGLWidget::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    m_pOwner->m_viewpointCapture.BeginCapture();
    m_lastPosition = event.GetPosition();
    m_dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(const IMouseEvent&)
{
    m_dragging = false;
    m_pOwner->m_viewpointCapture.EndCapture();
}

// The reset is a gesture of its own, so its six change notifications fire inside one capture.
void COpenGLWidget::CMouseTarget::OnRightButtonDown(const IMouseEvent&)
{
    m_pOwner->m_viewpointCapture.BeginCapture();
    m_pOwner->ResetViewpoint();
    m_pOwner->m_viewpointCapture.EndCapture();
}

// Moves outside a left-button drag are ignored; each handled move passes only the step since the
// previous position, so the viewpoint changes incrementally.
void COpenGLWidget::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    if (!m_dragging)
    {
        return;
    }
    Core::C2DPoint p = event.GetPosition();
    m_pOwner->Drag(event, m_lastPosition, p);
    // Updated after Drag so the next move measures from this point.
    m_lastPosition = p;
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_pOwner->Wheel(event);
}

// ---- COpenGLWidget

COpenGLWidget::COpenGLWidget() : m_mouseTarget(this)
{
    // Unhandled mouse calls reach the native target the widget would otherwise use.
    m_mouseTarget.SetNextMouseTarget(&CWidget::GetMouseTarget());
}

// The base runs this when the context is bound to the view and when the frame changes; Drag and
// Turn read back the viewport and projection set here.
void COpenGLWidget::SetupGL()
{
    Core::C2DSize size = GetSize();
    glViewport(0, 0, size.width, size.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A widget without height still gets a finite projection.
    gluPerspective(45.0, static_cast<float>(size.width) / static_cast<float>(std::max(size.height, 1)), 0.1,
                   100.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Depth is cleared to the farthest value, and LEQUAL lets a fragment at equal depth overwrite,
    // so coincident geometry drawn later still shows.
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    // Has an effect only when the pixel format chosen by the base has sample buffers.
    glEnable(GL_MULTISAMPLE);
}

// GL applies these to vertices in reverse order: each vertex is scaled per axis, then rotated
// about the scene origin, then moved. Push and pop keep the identity model-view that SetupGL
// loaded.
void COpenGLWidget::RenderScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(m_translation[0], m_translation[1], m_translation[2]);
    float rotation[16];
    RotationMatrix(m_rotation[0], m_rotation[1], m_rotation[2], rotation);
    glMultMatrixf(rotation);
    glScalef(m_ratios[0], m_ratios[1], m_ratios[2]);
    DrawScene();
    glPopMatrix();
}

// The pyramid is centred at x = -1.5; the second translate adds 3 to the current matrix, which
// puts the cube at +1.5.
void COpenGLWidget::DrawScene()
{
    glPushMatrix();
    glTranslatef(-1.5f, 0.0f, 0.0f);
    DrawPyramid();
    glTranslatef(3.0f, 0.0f, 0.0f);
    DrawCube();
    glPopMatrix();
}

// The defaults are copied straight in, bypassing Changes, so all six events fire even when the
// viewpoint already was the default. The axis ratios are left as they are.
void COpenGLWidget::ResetViewpoint()
{
    std::copy(std::begin(m_defaultRotation), std::end(m_defaultRotation), std::begin(m_rotation));
    std::copy(std::begin(m_defaultTranslation), std::end(m_defaultTranslation), std::begin(m_translation));
    Invalidate();
    for (const Core::CEventProvider& event : m_changedEvents)
    {
        event.Notify();
    }
}

float COpenGLWidget::ToRadians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians);
}

float COpenGLWidget::ToDegrees(float radians)
{
    return static_cast<float>(static_cast<double>(radians) * 180.0 / std::numbers::pi);
}

// axis must be 0, 1 or 2. Ratios have no changed event, so a change only redraws.
void COpenGLWidget::SetRatio(int axis, float ratio)
{
    if (!Changes(m_ratios[axis], ratio))
    {
        return;
    }
    m_ratios[axis] = ratio;
    Invalidate();
}

// The value is stored before the redraw and the notification, so listeners read the new value
// through the getters.
void COpenGLWidget::SetViewpointValue(float& stored, float value, Core::CEventProvider& event)
{
    if (!Changes(stored, value))
    {
        return;
    }
    stored = value;
    Invalidate();
    event.Notify();
}

// Used by Turn, which writes all three angles at once; the three rotation events fire whether or
// not each angle moved.
void COpenGLWidget::NotifyRotationChanged()
{
    Invalidate();
    for (int i = 3; i < 6; ++i)
    {
        m_changedEvents[i].Notify();
    }
}

// Elements 8 to 10, the third column, are (-sin b, sin a cos b, cos a cos b); AnglesFromMatrix
// reads them back to find a and b.
void COpenGLWidget::RotationMatrix(float a, float b, float c, float matrix[16])
{
    float ca = std::cos(a);
    float sa = std::sin(a);
    float cb = std::cos(b);
    float sb = std::sin(b);
    float cc = std::cos(c);
    float sc = std::sin(c);
    const float columns[16] = {cb * cc,
                               sa * sb * cc - ca * sc,
                               ca * sb * cc + sa * sc,
                               0.0f,
                               cb * sc,
                               sa * sb * sc + ca * cc,
                               ca * sb * sc - sa * cc,
                               0.0f,
                               -sb,
                               sa * cb,
                               ca * cb,
                               0.0f,
                               0.0f,
                               0.0f,
                               0.0f,
                               1.0f};
    std::copy(std::begin(columns), std::end(columns), matrix);
}

// Worked example for the +90 degree case: angles (30, 90, 10) degrees give m[1] = sin 20 and m[2]
// = cos 20, so the result is (20, 90, 0), the same rotation with z folded into x.
void COpenGLWidget::AnglesFromMatrix(const float m[16], float angles[3])
{
    // Rounding can take the element just beyond 1, where asin has no answer.
    float m8 = std::clamp(m[8], -1.0f, 1.0f);
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    if (m8 <= -1.0f)
    {
        // y turned by +90 degrees: x and z turn about one axis, by the difference x - z.
        angles[0] = std::atan2(m[1], m[2]);
        angles[1] = kHalfPi;
        angles[2] = 0.0f;
        return;
    }
    if (m8 >= 1.0f)
    {
        // y turned by -90 degrees: the sum x + z is all that is left.
        angles[0] = std::atan2(-m[1], -m[2]);
        angles[1] = -kHalfPi;
        angles[2] = 0.0f;
        return;
    }
    // General case: m[8] is -sin b, which gives b; cos b is a common factor of m[9] and m[10] and
    // of m[4] and m[0], so atan2 recovers a and c, each between -pi and pi.
    angles[1] = -std::asin(m8);
    float s = std::cos(angles[1]) >= 0.0f ? 1.0f : -1.0f;
    angles[0] = std::atan2(s * m[9], s * m[10]);
    angles[2] = std::atan2(s * m[4], s * m[0]);
}

// For a 101 x 101 widget centred at (50, 50), the centre pixel gives (0, 0, 1) and pixel (100, 50)
// gives (1, 0, 0). Pixel (150, 50) lies outside the sphere: zz < 0, z becomes 0, and normalising
// puts it on the rim at (1, 0, 0).
void COpenGLWidget::TrackballVector(const Core::C2DPoint& p, float cx, float cy, int w, int h,
                                    float vector[3])
{
    vector[0] = vector[1] = vector[2] = 0.0f;
    // w - 1 and h - 1 are divisors below, so sizes of one pixel or less leave the null vector.
    if (w <= 1 || h <= 1)
    {
        return;
    }
    float x = 2.0f * (static_cast<float>(p.x) - cx) / static_cast<float>(w - 1);
    // The sign flip makes y grow upwards on the sphere, while pixel y grows downwards.
    float y = -2.0f * (static_cast<float>(p.y) - cy) / static_cast<float>(h - 1);
    float zz = 1.0f - x * x - y * y;
    float z = zz > 0.0f ? std::sqrt(zz) : 0.0f;
    float length = std::sqrt(x * x + y * y + z * z);
    if (length > kTinyLength)
    {
        vector[0] = x / length;
        vector[1] = y / length;
        vector[2] = z / length;
    }
}

// Unprojecting the pixel at window depths 0 and 1 gives the near and far points of its line; t is
// where that line's z reaches tz. For example, near z = -0.1, far z = -100 and tz = -5 give t =
// 4.9 / 99.9, about 0.049.
void COpenGLWidget::Unproject(const Core::C2DPoint& q, float tz, const double projection[16],
                              const int viewport[4], float point[3])
{
    // Returned as is when unprojection fails, or when the line runs parallel to the plane, which
    // would divide by zero.
    point[0] = 0.0f;
    point[1] = 0.0f;
    point[2] = tz;
    double n[3];
    double f[3];
    if (gluUnProject(q.x, q.y, 0.0, kIdentity, projection, viewport, &n[0], &n[1], &n[2]) != GL_TRUE ||
        gluUnProject(q.x, q.y, 1.0, kIdentity, projection, viewport, &f[0], &f[1], &f[2]) != GL_TRUE ||
        n[2] == f[2])
    {
        return;
    }
    auto t = static_cast<float>((n[2] - tz) / (n[2] - f[2]));
    point[0] = static_cast<float>(n[0] + t * (f[0] - n[0]));
    point[1] = static_cast<float>(n[1] + t * (f[1] - n[1]));
}

// Ignored while the widget is too small for a trackball or has no context.
void COpenGLWidget::Drag(const IMouseEvent& event, const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    Core::C2DSize size = GetSize();
    if (size.width <= 1 || size.height <= 1 || !GetContext())
    {
        return;
    }
    bool translate = event.IsModifierDown(kControlModifier) ||
                     (event.IsButtonDown(kLeftButton) && event.IsButtonDown(kRightButton));
    if (!translate)
    {
        Turn(from, to);
        return;
    }
    // The viewport and projection are read with the context current and released before the
    // setters fire events, so listeners run without this widget's context current.
    MakeCurrent();
    GLint viewport[4];
    GLdouble projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    DoneCurrent();
    float a[3];
    float b[3];
    // Both points lie on the plane at the scene's current depth, so the translation moves the
    // scene by the cursor's travel on that plane.
    Unproject(from, m_translation[2], projection, viewport, a);
    Unproject(to, m_translation[2], projection, viewport, b);
    SetTranslationX(m_translation[0] + b[0] - a[0]);
    // Event positions count y downwards (Turn converts cy into that frame), while gluUnProject
    // counts it upwards, so the y difference is taken the other way round.
    SetTranslationY(m_translation[1] + a[1] - b[1]);
}

// The turn's centre is the scene origin's position on screen, found by projecting the translation.
// The arc between the two trackball vectors gives the angle, in degrees as glRotatef takes it, and
// their cross product gives the axis.
void COpenGLWidget::Turn(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    Core::C2DSize size = GetSize();
    MakeCurrent();
    GLint viewport[4];
    GLdouble projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double cx = 0.0;
    double cy = 0.0;
    double cz = 0.0;
    gluProject(m_translation[0], m_translation[1], m_translation[2], kIdentity, projection, viewport, &cx,
               &cy, &cz);
    // gluProject counts y upwards; this puts the centre in the downward pixel frame of the mouse
    // positions.
    cy = size.height - cy;
    float s[3];
    float e[3];
    TrackballVector(from, static_cast<float>(cx), static_cast<float>(cy), size.width, size.height, s);
    TrackballVector(to, static_cast<float>(cx), static_cast<float>(cy), size.width, size.height, e);
    // Clamped because rounding can push the dot product of unit vectors past 1, where acos has no
    // answer.
    float d = std::clamp(s[0] * e[0] + s[1] * e[1] + s[2] * e[2], -1.0f, 1.0f);
    float angle = std::acos(d) * 180.0f / std::numbers::pi_v<float>;
    float axis[3] = {s[1] * e[2] - s[2] * e[1], s[2] * e[0] - s[0] * e[2], s[0] * e[1] - s[1] * e[0]};
    float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Parallel or null vectors give no axis, so nothing turns, but the context must still be
    // released.
    if (length <= kTinyLength)
    {
        DoneCurrent();
        return;
    }
    // The model-view stack serves as a calculator. The new turn is loaded first and the current
    // rotation multiplied after it, so the turn applies after the existing rotation, about axes
    // fixed to the screen. The product is then read back and split into angles.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis[0] / length, axis[1] / length, axis[2] / length);
    float rotation[16];
    RotationMatrix(m_rotation[0], m_rotation[1], m_rotation[2], rotation);
    glMultMatrixf(rotation);
    float turned[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, turned);
    // Writes the angles directly, bypassing Changes; NotifyRotationChanged below therefore fires
    // the rotation events.
    AnglesFromMatrix(turned, m_rotation);
    glPopMatrix();
    DoneCurrent();
    NotifyRotationChanged();
}

// One wheel step is one gesture. For example, z = -9.9 with delta 1 gives -10.2, clamped to -10; z
// = -0.1 with delta -1 gives 0.2, clamped to 0.
void COpenGLWidget::Wheel(const IMouseWheelEvent& event)
{
    m_viewpointCapture.BeginCapture();
    float step = event.IsModifierDown(kShiftModifier) ? kFineWheelStep : kWheelStep;
    float z = m_translation[2] - static_cast<float>(event.GetDelta()) * step;
    SetTranslationZ(std::clamp(z, kFarthestZ, kNearestZ));
    m_viewpointCapture.EndCapture();
}

} // namespace Orvik::GUI::OpenGL
