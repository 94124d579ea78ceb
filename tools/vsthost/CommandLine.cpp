/*
 * Turns the arguments into Options and holds the usage text and the error reporter. The parser
 * reads argv once, left to right: the command word first, then the action word for chunk, then
 * options and file names in any order. Any error goes through usageError, which prints the message
 * and a hint and yields exit status 2. The result is nullopt when the command should run, or an
 * exit status to return at once. ReportFailure is also the error printer the commands themselves
 * use.
 */
#include "tools/vsthost/CommandLine.h"

#include "tools/vsthost/Text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace Orvik::VstHost
{

namespace
{

// The --block range is 1 to 65536 frames and the --rate range is 1 to 16777216 Hz (2^16 and 2^24);
// both are checked after parsing the number.
constexpr int kMaxBlockSize = 1 << 16;
constexpr int kMaxSampleRate = 1 << 24;

// Printed to standard output by --help or -h, either as the first word or anywhere after the
// command.
const char* const kUsage = R"(usage:
  vsthost info PLUGIN.so [options]
  vsthost process PLUGIN.so [IN.wav] OUT.wav [options]
  vsthost chunk get PLUGIN.so [--program] FILE [options]
  vsthost chunk set PLUGIN.so [--program] FILE [options]
  vsthost --help

info     prints the plug-in's identity (unique id as a number and as four characters, version, flags,
         inputs and outputs, names, vendor version, tail size, MIDI channels), every parameter with its
         name, label, display and normalised value, every program's name, and the plug-in's answers to the
         usual capability texts.
process  runs IN through the plug-in in blocks and writes OUT as a 32-bit float WAV file, as long as IN.
         IN may be any file libsndfile reads (WAV, AIFF, FLAC, ...). Without IN a short test signal is made
         (3 s of plucked stereo chords at 44100 Hz) and also written beside OUT as OUT's name + ".in.wav".
         Prints the program and the parameters the sound was processed with.
chunk    get: saves the plug-in's bank chunk, or with --program the current program's chunk, to FILE.
         set: loads FILE as the bank chunk (or program chunk), then prints what setChunk answered, the
         current program and every parameter, as info does.

options:
  --log FILE           write every request the plug-in makes to the host to FILE, one line each
                       ("-": standard error)
  --rate HZ            sample rate given to the plug-in (default: IN's rate for process, else 44100)
  --block N            largest block in frames, 1 to 65536 (default 512)
  --program P          select program P, a number or a name, before the parameters are set (info and
                       process)
  --param P=VALUE      set parameter P, an index or a name (case ignored), to the normalised VALUE, 0 to
                       1, after the program; repeatable

The plug-in is opened, given the sample rate and block size, then the program and the parameters; process
then resumes it, processes every block and suspends it; the plug-in is closed at the end.

Channels (process): plug-in input i reads channel i of IN; a mono IN feeds every input; inputs beyond IN's
channels get silence; IN's channels beyond the plug-in's inputs are dropped. OUT has one channel per plug-in
output. Samples are not resampled: with --rate, OUT carries the rate the plug-in ran at.

The host looks up VSTPluginMain and falls back to main. Exit status: 0 on success; 1 on failure, and then no
output file is written; 2 for a bad command line.
)";

// Answers kExitUsage so callers can write "return usageError(...)" straight into the optional<int>
// result.
int usageError(const std::string& message)
{
    ReportFailure(message);
    std::fputs("Try 'vsthost --help'.\n", stderr);
    return kExitUsage;
}

} // namespace

