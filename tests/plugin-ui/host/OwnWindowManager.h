#pragma once

#include "tests/support/SpawnChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

namespace Orvik::Audio::Plugin::Testing
{

// The window managers a test may start: openbox, with the system's configuration; fluxbox, with its built-in
// defaults (its files in a folder of its own, not the user's); and xfwm4, with its packaged defaults (its
// files in a folder of its own too), beside a message bus of its own.
enum class EWindowManager
{
    Openbox,
    Fluxbox,
    Xfwm4
};

// A window manager on a display of the test's own, for the tests whose case needs one: it frames, places,
// stacks and focuses the top-level windows as a desktop does, and shows no window of its own or of a helper
// it starts (which would take the keyboard). The constructor returns once the manager
// manages the screen: it names its check window on the root (openbox and xfwm4 also own the WM_Sn selection),
// and it has started up all through. Its name on the root alone comes too early: a window mapped in the
// manager's last steps of starting up is left unmanaged until some later event wakes it. Openbox runs a
// command of ours just before it takes its first event, which tells us on a pipe; fluxbox, which has no such
// command, has started up once it manages a window mapped for the purpose (and it owns no WM_Sn selection);
// xfwm4, which has none either, once it manages a window mapped after it managed a first one: the first may
// be one it found on the screen as it started, the second is one it was asked to manage while it takes its
// events. Managing() is false when it did not start (not installed, or it ended before managing the screen).
// Stopped with this object, or by a signal when the thread that made it ends without stopping it (a test that
// crashes); so is xfwm4's message bus, and nothing else of either runs.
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

