#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace Orvik::Testing
{

// Starts a program (the first word, looked up on the path) in this process's environment with the settings
// given ("NAME=value") in place of the ones of those names; its output to `output` (-1: nowhere), its errors
// nowhere. Descriptors not marked close-on-exec are inherited. The process id, or -1 when it could not start;
// the caller waits for it.
inline pid_t SpawnChild(std::vector<std::string> words, std::vector<std::string> settings = {},
                        int output = -1)
{
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string_view kept(*entry);
        const auto named = [&](const std::string& setting)
        { return kept.substr(0, kept.find('=') + 1) == setting.substr(0, setting.find('=') + 1); };
        if (std::none_of(settings.begin(), settings.end(), named))
            environment.push_back(*entry);
    }
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t process = -1;
    const int failed =
        posix_spawnp(&process, arguments[0], &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? process : -1;
}

// Ends a child started above with the signal and waits until it is gone. An X server can miss a TERM that
// comes as it settles down to wait for its clients (seen on a busy machine: it then waited for ever, and so did
// the test); the signal is sent again each second, and after ten the child is killed.
inline void EndChild(pid_t& process, int signal)
{
    if (process <= 0)
        return;
    kill(process, signal);
    for (int waited = 0;; ++waited)
    {
        const pid_t ended = waitpid(process, nullptr, WNOHANG);
        if (ended == process || (ended < 0 && errno != EINTR))
            break;
        if (waited > 0 && waited % 100 == 0)
            kill(process, waited >= 1000 ? SIGKILL : signal);
        usleep(10000);
    }
    process = -1;
}

} // namespace Orvik::Testing
