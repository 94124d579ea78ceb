#include "gui/opengl/GUI3DObjectViewer.h"
#include "gui/widgets/WidgetAdapter.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/opengl/Scene.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// Mesa's software renderer through EGL without a surface; setting ORVIK_SKIP_GL skips these tests where a
// build cannot run it.

namespace Orvik::GUI::OpenGL
{
namespace
{

using namespace GUI::Testing;
using Cocoa::Testing::CWindowDriver;
using Testing::CSquare;
using EButton = CWindowDriver::EButton;

constinit const TMessage<void(NSRect)> kDrawRect("drawRect:");
constinit const TMessage<void()> kLockFocus("lockFocus");
constinit const TMessage<void()> kUnlockFocus("unlockFocus");

// Appends its name to a shared log when its event fires.
class CNamedListener : public Core::ICommand
{
public:
    CNamedListener(std::vector<std::string>* log, std::string name) : m_pLog(log), m_name(std::move(name)) {}
    void Execute() override { m_pLog->push_back(m_name); }

private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
};

// Logs the six viewpoint events and the capture of a widget, and detaches from them with itself.
class CViewpointLog
{
public:
    explicit CViewpointLog(COpenGLWidget& widget) : m_widget(widget)
    {
        const char* names[8] = {"tx", "ty", "tz", "rx", "ry", "rz", "begin", "end"};
        for (int i = 0; i < 8; ++i)
        {
            m_listeners.emplace_back(&entries, names[i]);
        }
        for (int i = 0; i < 8; ++i)
        {
            Event(i)->AddListener(&m_listeners[i]);
        }
    }
    ~CViewpointLog()
    {
        for (int i = 0; i < 8; ++i)
        {
            Event(i)->RemoveListener(&m_listeners[i]);
        }
    }

    std::vector<std::string> entries;

private:
    Core::IEventProvider* Event(int i)
    {
        switch (i)
        {
        case 0:
            return m_widget.GetTranslationXChangedEvent();
        case 1:
            return m_widget.GetTranslationYChangedEvent();
        case 2:
            return m_widget.GetTranslationZChangedEvent();
        case 3:
            return m_widget.GetRotationXChangedEvent();
        case 4:
            return m_widget.GetRotationYChangedEvent();
        case 5:
            return m_widget.GetRotationZChangedEvent();
        case 6:
            return m_widget.GetViewpointCapture()->GetBeginCaptureEvent();
        default:
            return m_widget.GetViewpointCapture()->GetEndCaptureEvent();
        }
    }

    COpenGLWidget& m_widget;
    std::vector<CNamedListener> m_listeners;
};

// A viewer that counts its invalidations and checks the GL state after each frame.
class CCheckedViewer : public CGUI3DObjectViewer
{
public:
    explicit CCheckedViewer(I3DObject& root) : CGUI3DObjectViewer(root) {}

    void Invalidate() override
    {
        ++invalidations;
        CGUI3DObjectViewer::Invalidate();
    }
    void RenderScene() override
    {
        CGUI3DObjectViewer::RenderScene();
        ++frames;
        lastError = glGetError();
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        finiteProjection = true;
        for (double value : projection)
        {
            finiteProjection = finiteProjection && std::isfinite(value);
        }
    }

    int invalidations = 0;
    int frames = 0;
    GLenum lastError = GL_NO_ERROR;
    bool finiteProjection = false;
};

using Entries = std::vector<std::string>;

class OpenGLWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ORVIK_SKIP_GL"))
        {
            GTEST_SKIP() << "OpenGL is skipped in this build";
        }
        // Mesa's software rasteriser draws on threads of its own, ordered by locks inside the uninstrumented
        // driver that ThreadSanitizer cannot see; the tests render on the calling thread alone. The driver
        // reads this when the first context is made.
        setenv("LP_NUM_THREADS", "0", 0);
        m_window = NewWindow(100, 100);
        m_content = OSX::kContentView(m_window);
        OSX::kOrderFront(m_window, nullptr);
    }

