/*
 * Helpers the commands share: opening the log, loading the plug-in into the state the options ask
 * for, finding programs and parameters by name, and printing them. The finders and printers read
 * host.Effect(), so they follow a successful LoadPlugin.
 */
#include "tools/vsthost/Session.h"

#include <algorithm>
#include <cctype>

#include "tools/vsthost/Text.h"

namespace Orvik::VstHost
{

// Closes only a file it opened itself; the standard error stream chosen with "-" stays open.
CLogFile::~CLogFile()
{
    if (file && file != stderr)
        std::fclose(file);
}

// Without a log path it answers true and leaves file null; "-" selects standard error; any other
// path is opened for writing.
bool OpenLog(const Options& options, CLogFile& log)
{
    if (!options.logPath)
        return true;
    if (*options.logPath == "-")
    {
        log.file = stderr;
        return true;
    }
    log.file = std::fopen(options.logPath->c_str(), "w");
    if (!log.file)
    {
        ReportFailure("cannot write the log " + *options.logPath);
        return false;
    }
    return true;
}

namespace
{

// Compares byte by byte, case ignored; sizes must match first, so "Gain" matches "GAIN" but not
// "Gain ". The unsigned char cast keeps tolower away from negative values.
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

} // namespace

namespace
{

// The first of count items whose name, as the opcode gives it, matches.
std::optional<VstInt32> FindByName(const CPluginHost& host, VstInt32 opcode, VstInt32 count,
                                   const std::string& name)
{
    // Asks the plug-in for each name in turn, so duplicate names resolve to the lowest index, and
    // a count of zero or less finds nothing.
    for (VstInt32 i = 0; i < count; ++i)
        if (SameText(host.DispatchText(opcode, i), name))
            return i;
    return std::nullopt;
}

} // namespace

std::optional<VstInt32> FindProgram(const CPluginHost& host, const std::string& name)
{
    return FindByName(host, effGetProgramNameIndexed, host.Effect()->numPrograms, name);
}

std::optional<VstInt32> FindParameter(const CPluginHost& host, const std::string& name)
{
    return FindByName(host, effGetParamName, host.Effect()->numParams, name);
}

bool LoadPlugin(CPluginHost& host, const std::string& path, const Options& options, double rate)
{
    // Rate and block size go to the host before Load and are dispatched to the plug-in again after
    // effOpen.
    host.SetSampleRate(rate);
    host.SetBlockSize(options.blockSize);
    std::string error;
    if (!host.Load(path, error))
    {
        ReportFailure(error);
        return false;
    }
    // Open, then sample rate and block size, then program, then parameters, so the options'
    // parameter values are applied last.
    host.Dispatch(effOpen);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.Dispatch(effSetBlockSize, 0, options.blockSize);
    AEffect* effect = host.Effect();
    // A program name, when given, replaces any program number.
    std::optional<VstInt32> program = options.program;
    if (options.programName)
    {
        program = FindProgram(host, *options.programName);
        if (!program)
        {
            ReportFailure("no program is named " + QuoteText(*options.programName));
            return false;
        }
    }
    if (program)
    {
        // Only the upper bound is checked: with 8 programs, program 8 is refused.
        if (*program >= effect->numPrograms)
        {
            ReportFailure("program " + std::to_string(*program) + " does not exist: the plug-in has " +
                          std::to_string(effect->numPrograms) + " programs");
            return false;
        }
        host.Dispatch(effBeginSetProgram);
        host.Dispatch(effSetProgram, 0, *program);
        host.Dispatch(effEndSetProgram);
    }
    for (const ParameterSetting& setting : options.parameters)
    {
        // A parameter name, when given, replaces the index.
        VstInt32 index = setting.index;
        if (!setting.name.empty())
        {
            const std::optional<VstInt32> found = FindParameter(host, setting.name);
            if (!found)
            {
                ReportFailure("no parameter is named " + QuoteText(setting.name));
                return false;
            }
            index = *found;
        }
        if (index >= effect->numParams)
        {
            ReportFailure("parameter " + std::to_string(index) + " does not exist: the plug-in has " +
                          std::to_string(effect->numParams) + " parameters");
            return false;
        }
        // The value goes straight to the effect's setParameter, unchanged.
        effect->setParameter(effect, index, setting.value);
    }
    return true;
}

void PrintParameters(const CPluginHost& host)
{
    AEffect* effect = host.Effect();
    // Each parameter's value is read with getParameter; its texts come through the dispatcher and
    // are quoted, so one line stays one line.
    for (VstInt32 i = 0; i < effect->numParams; ++i)
    {
        const float value = effect->getParameter(effect, i);
        std::printf("parameter %d: name %s label %s display %s value %s\n", i,
                    QuoteText(host.DispatchText(effGetParamName, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamLabel, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamDisplay, i)).c_str(), RealText(value).c_str());
    }
}

void PrintCurrentProgram(const CPluginHost& host)
{
    // The dispatcher's result is widened to long long to match %lld.
    std::printf("current program: %lld %s\n", static_cast<long long>(host.Dispatch(effGetProgram)),
                QuoteText(host.DispatchText(effGetProgramName)).c_str());
}

} // namespace Orvik::VstHost
