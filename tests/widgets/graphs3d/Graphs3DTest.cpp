#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureSurface.h"
#include "gui/opengl/GUI3DObjectViewer.h"
#include "gui/widgets/WidgetAdapter.h"
#include "math/functions/BinaryFunction.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/gl/OpenGL.h"
#include "tests/gui/CocoaFixtures.h"
#include "tests/gui/opengl/Feedback.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/support/ParamSetup.h"
#include "widgets/graphs3d/3DAxisSamples.h"
#include "widgets/graphs3d/3DColorSurface.h"
#include "widgets/graphs3d/3DGrid.h"
#include "widgets/graphs3d/3DXYZCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

// The 3D objects drawn by Mesa's software renderer through EGL without a surface, in a 3D viewer. What an
// object sends to OpenGL is read back in feedback mode: each primitive after transformation, with its
// colour. Setting ORVIK_SKIP_GL skips these tests where a build cannot run OpenGL.

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Graphics::CRGBColor;
using GUI::OpenGL::C3DCompositeObject;
using GUI::OpenGL::CGUI3DObjectViewer;
using GUI::OpenGL::I3DObject;
using GUI::Testing::CCounter;
using Objects::CCaptureCurve;
using Objects::CCaptureSurface;
using Objects::CParamInfo;
using ProjectX = Math::TBinaryFunction<&Math::FunctionsLibrary::X>;
using Widgets::Testing::Axis;

// A vertex as feedback mode returns it: window coordinates, depth and colour.
struct CVertex
{
    float x, y, depth, r, g, b, a;
};

// The primitives an object sent, in feedback order.
struct CPrimitives
{
    int points = 0;
    int lines = 0;
    // Polygons as triangles (a quad counts two, however the driver splits it).
    int triangles = 0;
    std::vector<CVertex> vertices;
};

// Half the side of the cube that feedback projects orthographically onto a 100 x 100 viewport; the object
// space point (x, y, z) lands at window (50 + 50 x / e, 50 + 50 y / e) with depth 0.5 - z / (2 e).
constexpr float kExtent = 4.0f;

// A node that turns its children by an angle about an axis, so that a test can look at a scene from aside.
class CTurn : public GUI::OpenGL::C3DObjectBase
{
public:
    CTurn(float degrees, float x, float y, float z) : m_degrees(degrees), m_axis{x, y, z} {}
    void DrawObject() override { glRotatef(m_degrees, m_axis[0], m_axis[1], m_axis[2]); }

private:
    float m_degrees;
    float m_axis[3];
};

// The window position of an eye-space point in a 100 x 100 view with the viewer's 45 degree perspective.
struct CPixel
{
    CPixel(float x, float y, float z)
    {
        const float scale = 50.0f / (-z * std::tan(22.5f * static_cast<float>(M_PI) / 180.0f));
        column = static_cast<int>(std::lround(50.0f + x * scale));
        row = static_cast<int>(std::lround(50.0f - y * scale));
    }
    int column;
    int row;
};

// f(x, y) = x over x, y and z axes on 0..1: the level is the x position.
struct CSurfaceOfX
{
    CSurfaceOfX(float zMax = 1.0f)
    {
        surface.SetValue(ProjectX());
        surface.SetXInfo(Axis(0, 1));
        surface.SetYInfo(Axis(0, 1));
        surface.SetZInfo(Axis(0, zMax));
    }
    C3DColorSurface* New()
    {
        auto* object = new C3DColorSurface(surface);
        object->GetViewer().Connect(surface);
        return object;
    }
    CCaptureSurface surface;
};

// Two identity curves on 0..1: the space curve is the diagonal (p, p, p). The band hangs from the line
// through (x default, 0), the x default being the x curve's y default.
struct CIdentityCurves
{
    explicit CIdentityCurves(float xDefault = 0.0f)
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
            curve->SetXInfo(Axis(0, 1));
        xCurve.SetYInfo(Axis(0, 1, xDefault));
        yCurve.SetYInfo(Axis(0, 1));
    }
    C3DXYZCurves* New()
    {
        auto* object = new C3DXYZCurves(xCurve, yCurve);
        object->GetXViewer().Connect(xCurve);
        object->GetYViewer().Connect(yCurve);
        return object;
    }
    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
};