    void TearDown() override
    {
        if (m_window)
        {
            OSX::kClose(m_window);
            OSX::kRelease(m_window);
        }
    }

    // Creates the widget at (x, y), w x h in the window, with the viewpoint a 3D view starts from.
    void Create(COpenGLWidget& widget, int w = 100, int h = 100, int x = 0, int y = 0)
    {
        widget.SetPosition(Core::C2DPoint(x, y));
        widget.SetSize(Core::C2DSize(w, h));
        widget.SetDefaultTranslationZ(-2.0f);
        widget.ResetViewpoint();
        ASSERT_TRUE(widget.Create(*GetOrCreateWidget(m_content)));
    }

    // The window's pixel as 0xRRGGBB.
    uint32_t Pixel(int column, int row)
    {
        return Cocoa::Testing::WindowPixel(m_window, column, row) & 0xFFFFFF;
    }

    id m_window = nullptr;
    id m_content = nullptr;
};

TEST_F(OpenGLWidgetTest, TheViewGetsAContextAndTheRendererIsRecorded)
{
    COpenGLWidget widget;
    EXPECT_EQ(widget.GetContext(), nullptr);
    EXPECT_EQ(widget.GetGLRenderer().GetLength(), 0);
    Create(widget);
    EXPECT_NE(widget.GetContext(), nullptr);
    EXPECT_GT(widget.GetGLVendor().GetLength(), 0);
    EXPECT_GT(widget.GetGLRenderer().GetLength(), 0);
    EXPECT_GT(widget.GetGLVersion().GetLength(), 0);
    std::string className = Cocoa::object_getClassName(widget.GetNativeView());
    EXPECT_NE(className.find("COpenGLWidgetBase_NSView"), std::string::npos) << className;
    // From farther away the demonstration scene shows its two bodies left and right on the cleared
    // background; no context stays current.
    widget.SetTranslationZ(-6.0f);
    EXPECT_NE(Pixel(20, 50), 0u);
    EXPECT_NE(Pixel(80, 50), 0u);
    EXPECT_EQ(Pixel(50, 50), 0u);
    EXPECT_EQ(Pixel(50, 2), 0u);
    EXPECT_EQ(Cocoa::objc_msgSend<id>(reinterpret_cast<id>(Cocoa::NSOpenGLContextClass()),
                                      Cocoa::sel_registerName("currentContext")),
              nullptr);
}

TEST_F(OpenGLWidgetTest, SettersStoreAndNotifyOnlyRealChanges)
{
    COpenGLWidget widget;
    CViewpointLog log(widget);
    widget.SetRotationX(90.0f);
    EXPECT_NEAR(widget.GetRotationX(), 90.0f, 1e-4f);
    widget.SetRotationX(90.0f);
    widget.SetRotationY(std::numeric_limits<float>::quiet_NaN());
    widget.SetTranslationY(0.0f);
    widget.SetTranslationY(0.5f);
    widget.SetXRatio(2.0f);
    EXPECT_EQ(log.entries, (Entries{"rx", "ty"}));
    EXPECT_EQ(widget.GetXRatio(), 2.0f);
    EXPECT_EQ(widget.GetRotationY(), 0.0f);

    // The radians kept for 90 degrees: the product taken in double, stored as float.
    widget.SetDefaultRotationX(90.0f);
    widget.SetDefaultTranslationZ(-3.0f);
    log.entries.clear();
    widget.ResetViewpoint();
    EXPECT_EQ(log.entries, (Entries{"tx", "ty", "tz", "rx", "ry", "rz"}));
    EXPECT_FLOAT_EQ(widget.GetTranslationZ(), -3.0f);
    EXPECT_EQ(widget.GetTranslationY(), 0.0f);
    EXPECT_NEAR(widget.GetRotationX(), 90.0f, 1e-4f);

    // A NaN default does not stick: the next real value replaces it.
    widget.SetDefaultTranslationX(std::numeric_limits<float>::quiet_NaN());
    widget.ResetViewpoint();
    log.entries.clear();
    widget.SetTranslationX(1.0f);
    EXPECT_EQ(widget.GetTranslationX(), 1.0f);
    EXPECT_EQ(log.entries, (Entries{"tx"}));
}

