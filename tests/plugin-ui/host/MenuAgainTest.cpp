#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <optional>

// The built stereo plug-in's editor menu, opened with a right click on the editor's background, dismissed
// with Escape and opened again at once at the same place: the press after the menu is a click of its own,
// never the second of a double click with the press that opened the menu. A user answers on the screen
// (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// A place of the factory skin's background, below both sections.
constexpr int kBackgroundX = 326;
constexpr int kBackgroundY = 234;

class MenuAgainTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { StopScreenHost(); }

    // XTest clicks the right button where the pointer is, the press `delay` ms after what came before it
    // (the server waits, so the time between the presses is its own).
    void RightClick(unsigned long delay)
    {
        XTestFakeButtonEvent(m_display, 3, True, delay);
        XTestFakeButtonEvent(m_display, 3, False, CurrentTime);
        XSync(m_display, False);
    }
};

TEST_F(MenuAgainTest, ARightClickRightAfterEscapeDismissedTheMenuOpensItAgain)
{
    AEffect* effect = CreateEffect(&HostCallback);
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(0, 0);
    ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(host)), 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            return !Orvik::Testing::ShownPixels(m_display, Orvik::Testing::FirstChildOf(m_display, host))
                        .empty();
        }));

    Orvik::Testing::MovePointerTo(m_display, host, kBackgroundX, kBackgroundY);
    RightClick(0);
    Window menu = m_user->AwaitMenu();
    ASSERT_NE(menu, 0u) << "no menu at the first right click";
    for (int cycle = 1; cycle <= 10; ++cycle)
    {
        m_user->Key(XK_Escape);
        // The menu is gone and has let go of the pointer: the next press is the editor's.
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(menu) && !m_user->InputHeldElsewhere(); }));
        RightClick(100);
        menu = m_user->AwaitMenu();
        ASSERT_NE(menu, 0u) << "no menu at the right click after Escape, cycle " << cycle << " of 10";
    }
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(menu); }));
    m_host->Dispatch(effect, effEditClose);
    m_host->Dispatch(effect, effClose);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
