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
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace Orvik::Audio::Plugin::Testing
{

// A window manager (openbox, with the system's configuration) on a display of the test's own, for the tests
// whose case needs one: it frames, places, stacks and focuses the top-level windows as a desktop does. The
// constructor returns once the manager manages the screen: it has started up all through (it runs a command
// of ours just before it takes its first event, which tells us on a pipe), and it owns the screen's WM_Sn
// selection and names its check window on the root. Its name on the root alone comes too early: a window
// mapped in the manager's last steps of starting up is left unmanaged until some later event wakes it.
// Managing() is false when it did not start (no openbox, or it ended before managing the screen). Stopped
// with this object, or by a signal when the thread that made it ends without stopping it (a test that
// crashes).
class COwnWindowManager
{
public:
    explicit COwnWindowManager(const char* displayName = std::getenv("DISPLAY"))
    {
        if (displayName == nullptr)
            return;
        m_display = XOpenDisplay(displayName);
        int ready[2] = {-1, -1};
        if (m_display == nullptr || pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_output = ready[0];

        std::string display = std::string("DISPLAY=") + displayName;
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::string(*entry).rfind("DISPLAY=", 0) != 0)
                environment.push_back(*entry);
        environment.push_back(display.data());
        environment.push_back(nullptr);
        // The manager's output is the pipe, which its command inherits. Its read end stays open while the
        // manager runs: the manager ends on a write to a pipe without a reader, and writes a few lines at
        // most. The system's configuration, whatever the test set XDG_CONFIG_HOME to: the focus on a click
        // and the raise that come with it are bindings of that file, not of the manager's built-in defaults.
        std::vector<std::string> words = {"setpriv",
                                          "--pdeathsig",
                                          "TERM",
                                          "openbox",
                                          "--sm-disable",
                                          "--startup",
                                          std::string("echo ") + kReady};
        if (access(kConfiguration, R_OK) == 0)
        {
            words.push_back("--config-file");
            words.push_back(kConfiguration);
        }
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
    }
    COwnWindowManager(const COwnWindowManager&) = delete;
    COwnWindowManager& operator=(const COwnWindowManager&) = delete;

    bool Managing() const { return m_managing; }

    // Ends the manager (it gives its windows back to the root as it goes); returns once it is gone.
    void Stop()
    {
        if (m_manager <= 0)
            return;
        kill(m_manager, SIGTERM);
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

    Display* m_display = nullptr;
    pid_t m_manager = -1;
    int m_output = -1; // the read end of the manager's output
    bool m_managing = false;
};

} // namespace Orvik::Audio::Plugin::Testing
