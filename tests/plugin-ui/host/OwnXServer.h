#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/SpawnChild.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace Orvik::Audio::Plugin::Testing
{

// A virtual X server (Xvfb) of the test's own, its one screen at the depth and size asked, on a display
// number the server finds free (or on the one asked, once that is free again); stopped with this object, or
// by a signal when the thread that made it ends without stopping it (a test that crashes, or ends its process
// at once on a failure). Name() is empty when it did not start (no Xvfb, a depth it refuses, the number asked
// taken).
class COwnXServer
{
public:
    explicit COwnXServer(int depth, int number = -1, const std::string& size = "1280x1024")
    {
        int ready[2] = {-1, -1};
        if (pipe(ready) != 0)
            return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        // The server writes its display number to the descriptor once it takes connections.
        // setpriv gives the server its parent-death signal, then becomes it.
        std::vector<std::string> words = {"setpriv",   "--pdeathsig", "TERM",
                                          "Xvfb",      "-displayfd",  std::to_string(ready[1]),
                                          "-screen",   "0",           size + "x" + std::to_string(depth),
                                          "-nolisten", "tcp",         "-noreset"};
        if (number >= 0)
            words.insert(words.begin() + 4, ":" + std::to_string(number));
        m_server = Orvik::Testing::SpawnChild(words);
        close(ready[1]);
        std::string shown;
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        // A hang guard only: the answer (or the server's end, which closes the pipe) comes at once.
        while (m_server > 0 && poll(&wait, 1, 60000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            shown += c;
        close(ready[0]);
        if (!shown.empty())
        {
            m_name = ":" + shown;
            m_number = std::atoi(shown.c_str());
        }
    }
    ~COwnXServer() { Stop(SIGTERM); }
    COwnXServer(const COwnXServer&) = delete;
    COwnXServer& operator=(const COwnXServer&) = delete;

    const std::string& Name() const { return m_name; }
    int Number() const { return m_number; }

    // The server dies at once, as a display that goes away under its clients; returns once it is gone.
    void Kill() { Stop(SIGKILL); }

private:
    void Stop(int signal) { Orvik::Testing::EndChild(m_server, signal); }

    pid_t m_server = -1;
    std::string m_name;
    int m_number = -1;
};

// An X server of a host's own, on a display number far above the ones other tests' servers take (they take
// the lowest free one), so that no other server takes it while it is down and comes back. Ends the process
// with status 30 when none starts (for a test that runs a host in a process of its own).
inline std::unique_ptr<COwnXServer> StartServerFarUp()
{
    std::unique_ptr<COwnXServer> own;
    for (int number = 600 + static_cast<int>(getpid() % 300); !own || own->Name().empty(); ++number)
    {
        if (number >= 950)
            std::_Exit(30);
        own = std::make_unique<COwnXServer>(24, number);
    }
    return own;
}

// Null when a test whose host loses its X server can run here; otherwise why it is skipped.
inline const char* LostServerTestSkip()
{
#if defined(__SANITIZE_THREAD__)
    return "Xlib unlocks a lost display's lock once more than it locked it when the loss's handlers return, "
           "which ThreadSanitizer reports";
#else
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "no display";
    XCloseDisplay(display);
    return nullptr;
#endif
}

// Runs the current test again, alone, in a new process of this program on the display, with the variables set
// (NAME=value each); its output joins this one's. Its exit status: 0 when the test passed there.
inline int RunTestOnDisplay(const std::string& display, std::vector<std::string> variables)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* arguments[] = {self.data(), filter.data(), nullptr};
    std::string displayVariable = "DISPLAY=" + display;
    std::vector<char*> environment;
    // A report file named for this process would be written over by the new one.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "GTEST_OUTPUT=", 13) != 0 && std::strncmp(*entry, "DISPLAY=", 8) != 0)
            environment.push_back(*entry);
    environment.push_back(displayVariable.data());
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()) == 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Orvik::Audio::Plugin::Testing
