#pragma once

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Orvik::Testing
{

// How a child process of a test ended.
struct CChildEnd
{
    bool spawned = false;
    // False when the child was still running at the hang guard; it was killed then.
    bool ended = false;
    // The wait status, for WIFEXITED and the like.
    int status = -1;
};

// Waits for the child process to end, at most `guard` (a hang guard: the wait ends as the child does); a
// child still running then is killed.
inline CChildEnd WaitForChild(pid_t child, std::chrono::milliseconds guard)
{
    CChildEnd end;
    end.spawned = true;
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!(end.ended = waitpid(child, &end.status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!end.ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &end.status, 0);
    }
    return end;
}

// Statuses of a process that forked a child and ends with the child's end (ExitWithForkedChildsEnd).
enum ForkedChildEnd
{
    kForkedChildEndedWell = 0,
    kForkedChildNotForked = 2,
    kForkedChildHung = 3, // still running at the hang guard (killed then)
    kForkedChildSignalled = 4,
    kForkedChildStatusBase = 10, // the child ended with this plus its own status (not 0)
};

// In a process of its own that forked `child` (-1: the fork failed): waits for the child at most `guard` and
// ends this process with a ForkedChildEnd.
[[noreturn]] inline void ExitWithForkedChildsEnd(pid_t child, std::chrono::milliseconds guard)
{
    if (child < 0)
        std::_Exit(kForkedChildNotForked);
    const CChildEnd end = WaitForChild(child, guard);
    if (!end.ended)
        std::_Exit(kForkedChildHung);
    if (!WIFEXITED(end.status))
        std::_Exit(kForkedChildSignalled);
    std::_Exit(WEXITSTATUS(end.status) == 0 ? kForkedChildEndedWell
                                            : kForkedChildStatusBase + WEXITSTATUS(end.status));
}

// Runs one test of this program ("Suite.Name") in a process of its own, a host whose exit or crash is the
// subject, and waits for it at most `guard`. `variables` ("NAME=value") are added to the environment,
// replacing any of the same name. The leak check is off in the child: it leaves up what it made, as a host
// that exits does.
inline CChildEnd RunTestInChild(const std::string& test, const std::vector<std::string>& variables,
                                std::chrono::milliseconds guard)
{
    auto replaced = [&variables](const char* entry)
    {
        if (std::strncmp(entry, "ASAN_OPTIONS=", 13) == 0)
            return true;
        for (const std::string& variable : variables)
            if (std::strncmp(entry, variable.c_str(), variable.find('=') + 1) == 0)
                return true;
        return false;
    };
    std::vector<std::string> environment = variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!replaced(*entry))
            environment.emplace_back(*entry);
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};

    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return {};
    return WaitForChild(child, guard);
}

// Runs the test in a process of its own (RunTestInChild) whose preferences go to a temporary folder of its
// own, and expects it to end by itself within `guard`, not by a signal, with status 0; `hung` says what a
// child that had not ended at the guard means. A caller lists what the child's other statuses mean.
inline void ExpectTestInChildEndsWell(const std::string& test, std::vector<std::string> variables,
                                      std::chrono::milliseconds guard,
                                      const char* hung = "the host did not end")
{
    CTemporaryFolder folder;
    variables.push_back("XDG_CONFIG_HOME=" + folder.Path());
    const CChildEnd child = RunTestInChild(test, variables, guard);
    ASSERT_TRUE(child.spawned);
    ASSERT_TRUE(child.ended) << hung;
    EXPECT_TRUE(WIFEXITED(child.status))
        << "ended by signal " << (WIFSIGNALED(child.status) ? WTERMSIG(child.status) : 0);
    EXPECT_EQ(WIFEXITED(child.status) ? WEXITSTATUS(child.status) : -1, 0);
}

// A fork test's cases, each in a process of its own. In such a process (the case's index in the environment
// variable `variable`), `run` runs its case and ends the process, with ExitWithForkedChildsEnd; in the test's
// own, every case is run so and expected to end with status 0 within `guard`, traced with `name` of the case.
template <class Case, size_t N, class Name, class Run>
void RunEveryCaseInChild(const std::string& test, const std::string& variable, const Case (&cases)[N],
                         Name name, Run run, std::chrono::milliseconds guard)
{
    if (const char* index = std::getenv(variable.c_str()))
        run(cases[std::atoi(index)]);
    for (size_t i = 0; i < N; ++i)
    {
        SCOPED_TRACE(name(cases[i]));
        // 3: the forked child hung (killed at its guard); 4: it ended by a signal; above 10: with that status
        // plus 10.
        ExpectTestInChildEndsWell(test, {variable + "=" + std::to_string(i)}, guard,
                                  "the process that forked did not end");
    }
}

} // namespace Orvik::Testing