class Graphs3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ORVIK_SKIP_GL"))
            GTEST_SKIP() << "OpenGL is skipped in this build";
        // Mesa's rasteriser threads are invisible to ThreadSanitizer; render on the calling thread alone.
        setenv("LP_NUM_THREADS", "0", 0);
        m_window = GUI::Testing::NewWindow(100, 100);
        GUI::OSX::kOrderFront(m_window, nullptr);
        m_root = new C3DCompositeObject;
        m_viewer = std::make_unique<CGUI3DObjectViewer>(*m_root);
    }

    void TearDown() override
    {
        m_viewer.reset();
        if (m_window)
        {
            GUI::OSX::kClose(m_window);
            GUI::OSX::kRelease(m_window);
        }
    }

    // Adds the object to the scene at the position and shows the viewer 100 x 100 at distance.
    template <class T> T& Add(T* object, float x = -0.5f, float y = -0.5f, float z = -0.5f)
    {
        const float position[3] = {x, y, z};
        object->SetPosition(position);
        m_root->AddChild(*object);
        return *object;
    }

    void Show(float distance = 2.0f)
    {
        m_viewer->SetSize(Core::C2DSize(100, 100));
        m_viewer->SetDefaultTranslationZ(-distance);
        m_viewer->ResetViewpoint();
        ASSERT_TRUE(m_viewer->Create(*GUI::GetOrCreateWidget(GUI::OSX::kContentView(m_window))));
    }

    CRGBColor Pixel(int column, int row) const
    {
        const uint32_t pixel = Cocoa::Testing::WindowPixel(m_window, column, row);
        return CRGBColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    CRGBColor Pixel(const CPixel& at) const { return Pixel(at.column, at.row); }

    // Renders the object (its own drawing inside the base's draw sequence) in feedback mode, seen
    // orthographically from the front, or turned by 30 degrees about (1, 1, 0) so that no axis is edge-on.
    CPrimitives Feedback(I3DObject& object, bool turned = false, float extent = kExtent)
    {
        CPrimitives primitives;
        if (!m_viewer->GetContext())
            Show();
        m_viewer->MakeCurrent();
        std::vector<GLfloat> buffer(1u << 22);
        const GLint used =
            GUI::OpenGL::Testing::RenderFeedback(GL_3D_COLOR, buffer, extent,
                                                 [&]
                                                 {
                                                     if (turned)
                                                         glRotatef(30.0f, 1.0f, 1.0f, 0.0f);
                                                     object.Render();
                                                     GLint polygonMode[2] = {0, 0};
                                                     glGetIntegerv(GL_POLYGON_MODE, polygonMode);
                                                     lastPolygonMode = polygonMode[0];
                                                 });
        lastError = glGetError();
        m_viewer->DoneCurrent();
        EXPECT_GE(used, 0) << "the feedback buffer is large enough";

        const auto vertex = [&](GLint& i)
        {
            const GLfloat* v = &buffer[i];
            i += 7;
            primitives.vertices.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
        };
        for (GLint i = 0; i < used;)
        {
            const auto token = static_cast<GLint>(buffer[i++]);
            switch (token)
            {
            case GL_POINT_TOKEN:
                ++primitives.points;
                vertex(i);
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                ++primitives.lines;
                vertex(i);
                vertex(i);
                break;
            case GL_POLYGON_TOKEN:
            {
                const auto count = static_cast<GLint>(buffer[i++]);
                primitives.triangles += count - 2;
                for (GLint k = 0; k < count; ++k)
                    vertex(i);
                break;
            }
            default:
                ADD_FAILURE() << "unexpected feedback token " << token;
                return primitives;
            }
        }
        return primitives;
    }

    // The models of the objects in the scene, which outlive the viewer.
    CSurfaceOfX m_surfaceModel;
    CIdentityCurves m_curveModel;
    CParamInfo m_x = Axis(0, 1);
    CParamInfo m_y = Axis(0, 1);
    CParamInfo m_z = Axis(0, 1);
    Cocoa::id m_window = nullptr;
    C3DCompositeObject* m_root = nullptr;
    std::unique_ptr<CGUI3DObjectViewer> m_viewer;
    GLint lastPolygonMode = 0;
    GLenum lastError = GL_NO_ERROR;
};