void ReportFailure(const std::string& message)
{
    std::fprintf(stderr, "vsthost: %s\n", message.c_str());
}

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options)
{
    // argv[0], the program's own name, is skipped.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    if (args[0] == "--help" || args[0] == "-h")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The command is stored before it is checked, so the "unknown command" message can quote it.
    options.command = args[0];
    std::size_t i = 1;
    if (options.command == "chunk")
    {
        // The action must be the very next word: "chunk --program get" is rejected.
        if (args.size() < 2 || (args[1] != "get" && args[1] != "set"))
            return usageError("chunk needs 'get' or 'set'");
        options.chunkAction = args[1];
        i = 2;
    }
    else if (options.command != "info" && options.command != "process")
        return usageError("unknown command '" + std::string(options.command) + "'");

    for (; i < args.size(); ++i)
    {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // After "chunk", --program is a flag without a value. For info and process it takes a
        // program number or name, so in "chunk get p.so --program 3" the 3 is taken as a file
        // name.
        if (arg == "--program" && options.command == "chunk")
            options.programChunk = true;
        else if (arg == "--log" || arg == "--rate" || arg == "--block" || arg == "--program" ||
                 arg == "--param")
        {
            if (!hasValue)
                return usageError(std::string(arg) + " needs a value");
            // The next word is consumed as the value even when it starts with '-'. That is what
            // lets "--log -" select standard error.
            const std::string_view value = args[++i];
            if (arg == "--log")
                options.logPath = std::string(value);
            else if (arg == "--rate")
            {
                const auto rate = ParseInteger(value);
                if (!rate || *rate < 1 || *rate > kMaxSampleRate)
                    return usageError("--rate needs a whole number of Hz from 1 to " +
                                      std::to_string(kMaxSampleRate));
                options.rate = static_cast<int>(*rate);
            }
            else if (arg == "--block")
            {
                const auto block = ParseInteger(value);
                if (!block || *block < 1 || *block > kMaxBlockSize)
                    return usageError("--block needs a number of frames from 1 to " +
                                      std::to_string(kMaxBlockSize));
                options.blockSize = static_cast<int>(*block);
            }
            else if (arg == "--program")
            {
                const auto program = ParseInteger(value);
                // A word that parses as a number outside 0 to INT32_MAX is rejected rather than
                // taken as a name. A word that does not parse becomes programName, e.g. "--program
                // 3" sets program 3 and "--program Lead" sets the name "Lead".
                if (program && (*program < 0 || *program > INT32_MAX))
                    return usageError("--program needs a program number or name");
                if (program)
                    options.program = static_cast<VstInt32>(*program);
                else if (value.empty())
                    return usageError("--program needs a program number or name");
                else
                    options.programName = std::string(value);
            }
            else
            {
                // The last '=' splits key from value, so "a=b=0.5" gives key "a=b" and value 0.5.
                // With no '=' the key is the whole text and the value stays -1, which the range
                // check below rejects.
                const std::size_t equals = value.rfind('=');
                const std::string_view key = value.substr(0, equals);
                const auto index = ParseInteger(key);
                const double normalised = equals == std::string_view::npos
                                              ? -1.0
                                              : ParseReal(value.substr(equals + 1)).value_or(-1.0);
                // The negated comparisons also reject NaN, which fails both >= 0 and <= 1. An
                // empty key, as in "=0.5", is rejected too.
                if ((index && (*index < 0 || *index > INT32_MAX)) || key.empty() || !(normalised >= 0.0) ||
                    !(normalised <= 1.0))
                    return usageError(
                        "--param needs INDEX=VALUE or NAME=VALUE with a value from 0 to 1, not '" +
                        std::string(value) + "'");
                // A numeric key fills index and leaves name empty; a name key uses index -1, as
                // ParameterSetting marks it.
                if (index)
                    options.parameters.push_back(
                        {static_cast<VstInt32>(*index), static_cast<float>(normalised), {}});
                else
                    options.parameters.push_back({-1, static_cast<float>(normalised), std::string(key)});
            }
        }
        else if (arg.size() > 1 && arg[0] == '-')
            return usageError("unknown option '" + std::string(arg) + "'");
        else
            options.files.emplace_back(arg);
    }

    // process wants plug-in, IN and OUT (3), chunk wants plug-in and FILE (2), info wants only the
    // plug-in (1). process with exactly 2 names is also accepted and runs on the generated test
    // signal, e.g. "process p.so out.wav".
    const std::size_t wanted = options.command == "process" ? 3 : options.command == "chunk" ? 2 : 1;
    const bool generatedInput = options.command == "process" && options.files.size() == 2;
    if (options.files.size() != wanted && !generatedInput)
        return usageError(options.command + " needs " + std::to_string(wanted) + " file names");
    return std::nullopt;
}

} // namespace Orvik::VstHost