TEST_F(OpenGLWidgetTest, TheWheelMovesTheSceneInStepsBetweenTheLimits)
{
    COpenGLWidget widget;
    Create(widget);
    CWindowDriver driver(m_window);
    CViewpointLog log(widget);
    for (int i = 0; i < 10; ++i)
    {
        driver.Scroll(50, 50, 1.0);
    }
    EXPECT_NEAR(widget.GetTranslationZ(), -5.0f, 1e-5f);
    ASSERT_EQ(log.entries.size(), 30u);
    EXPECT_EQ((Entries{log.entries[0], log.entries[1], log.entries[2]}), (Entries{"begin", "tz", "end"}));

    widget.SetTranslationZ(-2.0f);
    for (int i = 0; i < 10; ++i)
    {
        driver.Scroll(50, 50, 1.0, NSEventModifierFlagShift);
    }
    EXPECT_NEAR(widget.GetTranslationZ(), -2.3f, 1e-5f);

    // Far enough in either direction the wheel stops at the limit, and once there notifies nothing.
    driver.Scroll(50, 50, 100.0);
    EXPECT_EQ(widget.GetTranslationZ(), -10.0f);
    log.entries.clear();
    driver.Scroll(50, 50, 1.0);
    EXPECT_EQ(log.entries, (Entries{"begin", "end"}));
    driver.Scroll(50, 50, -100.0);
    EXPECT_EQ(widget.GetTranslationZ(), 0.0f);
    log.entries.clear();
    driver.Scroll(50, 50, -3.0);
    EXPECT_EQ(log.entries, (Entries{"begin", "end"}));
}

TEST_F(OpenGLWidgetTest, ALeftDragTurnsTheSceneLikeATrackball)
{
    COpenGLWidget widget;
    Create(widget);
    CWindowDriver driver(m_window);
    CViewpointLog log(widget);

    // A press and a drag that goes nowhere turn nothing.
    driver.MouseDown(50, 50);
    driver.MouseDrag(50, 50);
    EXPECT_EQ(log.entries, (Entries{"begin"}));

    // Ten pixels to the right of the centre: a turn about y by acos of the sphere's z there.
    driver.MouseDrag(60, 50);
    driver.MouseUp(60, 50);
    EXPECT_EQ(log.entries, (Entries{"begin", "rx", "ry", "rz", "end"}));
    float x = 2.0f * 10.0f / 99.0f;
    float expected = std::acos(std::sqrt(1.0f - x * x)) * 180.0f / 3.14159265f;
    EXPECT_NEAR(widget.GetRotationY(), -expected, 0.05f);
    EXPECT_NEAR(widget.GetRotationX(), 0.0f, 0.05f);
    EXPECT_NEAR(widget.GetRotationZ(), 0.0f, 0.05f);

    // Moving without a button held turns nothing.
    log.entries.clear();
    driver.MouseMove(80, 80);
    EXPECT_TRUE(log.entries.empty());

    // Upward from the centre turns the front up, about x, after the turn so far.
    driver.MouseDown(50, 50);
    driver.MouseDrag(50, 40);
    driver.MouseUp(50, 40);
    // The new turn comes first: x takes it whole and y keeps its angle.
    EXPECT_NEAR(widget.GetRotationX(), expected, 0.05f);
    EXPECT_NEAR(widget.GetRotationY(), -expected, 0.05f);
    EXPECT_NEAR(widget.GetRotationZ(), 0.0f, 0.05f);
}

