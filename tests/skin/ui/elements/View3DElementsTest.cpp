#include "gui/opengl/GUI3DObjectViewer.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/gl/OpenGL.h"
#include "serialization/memory/MemDataObject.h"
#include "skin/language/model/DictionaryObject.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/gui/opengl/Feedback.h"
#include "tests/skin/ui/SkinFixture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// The 3D elements in a skin window, drawn by Mesa's software renderer through EGL. What a scene sends to
// OpenGL is read back in feedback mode. Setting ORVIK_SKIP_GL skips these tests where a build cannot run
// OpenGL.

namespace Orvik::SkinEngine::Testing
{
namespace
{

using GUI::OpenGL::CGUI3DObjectViewer;

constexpr const char* kTransforms[] = {".transform.rx", ".transform.ry", ".transform.rz",
                                       ".transform.tx", ".transform.ty", ".transform.tz"};

// The model objects the 3D elements of the tests bind to.
constexpr const char* kModel = R"(<PARAM id="p" max="1"/><CURVE id="c" x_max="1"/>
    <FORMULA_SURFACE id="plane" formula="x*y" x_max="1" y_max="1"/>)";
constexpr const char* kGrid = R"(x_param_info_id="p.info" y_param_info_id="p.info" z_param_info_id="p.info")";

// What a scene drew, in window coordinates of a 100 x 100 viewport onto which the cube of half side 4
// around the origin is projected orthographically: the object space point (x, y) lands at
// (50 + 12.5 x, 50 + 12.5 y).
struct CDrawn
{
    int polygons = 0;
    std::vector<float> lineX;
    std::vector<float> lineY;
    float MinLineX() const { return *std::min_element(lineX.begin(), lineX.end()); }
    float MinLineY() const { return *std::min_element(lineY.begin(), lineY.end()); }
};

class View3DElementsTest : public SkinWindowTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("ORVIK_SKIP_GL"))
            GTEST_SKIP() << "OpenGL is skipped in this build";
        // Mesa's rasteriser threads are invisible to ThreadSanitizer; render on the calling thread alone.
        setenv("LP_NUM_THREADS", "0", 0);
        SkinWindowTest::SetUp();
    }

    bool OpenScene(const std::string& name, const std::string& body)
    {
        return Open(name, std::string("<SKIN>") + kModel + body + "</SKIN>");
    }

    CGUI3DObjectViewer* Viewer()
    {
        for (GUI::IChildCreate* widget : m_skin->GetSkinData().GetWidgets())
            if (auto* viewer = dynamic_cast<CGUI3DObjectViewer*>(widget))
                return viewer;
        return nullptr;
    }

    CDrawn Feedback(CGUI3DObjectViewer& viewer)
    {
        CDrawn drawn;
        viewer.MakeCurrent();
        std::vector<GLfloat> buffer(1u << 22);
        const GLint used =
            GUI::OpenGL::Testing::RenderFeedback(GL_2D, buffer, 4.0f, [&viewer] { viewer.DrawScene(); });
        viewer.DoneCurrent();
        EXPECT_GE(used, 0) << "the feedback buffer is large enough";
        for (GLint i = 0; i < used;)
        {
            const auto token = static_cast<GLint>(buffer[i++]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            {
                for (int k = 0; k < 2; ++k, i += 2)
                {
                    drawn.lineX.push_back(buffer[i]);
                    drawn.lineY.push_back(buffer[i + 1]);
                }
            }
            else if (token == GL_POLYGON_TOKEN)
            {
                ++drawn.polygons;
                i += 2 * static_cast<GLint>(buffer[i]) + 1;
            }
            else if (token == GL_POINT_TOKEN)
                i += 2;
            else
            {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return drawn;
    }
};

// A grid inside a surface element is the surface's child: it moves with the surface's position and is
// hidden with it. Only the grid draws lines; the solid surface draws polygons.
TEST_F(View3DElementsTest, NestedObjectsAreChildrenOfTheEnclosingOne)
{
    const std::string surface = R"(<COLOR_SURFACE_3D surface_id="plane" x_position="1" y_position="0.5")";
    const std::string grid = std::string("<GRID_3D ") + kGrid;
    ASSERT_TRUE(OpenScene("beside.xml",
                          "<VIEW_3D width=\"40\" height=\"40\">" + surface + "/>" + grid + "/></VIEW_3D>"));
    ASSERT_NE(Viewer(), nullptr);
    const CDrawn beside = Feedback(*Viewer());
    ASSERT_FALSE(beside.lineX.empty());
    EXPECT_GT(beside.polygons, 0);
    Close();

    const struct
    {
        const char* name;
        std::string body;
        float dx;
        float dy;
        bool lines;
        bool polygons;
    } cases[] = {
        {"inside.xml", surface + ">" + grid + "/></COLOR_SURFACE_3D>", 12.5f, 6.25f, true, true},
        {"hidden.xml", surface + R"( visible="false">)" + grid + "/></COLOR_SURFACE_3D>", 0, 0, false, false},
        {"grid-hidden.xml", surface + ">" + grid + R"( visible="false"/></COLOR_SURFACE_3D>)", 0, 0, false,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenScene(c.name, "<VIEW_3D width=\"40\" height=\"40\">" + c.body + "</VIEW_3D>"));
        const CDrawn drawn = Feedback(*Viewer());
        EXPECT_EQ(drawn.polygons > 0, c.polygons);
        ASSERT_EQ(!drawn.lineX.empty(), c.lines);
        if (c.lines)
        {
            EXPECT_NEAR(drawn.MinLineX() - beside.MinLineX(), c.dx, 0.01f);
            EXPECT_NEAR(drawn.MinLineY() - beside.MinLineY(), c.dy, 0.01f);
        }
        Close();
    }
}

// The items of a collection inside a 3D view add their objects to the scene, and take them out again when
// they go, before the objects they are bound to.
TEST_F(View3DElementsTest, CollectionItemsBuildIntoTheEnclosingScene)
{
    ASSERT_TRUE(OpenScene("items.xml", std::string(R"(<EXPOSED_OBJECTS object_ids="list.count"/>
        <VIEW_3D width="40" height="40"><COLOR_SURFACE_3D surface_id="plane" x_position="1">
          <COLLECTION id="list" count="2"><GRID_3D )") +
                                           kGrid + "/></COLLECTION></COLOR_SURFACE_3D></VIEW_3D>"));
    const CDrawn two = Feedback(*Viewer());
    ASSERT_FALSE(two.lineX.empty());
    // The items' grids move with the surface they were declared in.
    EXPECT_NEAR(two.MinLineX(), 50.0f + 12.5f, 0.01f);
    Param("list.count")->SetValue(1.0f);
    EXPECT_EQ(Feedback(*Viewer()).lineX.size() * 2, two.lineX.size());
    Param("list.count")->SetValue(0.0f);
    EXPECT_TRUE(Feedback(*Viewer()).lineX.empty());
    Param("list.count")->SetValue(2.0f);
    EXPECT_EQ(Feedback(*Viewer()).lineX.size(), two.lineX.size());
    // Unloading releases the items, then the view with the rest of its scene.
    Close();
}

TEST_F(View3DElementsTest, TheViewpointStartsAtTheDefaultOneAndReadsBackInDegrees)
{
    const std::string asked = R"(<EXPOSED_OBJECTS object_ids="v.transform.rx;v.transform.tz;v.x_ratio"/>)";
    ASSERT_TRUE(OpenScene("plain.xml", asked + R"(<VIEW_3D id="v" width="30" height="20"/>)"));
    CGUI3DObjectViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetTranslationZ(), -2.0f);
    EXPECT_EQ(viewer->GetRotationX(), 0.0f);
    EXPECT_EQ(Param("v.transform.tz")->GetValue(), -2.0f);
    EXPECT_EQ(Param("v.transform.tz")->GetInfo().GetDefault(), -2.0f);
    EXPECT_EQ(Rect(*viewer), "0,0 30x20");
    Close();

    ASSERT_TRUE(OpenScene("turned.xml", asked + R"(<VIEW_3D id="v" transform.rx="90" transform.tz="-5"
        x_ratio="0.5" width="30" height="20"/>)"));
    viewer = Viewer();
    EXPECT_NEAR(viewer->GetRotationX(), 90.0f, 1e-4f);
    EXPECT_NEAR(Param("v.transform.rx")->GetValue(), 90.0f, 1e-4f);
    EXPECT_NEAR(Param("v.transform.rx")->GetInfo().GetDefault(), 90.0f, 1e-4f);
    EXPECT_EQ(Param("v.transform.tz")->GetValue(), -5.0f);
    EXPECT_EQ(Param("v.x_ratio")->GetValue(), 0.5f);
    // A right click goes back to the default viewpoint, not to the view's initial one.
    Param("v.transform.rx")->SetValue(10.0f);
    Cocoa::Testing::CWindowDriver(m_window).Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kRight);
    EXPECT_NEAR(Param("v.transform.rx")->GetValue(), 90.0f, 1e-4f);
}

TEST_F(View3DElementsTest, DrawStyleKeywordsAreExact)
{
    const struct
    {
        const char* attribute;
        float style;
    } cases[] = {
        {R"(draw_style="points")", 0},
        {R"(draw_style="wireframe")", 1},
        {R"(draw_style="Wireframe")", 2},
        {"", 2},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ASSERT_TRUE(OpenScene("style" + std::to_string(index++) + ".xml",
                              std::string(R"(<EXPOSED_OBJECTS object_ids="s.draw_style"/><VIEW_3D>)") +
                                  R"(<COLOR_SURFACE_3D id="s" surface_id="plane" )" + c.attribute +
                                  "/></VIEW_3D>"));
        EXPECT_EQ(Param("s.draw_style")->GetValue(), c.style);
        Close();
    }
}

// A persistent viewpoint with an id makes its six exposures whether or not the skin refers to them, and
// they are part of the skin's state; without an id nothing is exposed or kept.
TEST_F(View3DElementsTest, APersistentViewpointIsExposedAndKeptOnlyWithAnId)
{
    const struct
    {
        const char* view;
        const char* id;
        bool exposed;
        bool persistent;
    } cases[] = {
        {R"(<VIEW_3D id="v" persistent_viewpoint="true"/>)", "v", true, true},
        {R"(<VIEW_3D id="" persistent_viewpoint="true"/>)", "", false, false},
        {R"(<EXPOSED_OBJECTS object_ids="v.transform.rx;v.transform.ry;v.transform.rz;v.transform.tx;)"
         R"(v.transform.ty;v.transform.tz"/><VIEW_3D id="v" persistent_viewpoint="True"/>)",
         "v", true, false},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.view);
        ASSERT_TRUE(OpenScene("persistent" + std::to_string(index++) + ".xml", c.view));
        for (const char* suffix : kTransforms)
        {
            const std::string name = std::string(c.id) + suffix;
            EXPECT_EQ(Model().GetDictionary()->Find(name.c_str()) != nullptr, c.exposed) << name;
            EXPECT_EQ(Model().GetPersistentObjects()->Find(name.c_str()) != nullptr, c.persistent) << name;
        }
        Close();
    }
}

