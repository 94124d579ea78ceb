#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"
#include "tests/support/TestInChild.h"

#include <sys/wait.h>

#include <cstdlib>

// The window manager the host tests start on their own display where a case needs one: it manages the screen
// once started (a window mapped then is framed), and it is gone once stopped or once the process that started
// it is gone, so that no test's manager outlives it.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

Window ParentOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    return parent;
}

bool ManagerSelectionOwned(Display* display)
{
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != 0;
}

class OwnWindowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            GTEST_SKIP() << "no display";
        XSetErrorHandler(&Orvik::Testing::IgnoreXError);
    }
    void TearDown() override
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    Display* m_display = nullptr;
};

TEST_F(OwnWindowManagerTest, ManagesTheScreenUntilStopped)
{
    ASSERT_FALSE(ManagerSelectionOwned(m_display)) << "a window manager runs on the test's display already";
    COwnWindowManager manager;
    ASSERT_TRUE(manager.Managing()) << "openbox did not start (Debian: apt-get install openbox)";
    EXPECT_TRUE(ManagerSelectionOwned(m_display));

    const Window window = Orvik::Testing::NewHostWindow(m_display, 40, 40, 200, 100);
    EXPECT_TRUE(WaitFor([&] { return ParentOf(m_display, window) != DefaultRootWindow(m_display); }))
        << "the window was not framed";

    manager.Stop();
    EXPECT_FALSE(ManagerSelectionOwned(m_display));
    EXPECT_EQ(ParentOf(m_display, window), DefaultRootWindow(m_display)) << "the frame outlived the manager";
    XDestroyWindow(m_display, window);
}

// A process that ends without stopping its manager (a test that crashes) takes the manager with it: the test
// runs again in a process of its own, which starts a manager and ends at once.
TEST_F(OwnWindowManagerTest, EndsWithTheProcessThatStartedIt)
{
    if (std::getenv("ORVIK_WM_LEFT_RUNNING") != nullptr)
    {
        COwnWindowManager manager;
        std::_Exit(manager.Managing() ? 0 : 1);
    }
    ASSERT_FALSE(ManagerSelectionOwned(m_display));
    const Orvik::Testing::CChildEnd child = Orvik::Testing::RunTestInChild(
        "OwnWindowManagerTest.EndsWithTheProcessThatStartedIt", {"ORVIK_WM_LEFT_RUNNING=1"}, kHangGuard);
    ASSERT_TRUE(child.ended && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
        << "the manager did not start in the child";
    EXPECT_TRUE(WaitFor([&] { return !ManagerSelectionOwned(m_display); }))
        << "the manager outlived its process";
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