        std::vector<std::string> settings = {std::string("DISPLAY=") + displayName};
        if (manager != EWindowManager::Openbox)
        {
            std::string folder =
                manager == EWindowManager::Fluxbox ? "/tmp/orvik-fluxbox-XXXXXX" : "/tmp/orvik-xfwm4-XXXXXX";
            if (mkdtemp(folder.data()) != nullptr)
                m_home = folder;
            settings.push_back("HOME=" + m_home);
        }
        if (manager == EWindowManager::Fluxbox)
        {
            // Its style's wallpaper is set by a helper that, without an image viewer on the machine, shows a
            // message window of its own a moment later: a window of another program that takes the keyboard
            // at a time of its choosing, in the middle of whatever the test does. The overlay keeps the
            // style's background off the root (the manager makes its other files beside it).
            std::error_code made;
            if (!m_home.empty() && std::filesystem::create_directory(m_home + "/.fluxbox", made))
                std::ofstream(m_home + "/.fluxbox/overlay") << "background: none\n";
            // As it starts, the manager also has that helper restore the last wallpaper ("fbsetbg -z"),
            // whatever the style says: a helper of that name that does nothing comes first on its path.
            if (!m_home.empty() && std::filesystem::create_directory(m_home + "/bin", made))
            {
                const std::string helper = m_home + "/bin/fbsetbg";
                std::ofstream(helper) << "#!/bin/sh\nexit 0\n";
                std::filesystem::permissions(helper, std::filesystem::perms::owner_all, made);
                const char* path = std::getenv("PATH");
                settings.push_back("PATH=" + m_home + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
            }
        }
        if (manager == EWindowManager::Xfwm4)
        {
            // Every per-user folder in ours, whatever the test or the user set them to: the manager and its
            // toolkit make files there as they start. Without the accessibility bridge, the toolkit asks for
            // no accessibility bus.
            settings.insert(settings.end(),
                            {"XDG_CONFIG_HOME=" + m_home + "/.config", "XDG_CACHE_HOME=" + m_home + "/.cache",
                             "XDG_DATA_HOME=" + m_home + "/.local/share",
                             "XDG_STATE_HOME=" + m_home + "/.local/state", "XDG_RUNTIME_DIR=" + m_home,
                             "NO_AT_BRIDGE=1"});
            const std::string address = StartBus(settings, ready[1]);
            if (address.empty())
            {
                close(ready[1]);
                return;
            }
            settings.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        }
        // The manager's output is the pipe, which its command inherits (xfwm4's goes nowhere: its bus's
        // address was all we read there). Its read end stays open while the manager runs: the manager ends on
        // a write to a pipe without a reader, and writes a few lines at most. For openbox the system's
        // configuration, whatever the test set XDG_CONFIG_HOME to: the focus on a click and the raise that
        // come with it are bindings of that file, not of the manager's built-in defaults. Fluxbox answers a
        // TERM with X calls from its signal handler, which never return when the signal came during one of
        // its own: it is killed outright. So is xfwm4, which keeps nothing: the server gives the windows it
        // framed back to the root, as it does for fluxbox's.
        m_stopSignal = manager == EWindowManager::Openbox ? SIGTERM : SIGKILL;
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
        else if (manager == EWindowManager::Fluxbox)
            words.insert(words.end(), {"fluxbox", "-no-slit", "-no-toolbar"});
        else
        {
            // No compositor: the windows draw straight to the screen the tests read back, as under the
            // others; and no session manager to look for.
            words.insert(words.end(), {"xfwm4", "--compositor=off", "--sm-client-disable"});
        }
        m_manager =
            Orvik::Testing::SpawnChild(words, settings, manager == EWindowManager::Xfwm4 ? -1 : ready[1]);
        close(ready[1]);
        if (manager != EWindowManager::Openbox)
        {
            m_managing = m_manager > 0 && FramesAWindow() &&
                         (manager == EWindowManager::Fluxbox || (FramesAWindow() && ScreenManaged()));
            if (!m_managing)
                Stop();
            return;
        }
        bool told = false;
        // A hang guard only: the word comes at once, or the manager's end closes the pipe. The lines before
        // it are the manager's own messages.
        for (std::string line; !told && m_manager > 0 && NextLine(line);)
            told = line == kReady;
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
    // The temporary folder that holds the manager's own files; empty for openbox, which makes none.
    const std::string& Home() const { return m_home; }
    // The processes started for the manager: the manager, and xfwm4's message bus; none once stopped.
    std::vector<pid_t> Processes() const
    {
        std::vector<pid_t> started;
        for (const pid_t process : {m_manager, m_bus})
            if (process > 0)
                started.push_back(process);
        return started;
    }

    // Ends the manager (it gives its windows back to the root as it goes), then its bus; returns once they
    // are gone.
    void Stop()
    {
        const bool started = m_manager > 0;
        End(m_manager, m_stopSignal);
        End(m_bus, SIGKILL);
        m_managing = false;
        // A manager killed outright is gone before the server has read its end, which gives its frames'
        // windows back to the root and destroys its check window: what comes next waits for that (a hang
        // guard only: the server reads it at once).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (started && CheckWindowExists() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    static constexpr const char* kConfiguration = "/etc/xdg/openbox/rc.xml";
    static constexpr const char* kReady = "managing";

    // Xfwm4 takes its settings over a session bus, and ends without one. Its bus is one of its own, which
    // can start no service: a settings daemon or an accessibility bus that the bus started would run apart
    // from it, out of reach of the signal that ends our processes with the test. Without the settings
    // daemon, xfwm4 keeps its packaged defaults, as on an account that has never changed them. The bus
    // writes its address on the pipe once it takes connections; empty when it did not start.
    std::string StartBus(const std::vector<std::string>& settings, int output)
    {
        const std::string configuration = m_home + "/bus.conf";
        {
            std::ofstream file(configuration);
            file << "<busconfig>\n"
                    "  <type>session</type>\n"
                    "  <listen>unix:dir="
                 << m_home
                 << "</listen>\n"
                    "  <auth>EXTERNAL</auth>\n"
                    "  <policy context=\"default\">\n"
                    "    <allow send_destination=\"*\"/>\n"
                    "    <allow receive_sender=\"*\"/>\n"
                    "    <allow own=\"*\"/>\n"
                    "  </policy>\n"
                    "</busconfig>\n";
            if (m_home.empty() || !file.flush())
                return std::string();
        }
        m_bus = Orvik::Testing::SpawnChild({"setpriv", "--pdeathsig", "KILL", "dbus-daemon", "--nofork",
                                            "--config-file=" + configuration, "--print-address"},
                                           settings, output);
        std::string address;
        if (m_bus <= 0 || !NextLine(address))
            address.clear();
        return address;
    }

    // The next line on the pipe, without its end; false when the pipe ended first. A hang guard only: what
    // is awaited comes at once, or the writer's end closes the pipe.
    bool NextLine(std::string& line) const
    {
        line.clear();
        char c = 0;
        pollfd wait{m_output, POLLIN, 0};
        while (poll(&wait, 1, 60000) > 0 && read(m_output, &c, 1) == 1)
        {
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    // Ends a process of ours with the signal and waits until it is gone.
    static void End(pid_t& process, int signal) { Orvik::Testing::EndChild(process, signal); }

    // Whether the screen's manager selection has an owner and the root names a check window that exists, as
    // a manager that manages the screen leaves them.
    bool ScreenManaged() const
    {
        const std::string selection = "WM_S" + std::to_string(DefaultScreen(m_display));
        return XGetSelectionOwner(m_display, XInternAtom(m_display, selection.c_str(), False)) != 0 &&
               CheckWindowExists();
    }

    // Whether the root names a manager's check window that exists.
    bool CheckWindowExists() const
    {
        if (m_display == nullptr)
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
    // managed as it does); a hang guard only: it does at once, or it ended.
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
    std::string m_home; // the manager's own files (fluxbox's, xfwm4's and its bus's)
    pid_t m_manager = -1;
    pid_t m_bus = -1; // xfwm4's message bus
    int m_stopSignal = SIGTERM;
    int m_output = -1; // the read end of the manager's output (of xfwm4's bus's)
    bool m_managing = false;
};

} // namespace Orvik::Audio::Plugin::Testing
