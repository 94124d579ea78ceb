#pragma once

#include "platform/vst/AEffect.h"

#include <optional>
#include <string>
#include <vector>

namespace Orvik::VstHost
{

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr double kDefaultSampleRate = 44100.0;

struct ParameterSetting
{
    VstInt32 index; // -1 when given by name
    float value;    // normalised, 0 to 1
    std::string name;
};

// What the command line asks for.
struct Options
{
    std::string command;     // "info", "process" or "chunk"
    std::string chunkAction; // "get" or "set"
    std::vector<std::string> files;
    std::optional<std::string> logPath;
    std::optional<int> rate;
    int blockSize = 512;
    std::optional<VstInt32> program;
    std::optional<std::string> programName; // --program given as a name
    bool programChunk = false;
    std::vector<ParameterSetting> parameters;
};

// Parses the command line into options. Answers an exit status when the program should end at once: 0 after
// printing the help, kExitUsage after a message about a bad command line.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

// Writes "vsthost: " and the message to standard error.
void ReportFailure(const std::string& message);

} // namespace Orvik::VstHost
