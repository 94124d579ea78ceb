/*
 * Drives the OpenGL context emulation through typed Objective-C message sends. The fixture builds
 * a multisampled pixel format and a context from it. A view subclass, made at run time, draws a
 * red and green scene with that context from drawRect:, and the window is written to a PNG and
 * read back pixel by pixel. The context lives in a global because the drawing function is a plain
 * C function with no way to reach the fixture. Every test returns early when the skip variable is
 * set, before any OpenGL object is made.
 */
#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/gl/OpenGL.h"
#include "platform/graphics/ImageIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Mesa's software renderer runs clean under AddressSanitizer and UndefinedBehaviorSanitizer here; where a
// sanitized build trips over Mesa's own code, setting ORVIK_SKIP_GL skips these tests. The suite has no
// threads of its own and is not part of the ThreadSanitizer pass.

using namespace Cocoa;

namespace
{

// Each constant pairs a selector name with the C++ signature it is sent with, so the template
// argument fixes the argument and result types of every send made through it.
constexpr TMessage<id()> kAlloc("alloc");
constexpr TMessage<id(const NSOpenGLPixelFormatAttribute*)> kInitWithAttributes("initWithAttributes:");
constexpr TMessage<id(id, id)> kInitWithFormat("initWithFormat:shareContext:");
constexpr TMessage<void()> kMakeCurrentContext("makeCurrentContext");
constexpr TMessage<void()> kClearCurrentContext("clearCurrentContext");
constexpr TMessage<void(id)> kSetView("setView:");
constexpr TMessage<id()> kView("view");
constexpr TMessage<void()> kClearDrawable("clearDrawable");
constexpr TMessage<void()> kUpdate("update");
constexpr TMessage<void()> kFlushBuffer("flushBuffer");
constexpr TMessage<id(NSRect)> kInitWithFrame("initWithFrame:");
constexpr TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
constexpr TMessage<id()> kContentView("contentView");
constexpr TMessage<void(id)> kAddSubview("addSubview:");
constexpr TMessage<void(id)> kOrderFront("orderFront:");
constexpr TMessage<void(BOOL)> kSetNeedsDisplay("setNeedsDisplay:");
constexpr TMessage<void(NSRect)> kSetFrame("setFrame:");
constexpr TMessage<void()> kClose("close");
constexpr TMessage<NSRect()> kFrame("frame");

// The pixel formats an OpenGL widget asks for, in turn.
const NSOpenGLPixelFormatAttribute kMultisampled[] = {NSOpenGLPFAAccelerated,
                                                      NSOpenGLPFADoubleBuffer,
                                                      NSOpenGLPFANoRecovery,
                                                      NSOpenGLPFADepthSize,
                                                      32,
                                                      NSOpenGLPFASampleBuffers,
                                                      1,
                                                      NSOpenGLPFASamples,
                                                      4,
                                                      0};

// Set by SetUp and cleared by TearDown. DrawScene reads it because, as a method implementation,
// its signature leaves no room to pass the fixture.
id g_context = nullptr;

// Clears to red and draws a green quad over the middle half, as an OpenGL view draws: current context,
// scene, flush, no current context.
void DrawScene(id self, SEL, NSRect)
{
    // The gl calls below act on the current context, so this context is made current before any of
    // them.
    kMakeCurrentContext(g_context);
    NSRect frame = kFrame(self);
    // The viewport follows the view's own frame, so after the view is resized to 100 by 80 the
    // clear and the quad cover the new size.
    glViewport(0, 0, static_cast<GLsizei>(frame.size.width), static_cast<GLsizei>(frame.size.height));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With an identity modelview and this projection, the quad's corners at ±0.5 span the middle
    // half of the viewport, which is columns 20..39 of the 40-pixel-wide view placed at column 10.
    gluOrtho2D(-1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(0, 1, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, 0);
    glVertex3f(0.5f, -0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(-0.5f, 0.5f, 0);
    glEnd();
    // Sent while the context is still current, before the current context is cleared.
    kFlushBuffer(g_context);
    // clearCurrentContext is a class message, so it goes to the class object cast to id.
    kClearCurrentContext(static_cast<id>(NSOpenGLContextClass()));
}

Class SceneView()
{
    // A static local is initialised once, so the class pair is allocated and registered a single
    // time however many tests ask for it.
    static Class cls = []
    {
        Class c = objc_allocateClassPair(NSViewClass(), "TestSceneView", 0);
        // The type string encodes a void result, self, _cmd and a struct argument, matching
        // DrawScene's (id, SEL, NSRect).
        class_addMethod(c, sel_registerName("drawRect:"), imp_implementationWithFunction(DrawScene),
                        "v@:{CGRect=}");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// The PNG's pixel at (column, row from the top) as 0xRRGGBB.
uint32_t PngPixel(const std::vector<uint32_t>& pixels, int width, int column, int row)
{
    // Pixels are row-major with no padding, as ReadPng lays them out. The mask drops the alpha
    // byte, so a stored 0xFFFF0000 compares as 0xFF0000.
    return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] &
           0xFFFFFF;
}

// Returns false only when the bytes do not decode as a PNG; a missing or empty file gives no bytes
// and lands there too. On success pixels holds width × height values.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CGImageRef image = CGImageCreateWithPNGData(bytes.data(), bytes.size());
    if (!image)
    {
        return false;
    }
    width = static_cast<int>(CGImageGetWidth(image));
    height = static_cast<int>(CGImageGetHeight(image));
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    // A little-endian 32-bit bitmap with alpha first, so each uint32_t reads as 0xAARRGGBB and
    // PngPixel's mask leaves 0xRRGGBB.
    CGContextRef bitmap = CGBitmapContextCreate(
        pixels.data(), static_cast<size_t>(width), static_cast<size_t>(height), 8,
        static_cast<size_t>(width) * 4, space, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGColorSpaceRelease(space);
    // The image's top row goes to the first row of memory, which is why PngPixel counts rows from
    // the top.
    CGContextDrawImage(bitmap, CGRectMake(0, 0, width, height), image);
    CGContextRelease(bitmap);
    CGImageRelease(image);
    return true;
}

class OpenGLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("ORVIK_SKIP_GL"))
        {
            GTEST_SKIP() << "OpenGL is skipped in this build";
        }
        // Asks for accelerated, double-buffered, multisampled output with a 32-bit depth buffer. A
        // null result means no such format is available, and the test stops here.
        id format = kInitWithAttributes(kAlloc(static_cast<id>(NSOpenGLPixelFormatClass())), kMultisampled);
        ASSERT_NE(format, nullptr) << "no OpenGL through EGL here";
        g_context = kInitWithFormat(kAlloc(static_cast<id>(NSOpenGLContextClass())), format, nullptr);
        // The test's own reference to the format is dropped once the context has been initialised
        // from it.
        Release(format);
        ASSERT_NE(g_context, nullptr);
    }

    void TearDown() override
    {
        // Nulled after release so no later test's DrawScene sees a released context.
        Release(g_context);
        g_context = nullptr;
    }
};

TEST_F(OpenGLViewTest, AViewClearingToRedWithAGreenQuadShowsBothInTheWindowsPNG)
{
    id window = kInitWindow(kAlloc(static_cast<id>(NSWindowClass())), NSMakeRect(100, 100, 100, 80),
                            NSWindowStyleMaskBorderless, 2, YES);
    // The view covers columns 10..49, rows 40..69 from the top.
    id view = kInitWithFrame(kAlloc(static_cast<id>(SceneView())), NSMakeRect(10, 10, 40, 30));
    // The frame is y-up from the window's bottom, so its rows from the top start at 80 − (10 + 30)
    // = 40 and end at 80 − 10 − 1 = 69.
    kAddSubview(kContentView(window), view);
    // Binds the context's drawable to the view. view then returns it, and clearDrawable at the end
    // undoes the binding.
    kSetView(g_context, view);
    EXPECT_EQ(kView(g_context), view);
    kOrderFront(window, nullptr);

    std::string path = ::testing::TempDir() + "gl-window.png";
    ASSERT_TRUE(Testing::WriteWindowPNG(window, path));
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPng(path, pixels, width, height));
    // With the keep variable set, a second copy is written and the PNG is not removed at the end,
    // so both can be inspected after a failure.
    if (std::getenv("ORVIK_KEEP_PNG"))
    {
        Testing::WriteWindowPNG(window, path + ".first.png");
    }
    ASSERT_EQ(width, 100);
    ASSERT_EQ(height, 80);
    struct Case
    {
        int column;
        int row;
        uint32_t colour;
    };
    // Three points inside the view but outside the quad must be red, including its first and last
    // pixels (10,40) and (49,69). Three points inside the quad, within columns 20..39, must be
    // green.
    for (Case c : {Case{10, 40, 0xFF0000}, Case{49, 69, 0xFF0000}, Case{12, 67, 0xFF0000},
                   Case{30, 55, 0x00FF00}, Case{21, 48, 0x00FF00}, Case{38, 62, 0x00FF00}})
    {
        EXPECT_EQ(PngPixel(pixels, width, c.column, c.row), c.colour) << c.column << "," << c.row;
    }
    // Outside the view the window shows its own background, not the framebuffer.
    for (Case c : {Case{9, 55, 0}, Case{50, 55, 0}, Case{30, 39, 0}, Case{30, 70, 0}})
    {
        // Only pure red and pure green are ruled out, so any window background passes.
        uint32_t p = PngPixel(pixels, width, c.column, c.row);
        EXPECT_NE(p, 0xFF0000u) << c.column << "," << c.row;
        EXPECT_NE(p, 0x00FF00u) << c.column << "," << c.row;
    }

