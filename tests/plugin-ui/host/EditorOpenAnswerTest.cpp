#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/ShownColours.h"

#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

// effEditOpen of the built plug-ins answers whether an editor shows in the host's window: a window the
// library's own connection cannot find (a bad id, one destroyed, one the host never sent to the server) gets
// no editor and the answer 0, and the next open in a good window draws; a window the host sends while the
// open waits gets the editor; a window of a 32-bit visual with alpha shows it opaque in its own colours.
// Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

class EditorOpenAnswerTest : public ::testing::TestWithParam<const char*>, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin(GetParam(), false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_host.emplace();
        m_effect = CreateEffect(&HostCallback);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        if (m_effect != nullptr)
            m_host->Dispatch(m_effect, effClose);
        m_host.reset();
        CloseHostedPlugin();
    }

    VstIntPtr Open(Window window) { return m_host->Dispatch(m_effect, effEditOpen, AsParent(window)); }
    void Close() { m_host->Dispatch(m_effect, effEditClose); }

    // What the editor put in the host's window shows once it drew and two looks agree; empty when it
    // never drew.
    ShownPicture SettledPicture(Window host)
    {
        ShownPicture last;
        ShownPicture now;
        WaitFor(
            [&]
            {
                last = std::move(now);
                now = ReadPicture(m_display, Orvik::Testing::FirstChildOf(m_display, host));
                return now.Drawn() && now.colours == last.colours;
            });
        return now.Drawn() ? now : ShownPicture{};
    }

    // Opens the editor in a good window and expects it to draw there; closes it again.
    void ExpectAGoodWindowShowsTheEditor(const std::string& after)
    {
        const Window good = NewHostWindow(0, 0);
        ASSERT_EQ(Open(good), 1) << "after " << after;
        EXPECT_TRUE(SettledPicture(good).Drawn()) << "after " << after;
        Close();
    }

    std::optional<CHostThread> m_host;
    AEffect* m_effect = nullptr;
};

TEST_P(EditorOpenAnswerTest, AWindowTheLibraryCannotFindGetsNoEditorAndTheNextGoodWindowDoes)
{
    // A second connection of the host's, whose requests reach the server only when it flushes them.
    Display* unflushed = XOpenDisplay(nullptr);
    ASSERT_NE(unflushed, nullptr);
    struct Case
    {
        const char* name;
        std::function<Window()> window;
    };
    const Case cases[] = {
        {"an id no window ever had", [&] { return static_cast<Window>(XAllocID(m_display)); }},
        {"a destroyed window",
         [&]
         {
             const Window gone = Orvik::Testing::NewHostWindow(m_display, 0, 0, kSkinWidth, kSkinHeight);
             XDestroyWindow(m_display, gone);
             XSync(m_display, False);
             return gone;
         }},
        {"a window its host never sent to the server",
         [&]
         {
             const Window window = XCreateSimpleWindow(unflushed, DefaultRootWindow(unflushed), 0, 0,
                                                       kSkinWidth, kSkinHeight, 0, 0, 0);
             XMapWindow(unflushed, window);
             return window;
         }},
    };
    for (const Case& c : cases)
    {
        ERect* rect = nullptr;
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditGetRect, &rect), 1) << c.name;
        ASSERT_NE(rect, nullptr);
        const ERect before = *rect;
        const Window window = c.window();
        EXPECT_EQ(Open(window), 0) << c.name;
        // The library is as before the call: the editor's size is as it was, closing changes nothing, and
        // the next open in a good window shows the editor.
        ASSERT_EQ(m_host->Dispatch(m_effect, effEditGetRect, &rect), 1) << c.name;
        EXPECT_EQ(rect->right - rect->left, before.right - before.left) << c.name;
        EXPECT_EQ(rect->bottom - rect->top, before.bottom - before.top) << c.name;
        Close();
        ExpectAGoodWindowShowsTheEditor(c.name);
    }
    XCloseDisplay(unflushed);
}

TEST_P(EditorOpenAnswerTest, AWindowTheHostSendsWhileTheOpenWaitsGetsTheEditor)
{
    Display* late = XOpenDisplay(nullptr);
    ASSERT_NE(late, nullptr);
    const Window window =
        XCreateSimpleWindow(late, DefaultRootWindow(late), 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0);
    XMapWindow(late, window);
    std::future<VstIntPtr> answer = m_host->DispatchLater(m_effect, effEditOpen, AsParent(window));
    // The host's connection sends the window a moment after the call began (or once it answered, which is
    // then too early).
    answer.wait_for(std::chrono::milliseconds(100));
    XSync(late, False);
    EXPECT_EQ(answer.get(), 1);
    EXPECT_TRUE(SettledPicture(window).Drawn());
    Close();
    XDestroyWindow(late, window);
    XCloseDisplay(late);
}

TEST_P(EditorOpenAnswerTest, AHostWindowOfAVisualWithAlphaShowsTheEditorOpaqueInItsColours)
{
    XVisualInfo argb{};
    if (!XMatchVisualInfo(m_display, DefaultScreen(m_display), 32, TrueColor, &argb))
        GTEST_SKIP() << "no 32-bit visual on this screen";

    const Window plain = NewHostWindow(0, 0);
    ASSERT_EQ(Open(plain), 1);
    const ShownPicture expected = SettledPicture(plain);
    ASSERT_TRUE(expected.Drawn()) << "the editor drew nothing in a window of the screen's own visual";
    Close();

    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(m_display, DefaultRootWindow(m_display), argb.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    const Window alpha =
        XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, kSkinWidth, kSkinHeight, 0, 32,
                      InputOutput, argb.visual, CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    m_windows.push_back(alpha);
    XMapRaised(m_display, alpha);
    XSync(m_display, False);
    ASSERT_EQ(Open(alpha), 1);
    // The editor draws its skin a while after a first plain fill: its picture comes to be the expected one.
    ShownPicture shown;
    WaitFor(
        [&]
        {
            shown = ReadPicture(m_display, Orvik::Testing::FirstChildOf(m_display, alpha));
            return DifferenceFrom(expected, shown).empty();
        });
    EXPECT_EQ(DifferenceFrom(expected, shown), "");
    EXPECT_EQ(shown.translucent, 0) << "of " << shown.colours.size() << " pixels";
    Close();
    XFreeColormap(m_display, attributes.colormap);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, EditorOpenAnswerTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