TEST_F(OpenGLWidgetTest, AControlDragMovesTheSceneUnderThePointer)
{
    COpenGLWidget widget;
    Create(widget);
    CWindowDriver driver(m_window);
    CViewpointLog log(widget);
    driver.MouseDown(50, 50, EButton::kLeft, NSEventModifierFlagControl);
    driver.MouseDrag(60, 70, EButton::kLeft, NSEventModifierFlagControl);
    driver.MouseUp(60, 70, EButton::kLeft, NSEventModifierFlagControl);
    EXPECT_EQ(log.entries, (Entries{"begin", "tx", "ty", "end"}));
    // At distance 2 the view is 2 tan(22.5 degrees) high over 100 pixels.
    float perPixel = 2.0f * 2.0f * std::tan(3.14159265f / 8.0f) / 100.0f;
    EXPECT_NEAR(widget.GetTranslationX(), 10.0f * perPixel, 1e-4f);
    EXPECT_NEAR(widget.GetTranslationY(), -20.0f * perPixel, 1e-4f);
    EXPECT_EQ(widget.GetRotationX(), 0.0f);
}

TEST_F(OpenGLWidgetTest, ARightClickRestoresTheDefaultViewpointAsOneGesture)
{
    COpenGLWidget widget;
    Create(widget);
    CWindowDriver driver(m_window);
    CViewpointLog log(widget);
    driver.Click(50, 50, EButton::kRight);
    EXPECT_EQ(log.entries, (Entries{"begin", "tx", "ty", "tz", "rx", "ry", "rz", "end"}))
        << "every event fires even when nothing changed";
    widget.SetRotationZ(30.0f);
    widget.SetTranslationX(1.0f);
    driver.Click(50, 50, EButton::kRight);
    EXPECT_EQ(widget.GetRotationZ(), 0.0f);
    EXPECT_EQ(widget.GetTranslationX(), 0.0f);
    EXPECT_EQ(widget.GetTranslationZ(), -2.0f);
}

TEST_F(OpenGLWidgetTest, TheViewerDrawsItsObjectsAndOutlinesStayWithTheirObject)
{
    auto* root = new C3DCompositeObject;
    // At distance 2, x = 0.4 is about 24 pixels from the centre of a 100 pixel view.
    auto* outlined = new CSquare(-0.4f, 0.0f, 0.15f, 0xFF0000, true);
    auto* filled = new CSquare(0.4f, 0.0f, 0.15f, 0x00FF00);
    root->AddChild(*outlined);
    root->AddChild(*filled);
    CCheckedViewer viewer(*root);
    Create(viewer);

    // Inside the outlined square the background shows; the square after it is filled. The probes avoid the
    // squares' diagonals, where a renderer may split a quad.
    EXPECT_EQ(Pixel(29, 48), 0u);
    EXPECT_EQ(Pixel(79, 48), 0x00FF00u);
    EXPECT_EQ(Pixel(70, 53), 0x00FF00u);
    EXPECT_EQ(Pixel(50, 50), 0u);
    EXPECT_EQ(Pixel(5, 5), 0u);
    bool outlineDrawn = false;
    for (int column = 10; column < 40 && !outlineDrawn; ++column)
    {
        outlineDrawn = (Pixel(column, 48) & 0xFF0000) > 0x800000;
    }
    EXPECT_TRUE(outlineDrawn) << "the outline itself is drawn";
    EXPECT_EQ(viewer.lastError, static_cast<GLenum>(GL_NO_ERROR));

    // Moving an object redraws it at its new place.
    const float up[3] = {0.0f, 0.4f, 0.0f};
    filled->SetPosition(up);
    EXPECT_EQ(Pixel(79, 48), 0u);
    EXPECT_EQ(Pixel(79, 24), 0x00FF00u);

    // A hidden root leaves the cleared background.
    root->SetVisible(false);
    EXPECT_EQ(Pixel(79, 24), 0u);
    EXPECT_EQ(filled->draws, 2);
}