    // A larger view gets a framebuffer its size after update.
    kSetFrame(view, NSMakeRect(0, 0, 100, 80));
    // update comes after the frame change and before the redraw, so the scene is drawn at 100 by
    // 80: both corners red, the centre (50, 40) green.
    kUpdate(g_context);
    kSetNeedsDisplay(view, YES);
    ASSERT_TRUE(Testing::WriteWindowPNG(window, path));
    ASSERT_TRUE(ReadPng(path, pixels, width, height));
    EXPECT_EQ(PngPixel(pixels, width, 0, 0), 0xFF0000u);
    EXPECT_EQ(PngPixel(pixels, width, 99, 79), 0xFF0000u);
    EXPECT_EQ(PngPixel(pixels, width, 50, 40), 0x00FF00u);
    if (!std::getenv("ORVIK_KEEP_PNG"))
    {
        std::remove(path.c_str());
    }

    kClearDrawable(g_context);
    // After clearDrawable the context reports no view.
    EXPECT_EQ(kView(g_context), nullptr);
    Release(view);
    kClose(window);
}

// Attribute lists end at a zero. The cases check three rules: a value following an attribute that
// takes one is skipped, an unknown attribute rejects the whole list, and a null list is rejected.
TEST(OpenGLPixelFormatTest, AttributeListsAreReadToTheirEnd)
{
    if (std::getenv("ORVIK_SKIP_GL"))
    {
        GTEST_SKIP() << "OpenGL is skipped in this build";
    }
    const NSOpenGLPixelFormatAttribute plain[] = {NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer,
                                                  NSOpenGLPFADepthSize, 32, 0};
    // A value of an attribute that takes one is not read as an attribute, whatever it is.
    const NSOpenGLPixelFormatAttribute valueLikeAnAttribute[] = {NSOpenGLPFADepthSize, 99, 0};
    const NSOpenGLPixelFormatAttribute unknown[] = {NSOpenGLPFADoubleBuffer, 9999, 0};
    struct Case
    {
        const NSOpenGLPixelFormatAttribute* attributes;
        bool accepted;
    };
    for (Case c : {Case{kMultisampled, true}, Case{plain, true}, Case{valueLikeAnAttribute, true},
                   Case{unknown, false}, Case{nullptr, false}})
    {
        id format = kInitWithAttributes(kAlloc(static_cast<id>(NSOpenGLPixelFormatClass())), c.attributes);
        EXPECT_EQ(format != nullptr, c.accepted);
        Release(format);
    }
    // A context needs a pixel format.
    EXPECT_EQ(kInitWithFormat(kAlloc(static_cast<id>(NSOpenGLContextClass())), nullptr, nullptr), nullptr);
}

} // namespace
