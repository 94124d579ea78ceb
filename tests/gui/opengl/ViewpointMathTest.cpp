#include "gui/opengl/OpenGLWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Orvik::GUI::OpenGL
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

// The column-major product a b of two 4x4 matrices.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
}

// The right-handed rotation by theta about one axis (0 x, 1 y, 2 z), column-major.
void AxisRotation(int axis, float theta, float m[16])
{
    for (int i = 0; i < 16; ++i)
    {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    int p = (axis + 1) % 3;
    int q = (axis + 2) % 3;
    m[p * 4 + p] = std::cos(theta);
    m[q * 4 + q] = std::cos(theta);
    m[p * 4 + q] = std::sin(theta);
    m[q * 4 + p] = -std::sin(theta);
}

void ExpectMatricesNear(const float a[16], const float b[16], float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
    }
}

TEST(ViewpointMathTest, RotationMatrixTurnsAboutXThenYThenZByTheNegatedAngles)
{
    float m[16];
    COpenGLWidget::RotationMatrix(0, 0, 0, m);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatricesNear(m, identity, 0.0f);

    struct Case
    {
        float a, b, c;
    };
    for (Case k : {Case{0.3f, -0.7f, 1.1f}, Case{-2.5f, 1.2f, 0.4f}, Case{kPi / 2, 0.0f, -kPi / 3}})
    {
        float rx[16];
        float ry[16];
        float rz[16];
        float xy[16];
        float expected[16];
        AxisRotation(0, -k.a, rx);
        AxisRotation(1, -k.b, ry);
        AxisRotation(2, -k.c, rz);
        Multiply(rx, ry, xy);
        Multiply(xy, rz, expected);
        COpenGLWidget::RotationMatrix(k.a, k.b, k.c, m);
        ExpectMatricesNear(m, expected, 1e-6f);
    }
}

TEST(ViewpointMathTest, AnglesComeBackFromTheirMatrixBelowAQuarterTurnOfY)
{
    struct Case
    {
        float a, b, c;
    };
    for (Case k : {Case{0, 0, 0}, Case{0.3f, -0.7f, 1.1f}, Case{-3.0f, 1.5f, 3.0f}, Case{2.0f, -1.5f, -2.9f},
                   Case{kPi / 2, 0.2f, -kPi / 2}, Case{0.0f, 1.5707f, 0.0f}})
    {
        float m[16];
        float angles[3];
        COpenGLWidget::RotationMatrix(k.a, k.b, k.c, m);
        COpenGLWidget::AnglesFromMatrix(m, angles);
        EXPECT_NEAR(angles[0], k.a, 2e-3f) << k.a << " " << k.b << " " << k.c;
        EXPECT_NEAR(angles[1], k.b, 2e-3f) << k.a << " " << k.b << " " << k.c;
        EXPECT_NEAR(angles[2], k.c, 2e-3f) << k.a << " " << k.b << " " << k.c;
    }
}

TEST(ViewpointMathTest, AQuarterTurnOfYGivesAnglesThatRebuildTheMatrix)
{
    // At +-90 degrees about y, x and z turn about one axis: only their difference or sum is known.
    struct Case
    {
        float a, b, c;
    };
    for (Case k : {Case{0.4f, kPi / 2, 0.1f}, Case{0.4f, -kPi / 2, 0.1f}, Case{-2.0f, kPi / 2, 1.0f}})
    {
        float m[16];
        float angles[3];
        COpenGLWidget::RotationMatrix(k.a, k.b, k.c, m);
        // Exactly at the pole, as a matrix read back from the renderer can be.
        m[8] = k.b > 0 ? -1.0f : 1.0f;
        m[9] = m[10] = m[0] = m[4] = 0.0f;
        COpenGLWidget::AnglesFromMatrix(m, angles);
        EXPECT_EQ(angles[2], 0.0f);
        float rebuilt[16];
        COpenGLWidget::RotationMatrix(angles[0], angles[1], angles[2], rebuilt);
        ExpectMatricesNear(rebuilt, m, 1e-5f);
    }
    // Rounding beyond the pole still gives angles, not NaN.
    float m[16];
    COpenGLWidget::RotationMatrix(0.3f, kPi / 2, 0.0f, m);
    m[8] = -1.0000001f;
    float angles[3];
    COpenGLWidget::AnglesFromMatrix(m, angles);
    EXPECT_FALSE(std::isnan(angles[0]) || std::isnan(angles[1]) || std::isnan(angles[2]));
    EXPECT_NEAR(angles[1], kPi / 2, 1e-6f);
}

