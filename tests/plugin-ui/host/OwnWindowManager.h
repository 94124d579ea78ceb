#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest (which the including test has seen): Xlib defines None and Bool as macros.
#include "tests/support/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace Orvik::Audio::Plugin::Testing
{

// The window managers a test may start: openbox, with the system's configuration, and fluxbox, with its
// built-in defaults (its files in a folder of its own, not the user's).
enum class EWindowManager
{
    Openbox,
    Fluxbox
};

// A window manager on a display of the test's own, for the tests whose case needs one: it frames, places,
// stacks and focuses the top-level windows as a desktop does, and shows no window of its own or of a helper
// it starts (which would take the keyboard). The constructor returns once the manager
// manages the screen: it names its check window on the root (openbox also owns the WM_Sn selection), and it
// has started up all through. Its name on the root alone comes too early: a window mapped in the manager's
// last steps of starting up is left unmanaged until some later event wakes it. Openbox runs a command of ours
// just before it takes its first event, which tells us on a pipe; fluxbox, which has no such command, has
// started up once it manages a window mapped for the purpose (and it owns no WM_Sn selection). Managing() is
// false when it did not start (not installed, or it ended before managing the screen). Stopped with this
// object, or by a signal when the thread that made it ends without stopping it (a test that crashes).
class COwnWindowManager
{
public:
    explicit COwnWindowManager(EWindowManager manager = EWindowManager::Openbox,
                               const char* displayName = std::getenv("DISPLAY"))
    {
        if (displayName == nullptr)
            return;
        m_display = XOpenDisplay(displayName);
        int ready[2] = {-1, -1};
        if (m_display == nullptr || pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_output = ready[0];

        std::string display = std::string("DISPLAY=") + displayName;
        std::string home;
        if (manager == EWindowManager::Fluxbox)
        {
            char folder[] = "/tmp/orvik-fluxbox-XXXXXX";
            if (mkdtemp(folder) != nullptr)
                m_home = folder;
            home = "HOME=" + m_home;
            // Its style's wallpaper is set by a helper that, without an image viewer on the machine, shows a
            // message window of its own a moment later: a window of another program that takes the keyboard
            // at a time of its choosing, in the middle of whatever the test does. The overlay keeps the
            // style's background off the root (the manager makes its other files beside it).
            std::error_code made;
            if (!m_home.empty() && std::filesystem::create_directory(m_home + "/.fluxbox", made))
                std::ofstream(m_home + "/.fluxbox/overlay") << "background: none\n";
        }
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::string(*entry).rfind("DISPLAY=", 0) != 0 &&
                (home.empty() || std::string(*entry).rfind("HOME=", 0) != 0))
                environment.push_back(*entry);
        environment.push_back(display.data());
        if (!home.empty())
            environment.push_back(home.data());
        environment.push_back(nullptr);
        // The manager's output is the pipe, which its command inherits. Its read end stays open while the
        // manager runs: the manager ends on a write to a pipe without a reader, and writes a few lines at
        // most. The system's configuration, whatever the test set XDG_CONFIG_HOME to: the focus on a click
        // and the raise that come with it are bindings of that file, not of the manager's built-in defaults.
        // Fluxbox answers a TERM with X calls from its signal handler, which never return when the signal
        // came during one of its own: it is killed outright.
        m_stopSignal = manager == EWindowManager::Fluxbox ? SIGKILL : SIGTERM;
        std::vector<std::string> words = {"setpriv", "--pdeathsig",
                                          m_stopSignal == SIGKILL ? "KILL" : "TERM"};
        if (manager == EWindowManager::Openbox)
        {
            words.insert(words.end(),
                         {"openbox", "--sm-disable", "--startup", std::string("echo ") + kReady});
            if (access(kConfiguration, R_OK) == 0)
            {
                words.push_back("--config-file");
                words.push_back(kConfiguration);
            }
        }
        else
            words.insert(words.end(), {"fluxbox", "-no-slit", "-no-toolbar"});
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_manager, "setpriv", &actions, nullptr, arguments.data(), environment.data()) != 0)
            m_manager = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (manager == EWindowManager::Fluxbox)
        {
            m_managing = m_manager > 0 && FramesAWindow();
            if (!m_managing)
                Stop();
            return;
        }
        std::string line;
        bool told = false;
        char c = 0;
        pollfd wait{m_output, POLLIN, 0};
        // A hang guard only: the word comes at once, or the manager's end closes the pipe. The lines before
        // it are the manager's own messages.
        while (!told && m_manager > 0 && poll(&wait, 1, 60000) > 0 && read(m_output, &c, 1) == 1)
        {
            if (c != '\n')
                line += c;
            else
                told = std::exchange(line, std::string()) == kReady;
        }
        m_managing = told && ScreenManaged();
        if (!m_managing)
            Stop();
    }
    ~COwnWindowManager()
    {
        Stop();
        if (m_output >= 0)
            close(m_output);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        if (!m_home.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_home, ignored);
        }
    }
    COwnWindowManager(const COwnWindowManager&) = delete;
    COwnWindowManager& operator=(const COwnWindowManager&) = delete;

    bool Managing() const { return m_managing; }

    // Ends the manager (it gives its windows back to the root as it goes); returns once it is gone.
    void Stop()
    {
        if (m_manager <= 0)
            return;
        kill(m_manager, m_stopSignal);
        while (waitpid(m_manager, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        m_manager = -1;
        m_managing = false;
    }

private:
    static constexpr const char* kConfiguration = "/etc/xdg/openbox/rc.xml";
    static constexpr const char* kReady = "managing";

    // Whether the screen's manager selection has an owner and the root names a check window that exists, as
    // a manager that manages the screen leaves them.
    bool ScreenManaged() const
    {
        const std::string selection = "WM_S" + std::to_string(DefaultScreen(m_display));
        if (XGetSelectionOwner(m_display, XInternAtom(m_display, selection.c_str(), False)) == 0)
            return false;
        const std::vector<long> check = Orvik::Testing::PropertyLongs(m_display, DefaultRootWindow(m_display),
                                                                      "_NET_SUPPORTING_WM_CHECK");
        const Window named = check.size() == 1 ? static_cast<Window>(check[0]) : 0;
        // Looked for among the root's children, which asks nothing of a window that may be gone.
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool exists = false;
        if (named != 0 &&
            XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && !exists; ++i)
                exists = children[i] == named;
        if (children != nullptr)
            XFree(children);
        return exists;
    }

    // Whether the manager manages a window mapped for the purpose (one mapped before it started up is
    // managed as it does); a hang guard only: it does at once, or it ended. Fluxbox owns no WM_Sn selection.
    bool FramesAWindow() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto alive = [&]
        { return waitpid(m_manager, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline; };
        const Window probe =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(m_display, probe);
        XSync(m_display, False);
        bool framed = false;
        while (!framed && alive())
        {
            framed = !Orvik::Testing::PropertyLongs(m_display, probe, "WM_STATE").empty();
            if (!framed)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(m_display, probe);
        XSync(m_display, False);
        return framed;
    }

    Display* m_display = nullptr;
    std::string m_home; // fluxbox's own files
    pid_t m_manager = -1;
    int m_stopSignal = SIGTERM;
    int m_output = -1; // the read end of the manager's output
    bool m_managing = false;
};

} // namespace Orvik::Audio::Plugin::Testing