TEST(ThreeDAxisSamplesTest, CountsAndStepsFollowTheAxisAndItsZoom)
{
    struct Case
    {
        int positions;
        float zoom;
        bool zoomPositions;
        int count;
        double step;
    };
    CParamInfo description = Axis(0, 1);
    for (const Case& c :
         {Case{-1, 1, true, 128, 1.0 / 127}, Case{5, 1, true, 5, 0.25}, Case{1, 1, true, 1, 0.0},
          // Zoomed twice: three of the five positions show, so samples are half a view apart.
          Case{5, 2, true, 5, 0.5},
          // Positions that grow with the zoom: nine positions, five of them in view.
          Case{5, 2, false, 9, 0.25},
          // Beyond the bound the samples spread out over the same span.
          Case{100001, 1, true, C3DAxisSamples::kMaxCount, 1.0 / (C3DAxisSamples::kMaxCount - 1)}})
    {
        Controls::CParamViewerConfig axis(description);
        axis.SetPositionsCount(c.positions);
        axis.SetZoom(c.zoom);
        axis.SetZoomPositions(c.zoomPositions);
        const C3DAxisSamples samples(axis, 128);
        EXPECT_EQ(samples.count, c.count) << c.positions << " zoom " << c.zoom;
        EXPECT_NEAR(samples.step, c.step, 1e-9) << c.positions << " zoom " << c.zoom;
    }
}

TEST_F(Graphs3DTest, TheColourSurfaceRunsFromTheLowColourToTheHighColour)
{
    C3DColorSurface& surface = Add(m_surfaceModel.New());
    surface.SetLowColor(CRGBColor(255, 0, 0));
    surface.SetHighColor(CRGBColor(0, 0, 255));
    Show();
    // Placed at (-0.5, -0.5, -0.5) and seen from 2 away: the point (x, y, x) is at eye (x - 0.5, y - 0.5,
    // x - 2.5). Through the HSV gradient red turns to blue by way of green.
    const CRGBColor low = Pixel(CPixel(-0.4f, -0.4f, -2.4f));
    EXPECT_GE(low.r, 240);
    EXPECT_LE(low.b, 15);
    const CRGBColor middle = Pixel(CPixel(0.0f, 0.0f, -2.0f));
    EXPECT_GE(middle.g, 230);
    EXPECT_LE(std::max(middle.r, middle.b), 30);
    const CRGBColor high = Pixel(CPixel(0.4f, 0.4f, -1.6f));
    EXPECT_GE(high.b, 240);
    EXPECT_LE(high.r, 15);
    EXPECT_EQ(Pixel(3, 3).r + Pixel(3, 3).g + Pixel(3, 3).b, 0) << "outside the surface";
}

