#pragma once

#include "tools/vsthost/CommandLine.h"
#include "tools/vsthost/PluginHost.h"

#include <cstdio>
#include <optional>
#include <string>

namespace Orvik::VstHost
{

// The log the options ask for: a file of its own, which it closes, or standard error.
struct CLogFile
{
    std::FILE* file = nullptr;
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
};

bool OpenLog(const Options& options, CLogFile& log);

// Loads the plug-in and brings it to the state the options ask for: open, sample rate, block size, program,
// parameters. Reports what failed.
bool LoadPlugin(CPluginHost& host, const std::string& path, const Options& options, double rate);

// The first program or parameter whose name matches, case ignored.
std::optional<VstInt32> FindProgram(const CPluginHost& host, const std::string& name);
std::optional<VstInt32> FindParameter(const CPluginHost& host, const std::string& name);
// Every parameter's name, label, display and normalised value, one line each.
void PrintParameters(const CPluginHost& host);
// The current program's number and name.
void PrintCurrentProgram(const CPluginHost& host);

// The commands; each answers the program's exit status and reports its failures.
int RunInfo(const Options& options);
int RunProcess(const Options& options);
int RunChunkGet(const Options& options);
int RunChunkSet(const Options& options);

} // namespace Orvik::VstHost