TEST(ViewpointMathTest, TrackballVectorsLieOnTheUnitSphereAroundTheCentre)
{
    struct Case
    {
        int x, y;
        float expected[3];
    };
    // A widget 101 x 51 with the centre at (50, 25): the sphere reaches the edges.
    for (Case k : {Case{50, 25, {0, 0, 1}}, Case{100, 25, {1, 0, 0}}, Case{50, 0, {0, 1, 0}},
                   Case{50, 50, {0, -1, 0}}, Case{75, 25, {0.5f, 0, 0.8660254f}},
                   // Beyond the sphere: on its rim, normalised.
                   Case{150, 25, {1, 0, 0}}, Case{-50, 125, {-0.4472136f, -0.8944272f, 0}}})
    {
        float v[3];
        COpenGLWidget::TrackballVector(Core::C2DPoint(k.x, k.y), 50.0f, 25.0f, 101, 51, v);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(v[i], k.expected[i], 1e-6f) << k.x << "," << k.y << " [" << i << "]";
        }
    }
    // No direction in a widget too small to have a sphere.
    for (int size : {0, 1})
    {
        float v[3] = {9, 9, 9};
        COpenGLWidget::TrackballVector(Core::C2DPoint(5, 5), 0.0f, 0.0f, size, 50, v);
        EXPECT_EQ(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0.0f);
        COpenGLWidget::TrackballVector(Core::C2DPoint(5, 5), 0.0f, 0.0f, 50, size, v);
        EXPECT_EQ(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 0.0f);
    }
}

// The projection a 45 degree perspective with the given aspect, near 0.1 and far 100 gives.
void Perspective(double aspect, double m[16])
{
    const double f = 1.0 / std::tan(std::numbers::pi / 8.0);
    for (int i = 0; i < 16; ++i)
    {
        m[i] = 0.0;
    }
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (100.0 + 0.1) / (0.1 - 100.0);
    m[11] = -1.0;
    m[14] = 2.0 * 100.0 * 0.1 / (0.1 - 100.0);
}

TEST(ViewpointMathTest, UnprojectionFindsThePointUnderAPixelOnThePlaneOfTheScene)
{
    double projection[16];
    Perspective(2.0, projection);
    const int viewport[4] = {0, 0, 200, 100};
    const double halfHeight = std::tan(std::numbers::pi / 8.0); // at distance 1
    struct Case
    {
        int x, y;
        float tz;
        double ndcX, ndcY; // the pixel in normalised device coordinates
    };
    for (Case k : {Case{100, 50, -2.0f, 0.0, 0.0}, Case{150, 50, -2.0f, 0.5, 0.0},
                   Case{100, 75, -4.0f, 0.0, 0.5}, Case{0, 0, -10.0f, -1.0, -1.0}})
    {
        float p[3];
        COpenGLWidget::Unproject(Core::C2DPoint(k.x, k.y), k.tz, projection, viewport, p);
        double distance = -k.tz;
        EXPECT_NEAR(p[0], k.ndcX * 2.0 * halfHeight * distance, 1e-3) << k.x << "," << k.y;
        EXPECT_NEAR(p[1], k.ndcY * halfHeight * distance, 1e-3) << k.x << "," << k.y;
        EXPECT_EQ(p[2], k.tz);
    }

    // A projection that cannot be inverted leaves the point at the plane's origin.
    double flat[16] = {};
    float p[3] = {7, 7, 7};
    COpenGLWidget::Unproject(Core::C2DPoint(10, 10), -3.0f, flat, viewport, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], -3.0f);
}

} // namespace
} // namespace Orvik::GUI::OpenGL
