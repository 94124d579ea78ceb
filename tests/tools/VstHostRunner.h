#pragma once

// Helpers for the vsthost tests: a scratch folder, sound files written and read with libsndfile, and runs of
// vsthost as a child process with its exit status and output captured.

#include <fcntl.h>
#include "tests/support/TemporaryFolder.h"
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace VstHostTesting
{

using ScratchFolder = Orvik::Testing::CTemporaryFolder;

struct Sound
{
    int channels = 0;
    int rate = 0;
    int format = 0;
    std::vector<float> samples; // interleaved

    std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float At(std::size_t frame, int channel) const
    {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

inline bool WriteSound(const std::string& path, const Sound& sound)
{
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = static_cast<sf_count_t>(sound.Frames());
    const bool written = sf_writef_float(file, sound.samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

inline bool ReadSound(const std::string& path, Sound& sound)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.format = info.format;
    sound.samples.assign(static_cast<std::size_t>(info.frames * info.channels), 0.0f);
    const bool read = sf_readf_float(file, sound.samples.data(), info.frames) == info.frames;
    sf_close(file);
    return read;
}

// A deterministic test signal: each channel its own mix of two sines and a sawtooth, below full scale.
inline Sound MakeSignal(int channels, int rate, std::size_t frames)
{
    Sound sound{channels, rate, 0, {}};
    sound.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            const double t = static_cast<double>(f);
            sound.samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(
                    0.4 * std::sin(t * 0.013 * (c + 1)) + 0.2 * std::sin(t * 0.29 + c) +
                    0.1 * (static_cast<double>((f * 7 + static_cast<std::size_t>(c) * 3) % 50) / 50.0 - 0.5));
        }
    return sound;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct RunResult
{
    int status = -1; // exit status, or -1 when the child did not exit normally
    std::string out;
    std::string err;

    bool Has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

// Runs vsthost with the arguments; its standard output and error go to files in the scratch folder. With
// foreignPlugin the leak checker of a sanitizer build is switched off in the child: plug-ins we did not write
// may leak at unload, and that is not the host's fault.
inline RunResult RunVstHost(const std::vector<std::string>& args, const ScratchFolder& scratch,
                            bool foreignPlugin = false)
{
    std::vector<std::string> argv{ORVIK_VSTHOST};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers;
    for (std::string& arg : argv)
        argvPointers.push_back(arg.data());
    argvPointers.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!foreignPlugin || std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0)
            environment.emplace_back(*entry);
    if (foreignPlugin)
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") +
                              "detect_leaks=0");
    }
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    const std::string outPath = scratch / ".stdout";
    const std::string errPath = scratch / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult result;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                                    environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

} // namespace VstHostTesting