TEST_F(Graphs3DTest, TheSurfaceMeshHasOneQuadBetweenEachFourSamples)
{
    CSurfaceOfX model;
    std::unique_ptr<C3DColorSurface> owned(model.New());
    C3DColorSurface& surface = *owned;
    struct Case
    {
        int xPositions;
        int yPositions;
        int quads;
    };
    for (const Case& c :
         {Case{-1, -1, 127 * 127}, Case{5, -1, 4 * 127}, Case{2, 3, 2}, Case{1, -1, 0}, Case{-1, 1, 0}})
    {
        surface.GetViewer().GetXConfig().SetPositionsCount(c.xPositions);
        surface.GetViewer().GetYConfig().SetPositionsCount(c.yPositions);
        const CPrimitives drawn = Feedback(surface);
        EXPECT_EQ(drawn.triangles, 2 * c.quads) << c.xPositions << " x " << c.yPositions;
        EXPECT_EQ(drawn.points + drawn.lines, 0);
    }

    // One quad over the whole square: its corners carry their levels as height and their colours.
    surface.GetViewer().GetXConfig().SetPositionsCount(2);
    surface.GetViewer().GetYConfig().SetPositionsCount(2);
    surface.SetLowColor(CRGBColor(255, 0, 0));
    surface.SetHighColor(CRGBColor(0, 0, 255));
    const CPrimitives quad = Feedback(surface);
    ASSERT_FALSE(quad.vertices.empty());
    for (const CVertex& v : quad.vertices)
    {
        const float x = (v.x - 50.0f) * kExtent / 50.0f;
        const float level = (0.5f - v.depth) * 2.0f * kExtent;
        EXPECT_NEAR(level, x, 1e-3f) << "the height is the level, here x";
        EXPECT_NEAR(v.r, 1.0f - x, 1e-3f);
        EXPECT_NEAR(v.b, x, 1e-3f);
    }
}

TEST_F(Graphs3DTest, LevelsBeyondTheZAxisKeepTheirHeightAndTakeTheEndColour)
{
    // z on 0..0.5: x = 1 is level 2.
    CSurfaceOfX model(0.5f);
    std::unique_ptr<C3DColorSurface> owned(model.New());
    C3DColorSurface& surface = *owned;
    surface.SetHighColor(CRGBColor(0, 255, 0));
    surface.GetViewer().GetXConfig().SetPositionsCount(3);
    surface.GetViewer().GetYConfig().SetPositionsCount(2);
    const CPrimitives drawn = Feedback(surface);
    float highest = -1.0f;
    for (const CVertex& v : drawn.vertices)
    {
        const float level = (0.5f - v.depth) * 2.0f * kExtent;
        highest = std::max(highest, level);
        if (level >= 1.0f)
        {
            EXPECT_FLOAT_EQ(v.g, 1.0f);
            EXPECT_FLOAT_EQ(v.r + v.b, 0.0f);
        }
    }
    EXPECT_NEAR(highest, 2.0f, 1e-3f);
}