TEST_F(View3DElementsTest, APersistentViewpointComesBackWithTheWindowsState)
{
    const std::string skin = R"(<VIEW_3D id="v" persistent_viewpoint="true" width="30" height="20"/>)";
    ASSERT_TRUE(OpenScene("kept.xml", skin));
    ASSERT_NE(Param("v.transform.ry"), nullptr);
    Param("v.transform.ry")->SetValue(40.0f);
    Param("v.transform.tx")->SetValue(0.5f);
    Close();
    Serialization::CMemDataObject state;
    ASSERT_TRUE(m_skin->Serialize(state));

    auto fresh = std::make_unique<CGUISkinWindow>();
    ASSERT_TRUE(fresh->DeSerialize(state));
    m_skin.swap(fresh);
    fresh.reset();
    ASSERT_TRUE(Reopen("kept.xml"));
    CGUI3DObjectViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_NEAR(viewer->GetRotationY(), 40.0f, 1e-4f);
    EXPECT_EQ(viewer->GetTranslationX(), 0.5f);
    EXPECT_EQ(viewer->GetTranslationZ(), -2.0f);
    Close();

    // Without persistence the same state leaves the viewpoint at its default.
    ASSERT_TRUE(OpenScene("kept.xml", R"(<VIEW_3D id="v" width="30" height="20"/>)"));
    EXPECT_EQ(Viewer()->GetRotationY(), 0.0f);
    EXPECT_EQ(Viewer()->GetTranslationX(), 0.0f);
}

