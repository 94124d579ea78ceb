#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The window managers the host tests start on their own display where a case needs one: each manages the
// screen once started (a window mapped then is framed), and it is gone, with whatever it started (xfwm4's
// message bus), once stopped or once the process that started it is gone, so that nothing of a test's
// manager outlives it.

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

// Whether a process of that id runs (one that ended, waiting for its parent to read its end, runs no more).
bool Runs(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return false;
    const char state = line.size() > line.rfind(')') + 2 ? line[line.rfind(')') + 2] : 'X';
    return state != 'Z' && state != 'X';
}

class OwnWindowManagerTest : public ::testing::TestWithParam<EWindowManager>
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
    // Whether a window mapped now is framed by a manager within the hang guard.
    bool Framed(Window window) const
    {
        return WaitFor([&] { return ParentOf(m_display, window) != DefaultRootWindow(m_display); });
    }

    Display* m_display = nullptr;
};

TEST_P(OwnWindowManagerTest, ManagesTheScreenUntilStopped)
{
    const Window before = Orvik::Testing::NewHostWindow(m_display, 40, 40, 200, 100);
    EXPECT_EQ(ParentOf(m_display, before), DefaultRootWindow(m_display))
        << "a window manager runs on the test's display already";
    XDestroyWindow(m_display, before);
    COwnWindowManager manager(GetParam());
    ASSERT_TRUE(manager.Managing()) << "the window manager did not start (Debian: apt-get install openbox "
                                       "fluxbox xfwm4 dbus-daemon)";
    const std::vector<pid_t> processes = manager.Processes();

    const Window window = Orvik::Testing::NewHostWindow(m_display, 40, 40, 200, 100);
    EXPECT_TRUE(Framed(window)) << "the window was not framed";

    manager.Stop();
    EXPECT_EQ(ParentOf(m_display, window), DefaultRootWindow(m_display)) << "the frame outlived the manager";
    for (const pid_t process : processes)
        EXPECT_FALSE(Runs(process)) << "process " << process << " outlived the manager's stop";
    XDestroyWindow(m_display, window);
}

// A process that ends without stopping its manager (a test that crashes) takes the manager with it, and
// whatever it started for it: the test runs again in a process of its own, which starts a manager, names
// its processes in a file and ends at once.
TEST_P(OwnWindowManagerTest, EndsWithTheProcessThatStartedIt)
{
    const char* const list = std::getenv("ORVIK_WM_LEFT_RUNNING");
    if (list != nullptr)
    {
        COwnWindowManager manager(GetParam());
        std::ofstream named(list);
        // Its folder first: nothing of this process removes it, so the test does once the manager is gone.
        named << (manager.Home().empty() ? "-" : manager.Home()) << "\n";
        for (const pid_t process : manager.Processes())
            named << process << "\n";
        named.close();
        std::_Exit(manager.Managing() && named ? 0 : 1);
    }
    Orvik::Testing::CTemporaryFolder folder;
    const std::string file = folder.Path() + "/processes";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const Orvik::Testing::CChildEnd child =
        Orvik::Testing::RunTestInChild(std::string(test->test_suite_name()) + "." + test->name(),
                                       {"ORVIK_WM_LEFT_RUNNING=" + file}, kHangGuard);
    ASSERT_TRUE(child.ended && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
        << "the manager did not start in the child";
    std::ifstream named(file);
    std::string home;
    std::getline(named, home);
    std::vector<pid_t> processes;
    for (pid_t process = 0; named >> process;)
        processes.push_back(process);
    EXPECT_FALSE(processes.empty());
    for (const pid_t process : processes)
        EXPECT_TRUE(WaitFor([&] { return !Runs(process); }))
            << "process " << process << " outlived the process that started it";
    if (home.rfind("/tmp/orvik-", 0) == 0)
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, OwnWindowManagerTest,
                         ::testing::Values(EWindowManager::Openbox, EWindowManager::Fluxbox,
                                           EWindowManager::Xfwm4),
                         [](const ::testing::TestParamInfo<EWindowManager>& info)
                         {
                             return info.param == EWindowManager::Openbox   ? "Openbox"
                                    : info.param == EWindowManager::Fluxbox ? "Fluxbox"
                                                                            : "Xfwm4";
                         });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