TEST_F(Graphs3DTest, DrawStylesAreTheObjectsOwnAndOutlinesDoNotLeakToLaterObjects)
{
    CSurfaceOfX model;
    std::unique_ptr<C3DColorSurface> owned(model.New());
    C3DColorSurface& surface = *owned;
    surface.GetViewer().GetXConfig().SetPositionsCount(3);
    surface.GetViewer().GetYConfig().SetPositionsCount(3);
    surface.SetDrawStyle(k3DDrawWireframe);
    const CPrimitives outlines = Feedback(surface);
    EXPECT_EQ(outlines.triangles, 0);
    EXPECT_GE(outlines.lines, 4 * 3) << "at least the outer and inner edges of 2 x 2 quads";
    EXPECT_EQ(lastPolygonMode, GL_FILL) << "the polygon mode after the object is the one before it";
    surface.SetDrawStyle(k3DDrawPoints);
    const CPrimitives corners = Feedback(surface);
    EXPECT_EQ(corners.triangles + corners.lines, 0);
    EXPECT_GE(corners.points, 9);
    EXPECT_EQ(lastPolygonMode, GL_FILL);
    surface.SetDrawStyle(static_cast<E3DDrawStyle>(7));
    EXPECT_EQ(Feedback(surface).triangles, 2 * 4) << "an unknown style draws solid";
    EXPECT_EQ(lastError, static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Graphs3DTest, AWireframeSurfaceShowsItsEdgesBesideASolidOne)
{
    // Two surfaces of 2 x 2 quads side by side, seen from 4 away: the first as outlines, the second solid.
    C3DColorSurface& outlined = Add(m_surfaceModel.New(), -1.1f, -0.5f, 0.0f);
    C3DColorSurface& filled = Add(m_surfaceModel.New(), 0.1f, -0.5f, 0.0f);
    for (C3DColorSurface* surface : {&outlined, &filled})
    {
        surface->GetViewer().GetXConfig().SetPositionsCount(3);
        surface->GetViewer().GetYConfig().SetPositionsCount(3);
        surface->SetLowColor(CRGBColor(0, 255, 0));
        surface->SetHighColor(CRGBColor(0, 255, 0));
    }
    outlined.SetDrawStyle(k3DDrawWireframe);
    Show(4.0f);
    // The middle of the lower left quad of each: (0.25, 0.25, 0.25) of the surface.
    const CRGBColor inOutline = Pixel(CPixel(-1.1f + 0.25f, -0.25f, -4.0f + 0.25f));
    const CRGBColor inFilled = Pixel(CPixel(0.1f + 0.25f, -0.25f, -4.0f + 0.25f));
    EXPECT_EQ(inOutline.g, 0) << "inside an outlined quad the background shows";
    EXPECT_EQ(inFilled.g, 255);
    // The outline itself is drawn: the left edge of the first surface at x = -1.1, y = 0.
    bool edge = false;
    const CPixel left(-1.1f, 0.0f, -4.0f);
    for (int column = left.column - 2; column <= left.column + 2; ++column)
        edge = edge || Pixel(column, left.row).g > 100;
    EXPECT_TRUE(edge);
}

TEST_F(Graphs3DTest, TheGridShowsTheStepLinesOfThreeAxesOnThePlanesThroughTheirDefaults)
{
    Add(new C3DGrid(m_x, m_y, m_z), -0.5f, -0.5f, 0.0f);
    Show();
    // The plane z = 0 faces the viewer: a line every 0.1 from -0.5 to 0.5 at 2 away, light grey.
    const CPixel onLine(0.1f, 0.05f, -2.0f);
    bool lineSeen = false;
    for (int column = onLine.column - 1; column <= onLine.column + 1; ++column)
    {
        const CRGBColor c = Pixel(column, onLine.row);
        if (c.r > 90)
        {
            lineSeen = true;
            EXPECT_TRUE(c.r == c.g && c.g == c.b) << "grey";
        }
    }
    EXPECT_TRUE(lineSeen);
    const CRGBColor between = Pixel(CPixel(0.05f, 0.05f, -2.0f));
    EXPECT_EQ(between.r, 0) << "between the lines the background shows";
    EXPECT_EQ(Pixel(CPixel(0.6f, 0.0f, -2.0f)).r, 0) << "beyond the maximum";
}

TEST_F(Graphs3DTest, GridLinesFollowStepsDefaultsAndTheBound)
{
    CParamInfo middle = Axis(0, 1, 0.5f);
    CParamInfo y = Axis(0, 1);
    CParamInfo z = Axis(0, 1);
    C3DGrid grid(y, y, z);
    // Continuous axes with their defaults at the minimum: eleven lines per axis and plane, in (225, 225,
    // 225).
    const CPrimitives lines = Feedback(grid, true);
    EXPECT_EQ(lines.lines, 3 * 2 * 11);
    ASSERT_FALSE(lines.vertices.empty());
    EXPECT_FLOAT_EQ(lines.vertices[0].r, 225.0f / 255.0f);
    EXPECT_EQ(lines.triangles + lines.points, 0);

    grid.GetXConfig().SetParamInfo(middle);
    grid.GetYConfig().SetPositionsCount(3);
    // x from its middle both ways still gives 11 positions; y has 3; z 11.
    EXPECT_EQ(Feedback(grid, true).lines, 2 * (11 + 3 + 11));

    grid.GetZConfig().SetPositionsCount(1);
    const CPrimitives none = Feedback(grid, true);
    EXPECT_EQ(none.lines + none.points + none.triangles, 0) << "an axis of one position draws nothing";

    // A continuous axis zoomed a million times spans a million steps of 0.1 from its default: the lines
    // beyond the bound are left out.
    grid.GetZConfig().SetPositionsCount(-1);
    grid.GetYConfig().SetPositionsCount(-1);
    grid.GetXConfig().SetParamInfo(y);
    grid.GetXConfig().SetZoom(1e6f);
    const CPrimitives bounded = Feedback(grid, true, 2000.0f);
    EXPECT_EQ(bounded.lines, 2 * (C3DAxisSamples::kMaxCount + 11 + 11));
}

TEST_F(Graphs3DTest, GridAndSurfaceSampleCountsAreBounded)
{
    // x on the whole numbers 0..1000000, z on the same range: the level is the x position.
    CSurfaceOfX model(1e6f);
    model.surface.SetXInfo(CParamInfo(Objects::kParamTypeInt, "axis", "", "", nullptr, 0, 1e6f, 0));
    std::unique_ptr<C3DColorSurface> owned(model.New());
    C3DColorSurface& surface = *owned;
    surface.GetViewer().GetYConfig().SetPositionsCount(3);
    ASSERT_EQ(surface.GetViewer().GetXConfig().GetEffectivePositionsCount(), 1000001);
    const CPrimitives drawn = Feedback(surface, false, 2.0f);
    EXPECT_EQ(drawn.triangles, 2 * (C3DAxisSamples::kMaxCount - 1) * 2);
    // The samples still span the whole axis.
    float right = 0.0f;
    for (const CVertex& v : drawn.vertices)
        right = std::max(right, v.x);
    EXPECT_NEAR((right - 50.0f) * 2.0f / 50.0f, 1.0f, 1e-3f);
}

TEST_F(Graphs3DTest, TheXYCurveHasAHalfTransparentBandThatAnOutlinedObjectBeforeItLeavesFilled)
{
    // Turned so that the running position points up the screen and the band, which stands in the plane
    // x = y, faces the viewer at an angle: curve point (a, a, z) shows at eye (a - 0.5, z - 0.5, -1.5 - a).
    auto* turn = new CTurn(-90.0f, 1.0f, 0.0f, 0.0f);
    // Drawn first, out of sight, in outlines.
    Add(m_surfaceModel.New(), 50.0f, 50.0f, -50.0f).SetDrawStyle(k3DDrawWireframe);
    m_root->AddChild(*turn);
    C3DXYZCurves& curves = *m_curveModel.New();
    const float position[3] = {-0.5f, -0.5f, -0.5f};
    curves.SetPosition(position);
    turn->AddChild(curves);
    curves.SetColor(CRGBColor(255, 255, 0));
    // One band quad, from the start of the curve to its end: the band is one triangle.
    curves.SetPositionsCount(2);
    Show();
    const CRGBColor band = Pixel(CPixel(-0.25f, 0.1f, -1.75f));
    EXPECT_NEAR(band.r, 128, 3) << "half of the colour over the black background";
    EXPECT_NEAR(band.g, 128, 3);
    EXPECT_EQ(band.b, 0);
    const CRGBColor outside = Pixel(CPixel(0.25f, -0.25f, -2.25f));
    EXPECT_EQ(outside.r + outside.g + outside.b, 0) << "the band does not reach beyond the curve";
    int brightest = 0;
    for (int column = 48; column <= 52; ++column)
        brightest = std::max<int>(brightest, Pixel(column, 50).r);
    EXPECT_GE(brightest, 200) << "the curve itself in full colour";
}

TEST_F(Graphs3DTest, CurveSamplesGiveSegmentsAndBandQuadsAndAreBounded)
{
    // The band hangs from (1, 0): none of its quads is degenerate.
    CIdentityCurves model(1.0f);
    std::unique_ptr<C3DXYZCurves> curves(model.New());
    EXPECT_EQ(curves->GetPositionsCount(), 1024);
    struct Case
    {
        int32_t positions;
        int segments;
    };
    for (const Case& c : {Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-4, 0}, Case{5, 4},
                          Case{std::numeric_limits<int32_t>::max(), C3DXYZCurves::kMaxSamples - 1}})
    {
        curves->SetPositionsCount(c.positions);
        const CPrimitives drawn = Feedback(*curves, true);
        EXPECT_EQ(drawn.lines, c.segments) << c.positions;
        EXPECT_EQ(drawn.triangles, 2 * c.segments) << c.positions;
    }
    // Five samples: the diagonal in quarters, and the band in half the colour's opacity.
    curves->SetPositionsCount(5);
    curves->SetOpacity(0.8f);
    const CPrimitives drawn = Feedback(*curves);
    ASSERT_EQ(drawn.lines, 4);
    for (int k = 0; k < 4; ++k)
    {
        const CVertex& from = drawn.vertices[2 * k];
        EXPECT_NEAR((from.x - 50.0f) * kExtent / 50.0f, 0.25f * k, 1e-3f);
        EXPECT_NEAR((from.y - 50.0f) * kExtent / 50.0f, 0.25f * k, 1e-3f);
        EXPECT_NEAR((0.5f - from.depth) * 2.0f * kExtent, 0.25f * k, 1e-3f);
        EXPECT_FLOAT_EQ(from.a, 0.8f);
    }
    EXPECT_FLOAT_EQ(drawn.vertices.back().a, 0.4f);
}