// Turning the scene with the mouse is an edit gesture of the skin, as a control's drag is.
TEST_F(View3DElementsTest, MouseGesturesOnTheViewAreTheSkins)
{
    ASSERT_TRUE(OpenScene("gesture.xml", R"(<VIEW_3D id="v" width="30" height="20"/>)"));
    DataModel::Testing::CEventCounter begins(m_skin->GetSkinData().GetBeginCaptureEvent());
    DataModel::Testing::CEventCounter ends(m_skin->GetSkinData().GetEndCaptureEvent());
    Cocoa::Testing::CWindowDriver(m_window).Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kRight);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    Close();

    // Without an id the view's gestures are its own.
    ASSERT_TRUE(OpenScene("anonymous.xml", R"(<VIEW_3D width="30" height="20"/>)"));
    DataModel::Testing::CEventCounter none(m_skin->GetSkinData().GetBeginCaptureEvent());
    Cocoa::Testing::CWindowDriver(m_window).Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kRight);
    EXPECT_EQ(none.Count(), 0);
}

// The driver's texts are made only when the skin names them, and read the view's own context.
TEST_F(View3DElementsTest, TheOpenGLTextsAreMadeOnlyWhenAskedFor)
{
    ASSERT_TRUE(OpenScene("texts.xml", R"(<EXPOSED_OBJECTS object_ids="v.renderer"/>
        <VIEW_3D id="v" width="30" height="20"/>)"));
    auto* renderer =
        GetDictionaryObject<ModelTypes::ConstStringCapture>(*Model().GetDictionary(), "v.renderer", false);
    ASSERT_NE(renderer, nullptr);
    EXPECT_STRNE(renderer->GetValue(), "");
    EXPECT_STREQ(renderer->GetValue(), Viewer()->GetGLRenderer().GetText());
    EXPECT_EQ(Model().GetDictionary()->Find("v.vendor"), nullptr);
    EXPECT_EQ(Model().GetDictionary()->Find("v.version"), nullptr);
}

TEST_F(View3DElementsTest, CurvesAndSurfaceExposeTheirAxesAndOwnSettings)
{
    ASSERT_TRUE(OpenScene("curves.xml", R"(<EXPOSED_OBJECTS object_ids="xy.positions_count;xy.opacity;)"
                                        R"(xy.y_curve.orientation;xy.x_curve.x_zoom;s.z_zoom"/>
        <VIEW_3D><XY_CURVES_3D id="xy" x_curve_id="c" y_curve_id="c" positions_count="64" opacity="0.5"
            orientation="vertical" x_curve.x_zoom="2"/>
          <COLOR_SURFACE_3D id="s" surface_id="plane" z_zoom="3"/></VIEW_3D>)"));
    EXPECT_EQ(Param("xy.positions_count")->GetValue(), 64.0f);
    EXPECT_EQ(Param("xy.opacity")->GetValue(), 0.5f);
    EXPECT_EQ(Param("xy.y_curve.orientation")->GetValue(), 1.0f);
    EXPECT_EQ(Param("xy.x_curve.x_zoom")->GetValue(), 2.0f);
    EXPECT_EQ(Param("s.z_zoom")->GetValue(), 3.0f);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