TEST_F(OpenGLWidgetTest, TwoViewersSideBySideEachShowTheirOwnScene)
{
    auto* left = new C3DCompositeObject;
    left->AddChild(*new CSquare(0, 0, 0.2f, 0xFF0000));
    auto* right = new C3DCompositeObject;
    right->AddChild(*new CSquare(0, 0, 0.2f, 0x0000FF));
    CCheckedViewer leftViewer(*left);
    CCheckedViewer rightViewer(*right);
    Create(leftViewer, 50, 100, 0, 0);
    Create(rightViewer, 50, 100, 50, 0);
    EXPECT_EQ(Pixel(27, 49), 0xFF0000u);
    EXPECT_EQ(Pixel(77, 49), 0x0000FFu);
    EXPECT_EQ(Pixel(48, 49), 0u);
    EXPECT_EQ(Pixel(52, 49), 0u);

    // Redrawing one leaves the other as it was.
    left->SetVisible(false);
    EXPECT_EQ(Pixel(27, 49), 0u);
    EXPECT_EQ(Pixel(77, 49), 0x0000FFu);
    EXPECT_NE(leftViewer.GetContext(), rightViewer.GetContext());
}

TEST_F(OpenGLWidgetTest, TheViewerRedrawsForChangesItCanShowOnly)
{
    bool leafGone = false;
    bool branchLeafGone = false;
    auto* root = new C3DCompositeObject;
    auto* branch = new C3DCompositeObject;
    auto* leaf = new CSquare(0, 0, 0.1f, 0xFFFFFF, false, &leafGone);
    auto* branchLeaf = new CSquare(0, 0, 0.1f, 0xFFFFFF, false, &branchLeafGone);
    {
        CCheckedViewer viewer(*root);
        root->AddChild(*leaf);
        root->AddChild(*branch);
        branch->AddChild(*branchLeaf);
        EXPECT_EQ(viewer.invalidations, 3);
        branch->SetVisible(false);
        EXPECT_EQ(viewer.invalidations, 4);
        const float position[3] = {1, 0, 0};
        branchLeaf->SetPosition(position);
        branchLeaf->SetOpacity(0.5f);
        branchLeaf->SetVisible(false);
        EXPECT_EQ(viewer.invalidations, 4) << "changes inside the hidden branch";
        leaf->SetVisible(false);
        leaf->SetPosition(position);
        leaf->SetVisible(true);
        EXPECT_EQ(viewer.invalidations, 6) << "hiding and showing the leaf only";
    }
    EXPECT_TRUE(leafGone);
    EXPECT_TRUE(branchLeafGone);
}

TEST_F(OpenGLWidgetTest, AViewerWithoutHeightRendersWithoutErrors)
{
    struct Case
    {
        int width, height;
    };
    for (Case k : {Case{100, 0}, Case{0, 0}, Case{1, 1}})
    {
        auto* root = new C3DCompositeObject;
        root->AddChild(*new CSquare(0, 0, 0.5f, 0xFF0000));
        CCheckedViewer viewer(*root);
        Create(viewer, k.width, k.height);
        // Nothing of the view shows, so a display pass skips it: lock and draw it as AppKit would.
        id view = viewer.GetNativeView();
        kLockFocus(view);
        kDrawRect(view, NSMakeRect(0, 0, k.width, k.height));
        kUnlockFocus(view);
        EXPECT_GE(viewer.frames, 1);
        EXPECT_EQ(viewer.lastError, static_cast<GLenum>(GL_NO_ERROR)) << k.width << "x" << k.height;
        EXPECT_TRUE(viewer.finiteProjection) << k.width << "x" << k.height;
        viewer.DestroyNative();
    }
}

} // namespace
} // namespace Orvik::GUI::OpenGL