TEST_F(Graphs3DTest, SettersNotifyRealChangesOfAVisibleObjectOnly)
{
    CSurfaceOfX surfaceModel;
    CIdentityCurves curveModel;
    CParamInfo axis = Axis(0, 1);
    std::unique_ptr<C3DColorSurface> surface(surfaceModel.New());
    std::unique_ptr<C3DXYZCurves> curves(curveModel.New());
    C3DGrid grid(axis, axis, axis);
    CCounter surfaceChanged, curvesChanged, gridChanged;
    surface->GetChangedEvent()->AddListener(&surfaceChanged);
    curves->GetChangedEvent()->AddListener(&curvesChanged);
    grid.GetChangedEvent()->AddListener(&gridChanged);

    surface->SetLowColor(CRGBColor(0, 0, 0));
    surface->SetHighColor(CRGBColor(255, 255, 255));
    surface->SetDrawStyle(k3DDrawSolid);
    curves->SetColor(CRGBColor(0, 0, 0));
    curves->SetPositionsCount(1024);
    EXPECT_EQ(surfaceChanged.count + curvesChanged.count, 0) << "the stored values change nothing";

    surface->SetLowColor(CRGBColor(1, 0, 0));
    surface->SetHighColor(CRGBColor(1, 0, 0));
    surface->SetDrawStyle(k3DDrawPoints);
    EXPECT_EQ(surface->GetDrawStyle(), k3DDrawPoints);
    surfaceModel.surface.SetValue(Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>());
    EXPECT_EQ(surfaceChanged.count, 4) << "three settings and a new surface value";
    curves->SetColor(CRGBColor(1, 2, 3));
    curves->SetPositionsCount(3);
    curveModel.yCurve.SetValue(Math::TFunction<&Math::FunctionsLibrary::Identity>());
    EXPECT_EQ(curvesChanged.count, 3);
    grid.GetZConfig().SetReverse(true);
    EXPECT_EQ(gridChanged.count, 1) << "an axis change";

    // Hidden, the objects store their settings silently.
    surface->SetVisible(false);
    curves->SetVisible(false);
    grid.SetVisible(false);
    surfaceChanged.count = curvesChanged.count = gridChanged.count = 0;
    surface->SetHighColor(CRGBColor(9, 9, 9));
    surfaceModel.surface.SetValue(ProjectX());
    curves->SetColor(CRGBColor(9, 9, 9));
    grid.GetXConfig().SetReverse(true);
    EXPECT_EQ(surfaceChanged.count + curvesChanged.count + gridChanged.count, 0);
    // Shown again, the curves draw in the colour set meanwhile.
    curves->SetVisible(true);
    const CPrimitives drawn = Feedback(*curves);
    ASSERT_FALSE(drawn.vertices.empty());
    EXPECT_FLOAT_EQ(drawn.vertices[0].r, 9.0f / 255.0f);

    surface->GetChangedEvent()->RemoveListener(&surfaceChanged);
    curves->GetChangedEvent()->RemoveListener(&curvesChanged);
    grid.GetChangedEvent()->RemoveListener(&gridChanged);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
