// vsthost: a command-line VST 2.4 host. It loads one plug-in library, prints what the plug-in says about
// itself, runs a sound file through it, and saves or loads its chunks; every request the plug-in makes to the
// host can be logged.

#include "tools/vsthost/OutputFile.h"
#include "tools/vsthost/PluginHost.h"
#include "tools/vsthost/Text.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Orvik::VstHost;

namespace
{

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr int kDefaultBlockSize = 512;
constexpr int kMaxBlockSize = 1 << 16;
constexpr double kDefaultSampleRate = 44100.0;
constexpr int kMaxSampleRate = 1 << 24;
constexpr VstInt32 kMaxChannels = 256;
constexpr std::streamsize kMaxChunkBytes = 1 << 28;

const char* const kUsage = R"(usage:
  vsthost info PLUGIN.so [options]
  vsthost process PLUGIN.so IN.wav OUT.wav [options]
  vsthost chunk get PLUGIN.so [--program] FILE [options]
  vsthost chunk set PLUGIN.so [--program] FILE [options]
  vsthost --help

info     prints the plug-in's identity (unique id as a number and as four characters, version, flags,
         inputs and outputs, names, vendor version, tail size, MIDI channels), every parameter with its
         name, label, display and normalised value, every program's name, and the plug-in's answers to the
         usual capability texts.
process  runs IN through the plug-in in blocks and writes OUT as a 32-bit float WAV file, as long as IN.
         IN may be any file libsndfile reads (WAV, AIFF, FLAC, ...).
chunk    get: saves the plug-in's bank chunk, or with --program the current program's chunk, to FILE.
         set: loads FILE as the bank chunk (or program chunk), then prints what setChunk answered, the
         current program and every parameter, as info does.

options:
  --log FILE           write every request the plug-in makes to the host to FILE, one line each
                       ("-": standard error)
  --rate HZ            sample rate given to the plug-in (default: IN's rate for process, else 44100)
  --block N            largest block in frames, 1 to 65536 (default 512)
  --program N          select program N before the parameters are set (info and process)
  --param INDEX=VALUE  set parameter INDEX to the normalised VALUE, 0 to 1, after the program; repeatable

The plug-in is opened, given the sample rate and block size, then the program and the parameters; process
then resumes it, processes every block and suspends it; the plug-in is closed at the end.

Channels (process): plug-in input i reads channel i of IN; a mono IN feeds every input; inputs beyond IN's
channels get silence; IN's channels beyond the plug-in's inputs are dropped. OUT has one channel per plug-in
output. Samples are not resampled: with --rate, OUT carries the rate the plug-in ran at.

The host looks up VSTPluginMain and falls back to main. Exit status: 0 on success; 1 on failure, and then no
output file is written; 2 for a bad command line.
)";

struct ParameterSetting
{
    VstInt32 index;
    float value;
};

struct Options
{
    std::string command;
    std::string chunkAction;
    std::vector<std::string> files;
    std::optional<std::string> logPath;
    std::optional<int> rate;
    int blockSize = kDefaultBlockSize;
    std::optional<VstInt32> program;
    bool programChunk = false;
    std::vector<ParameterSetting> parameters;
};

void fail(const std::string& message)
{
    std::fprintf(stderr, "vsthost: %s\n", message.c_str());
}

int usageError(const std::string& message)
{
    fail(message);
    std::fputs("Try 'vsthost --help'.\n", stderr);
    return kExitUsage;
}

// Parses the command line into options; answers an exit status when it cannot (or after --help).
std::optional<int> parseCommandLine(int argc, char** argv, Options& options)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    if (args[0] == "--help" || args[0] == "-h")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    options.command = args[0];
    std::size_t i = 1;
    if (options.command == "chunk")
    {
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
        if (arg == "--program" && options.command == "chunk")
            options.programChunk = true;
        else if (arg == "--log" || arg == "--rate" || arg == "--block" || arg == "--program" ||
                 arg == "--param")
        {
            if (!hasValue)
                return usageError(std::string(arg) + " needs a value");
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
                if (!program || *program < 0 || *program > INT32_MAX)
                    return usageError("--program needs a program number");
                options.program = static_cast<VstInt32>(*program);
            }
            else
            {
                const std::size_t equals = value.find('=');
                const auto index = ParseInteger(value.substr(0, equals));
                const double normalised = equals == std::string_view::npos
                                              ? -1.0
                                              : ParseReal(value.substr(equals + 1)).value_or(-1.0);
                if (!index || *index < 0 || *index > INT32_MAX || !(normalised >= 0.0) ||
                    !(normalised <= 1.0))
                    return usageError("--param needs INDEX=VALUE with a value from 0 to 1, not '" +
                                      std::string(value) + "'");
                options.parameters.push_back({static_cast<VstInt32>(*index), static_cast<float>(normalised)});
            }
        }
        else if (arg.size() > 1 && arg[0] == '-')
            return usageError("unknown option '" + std::string(arg) + "'");
        else
            options.files.emplace_back(arg);
    }

    const std::size_t wanted = options.command == "process" ? 3 : options.command == "chunk" ? 2 : 1;
    if (options.files.size() != wanted)
        return usageError(options.command + " needs " + std::to_string(wanted) + " file names");
    return std::nullopt;
}

// The log file and its closing: standard error is not closed.
struct LogFile
{
    std::FILE* file = nullptr;
    ~LogFile()
    {
        if (file && file != stderr)
            std::fclose(file);
    }
};

bool openLog(const Options& options, LogFile& log)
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
        fail("cannot write the log " + *options.logPath);
        return false;
    }
    return true;
}

// Loads the plug-in and brings it to the state the options ask for: open, sample rate, block size, program,
// parameters.
bool loadPlugin(CPluginHost& host, const std::string& path, const Options& options, double rate)
{
    host.SetSampleRate(rate);
    host.SetBlockSize(options.blockSize);
    std::string error;
    if (!host.Load(path, error))
    {
        fail(error);
        return false;
    }
    host.Dispatch(effOpen);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.Dispatch(effSetBlockSize, 0, options.blockSize);
    AEffect* effect = host.Effect();
    if (options.program)
    {
        if (*options.program >= effect->numPrograms)
        {
            fail("program " + std::to_string(*options.program) + " does not exist: the plug-in has " +
                 std::to_string(effect->numPrograms) + " programs");
            return false;
        }
        host.Dispatch(effBeginSetProgram);
        host.Dispatch(effSetProgram, 0, *options.program);
        host.Dispatch(effEndSetProgram);
    }
    for (const ParameterSetting& setting : options.parameters)
    {
        if (setting.index >= effect->numParams)
        {
            fail("parameter " + std::to_string(setting.index) + " does not exist: the plug-in has " +
                 std::to_string(effect->numParams) + " parameters");
            return false;
        }
        effect->setParameter(effect, setting.index, setting.value);
    }
    return true;
}

std::string flagsText(VstInt32 flags)
{
    static constexpr std::array<std::pair<VstInt32, const char*>, 11> names = {{
        {effFlagsHasEditor, "hasEditor"},
        {effFlagsHasClip, "hasClip"},
        {effFlagsHasVu, "hasVu"},
        {effFlagsCanMono, "canMono"},
        {effFlagsCanReplacing, "canReplacing"},
        {effFlagsProgramChunks, "programChunks"},
        {effFlagsIsSynth, "isSynth"},
        {effFlagsNoSoundInStop, "noSoundInStop"},
        {effFlagsExtIsAsync, "extIsAsync"},
        {effFlagsExtHasBuffer, "extHasBuffer"},
        {effFlagsCanDoubleReplacing, "canDoubleReplacing"},
    }};
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(flags));
    std::string text = hex;
    VstInt32 known = 0;
    for (const auto& [bit, name] : names)
    {
        known |= bit;
        if (flags & bit)
            text += std::string(" ") + name;
    }
    if (flags & ~known)
    {
        std::snprintf(hex, sizeof hex, " 0x%x", static_cast<unsigned>(flags & ~known));
        text += hex;
    }
    return text;
}

std::string canDoText(VstIntPtr answer)
{
    if (answer == 1)
        return "yes";
    if (answer == -1)
        return "no";
    if (answer == 0)
        return "unknown";
    return std::to_string(answer);
}

void printParameters(const CPluginHost& host)
{
    AEffect* effect = host.Effect();
    for (VstInt32 i = 0; i < effect->numParams; ++i)
    {
        const float value = effect->getParameter(effect, i);
        std::printf("parameter %d: name %s label %s display %s value %s\n", i,
                    QuoteText(host.DispatchText(effGetParamName, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamLabel, i)).c_str(),
                    QuoteText(host.DispatchText(effGetParamDisplay, i)).c_str(), RealText(value).c_str());
    }
}

void printCurrentProgram(const CPluginHost& host)
{
    std::printf("current program: %lld %s\n", static_cast<long long>(host.Dispatch(effGetProgram)),
                QuoteText(host.DispatchText(effGetProgramName)).c_str());
}

void printInfo(const CPluginHost& host, const std::string& path)
{
    AEffect* effect = host.Effect();
    std::printf("file: %s\n", path.c_str());
    std::printf("entry: %s\n", host.EntryName());
    std::printf("unique id: %d '%s'\n", effect->uniqueID, FourCharText(effect->uniqueID).c_str());
    std::printf("version: %d\n", effect->version);
    std::printf("flags: %s\n", flagsText(effect->flags).c_str());
    std::printf("inputs: %d\n", effect->numInputs);
    std::printf("outputs: %d\n", effect->numOutputs);
    std::printf("parameters: %d\n", effect->numParams);
    std::printf("programs: %d\n", effect->numPrograms);
    std::printf("initial delay: %d\n", effect->initialDelay);
    std::printf("vst version: %lld\n", static_cast<long long>(host.Dispatch(effGetVstVersion)));
    std::printf("effect name: %s\n", QuoteText(host.DispatchText(effGetEffectName)).c_str());
    std::printf("product: %s\n", QuoteText(host.DispatchText(effGetProductString)).c_str());
    std::printf("vendor: %s\n", QuoteText(host.DispatchText(effGetVendorString)).c_str());
    std::printf("vendor version: %lld\n", static_cast<long long>(host.Dispatch(effGetVendorVersion)));
    std::printf("tail size: %lld\n", static_cast<long long>(host.Dispatch(effGetTailSize)));
    std::printf("midi input channels: %lld\n",
                static_cast<long long>(host.Dispatch(effGetNumMidiInputChannels)));
    std::printf("midi output channels: %lld\n",
                static_cast<long long>(host.Dispatch(effGetNumMidiOutputChannels)));
    printParameters(host);
    printCurrentProgram(host);
    for (VstInt32 i = 0; i < effect->numPrograms; ++i)
    {
        std::array<char, 512> name{};
        const VstIntPtr answered = host.Dispatch(effGetProgramNameIndexed, i, 0, name.data());
        name.back() = 0;
        std::printf("program %d: %s\n", i, answered ? QuoteText(name.data()).c_str() : "(no name given)");
    }
    static constexpr std::array<const char*, 10> texts = {
        "sendVstEvents",
        "sendVstMidiEvent",
        "receiveVstEvents",
        "receiveVstMidiEvent",
        "receiveVstTimeInfo",
        "offline",
        "bypass",
        "midiProgramNames",
        "sizeWindow",
        "conformsToWindowRules",
    };
    for (const char* text : texts)
    {
        std::string copy = text;
        std::printf("canDo %s: %s\n", text, canDoText(host.Dispatch(effCanDo, 0, 0, copy.data())).c_str());
    }
}

int runInfo(const Options& options)
{
    LogFile log;
    if (!openLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!loadPlugin(host, options.files[0], options, options.rate.value_or(kDefaultSampleRate)))
        return kExitFailure;
    printInfo(host, options.files[0]);
    return 0;
}

struct SoundFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

int runProcess(const Options& options)
{
    const std::string& pluginPath = options.files[0];
    const std::string& inPath = options.files[1];
    const std::string& outPath = options.files[2];

    SF_INFO inInfo{};
    SoundFile in(sf_open(inPath.c_str(), SFM_READ, &inInfo));
    if (!in)
    {
        fail("cannot read " + inPath + ": " + sf_strerror(nullptr));
        return kExitFailure;
    }
    if (inInfo.channels < 1 || inInfo.samplerate < 1)
    {
        fail(inPath + " holds no channels");
        return kExitFailure;
    }
    const int rate = options.rate.value_or(inInfo.samplerate);

    LogFile log;
    if (!openLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!loadPlugin(host, pluginPath, options, rate))
        return kExitFailure;
    AEffect* effect = host.Effect();
    const VstInt32 inputs = effect->numInputs;
    const VstInt32 outputs = effect->numOutputs;
    if (inputs < 0 || inputs > kMaxChannels || outputs < 1 || outputs > kMaxChannels)
    {
        fail("cannot process with " + std::to_string(inputs) + " inputs and " + std::to_string(outputs) +
             " outputs");
        return kExitFailure;
    }
    const bool replacing = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
    if (!replacing && !effect->process)
    {
        fail("the plug-in offers no process call");
        return kExitFailure;
    }

    std::string error;
    COutputFile outFile(outPath);
    const int fd = outFile.Create(error);
    if (fd < 0)
    {
        fail(error);
        return kExitFailure;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = rate;
    outInfo.channels = outputs;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SoundFile out(sf_open_fd(fd, SFM_WRITE, &outInfo, SF_TRUE));
    if (!out)
    {
        close(fd);
        fail("cannot write " + outPath + ": " + sf_strerror(nullptr));
        return kExitFailure;
    }

    const int block = options.blockSize;
    const auto frameCount = static_cast<std::size_t>(block);
    const auto fileChannels = static_cast<std::size_t>(inInfo.channels);
    std::vector<float> interleavedIn(frameCount * fileChannels);
    std::vector<float> interleavedOut(frameCount * static_cast<std::size_t>(outputs));
    std::vector<std::vector<float>> inBuffers(static_cast<std::size_t>(inputs),
                                              std::vector<float>(frameCount));
    std::vector<std::vector<float>> outBuffers(static_cast<std::size_t>(outputs),
                                               std::vector<float>(frameCount));
    std::vector<float*> inPointers(std::max<std::size_t>(inBuffers.size(), 1), nullptr);
    std::vector<float*> outPointers(outBuffers.size());
    for (std::size_t c = 0; c < inBuffers.size(); ++c)
        inPointers[c] = inBuffers[c].data();
    for (std::size_t c = 0; c < outBuffers.size(); ++c)
        outPointers[c] = outBuffers[c].data();

    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effStartProcess);
    host.SetTransportPlaying(true);
    sf_count_t position = 0;
    bool written = true;
    for (;;)
    {
        const sf_count_t frames = sf_readf_float(in.get(), interleavedIn.data(), block);
        if (frames <= 0)
            break;
        const auto n = static_cast<std::size_t>(frames);
        for (std::size_t c = 0; c < inBuffers.size(); ++c)
        {
            const std::size_t source = fileChannels == 1 ? 0 : c;
            for (std::size_t f = 0; f < n; ++f)
                inBuffers[c][f] = source < fileChannels ? interleavedIn[f * fileChannels + source] : 0.0f;
        }
        for (auto& buffer : outBuffers)
            std::fill(buffer.begin(), buffer.end(), 0.0f);
        host.SetSamplePosition(static_cast<double>(position));
        host.SetInsideBlock(true);
        if (replacing)
            effect->processReplacing(effect, inPointers.data(), outPointers.data(),
                                     static_cast<VstInt32>(frames));
        else
            effect->process(effect, inPointers.data(), outPointers.data(), static_cast<VstInt32>(frames));
        host.SetInsideBlock(false);
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t c = 0; c < outBuffers.size(); ++c)
                interleavedOut[f * outBuffers.size() + c] = outBuffers[c][f];
        if (sf_writef_float(out.get(), interleavedOut.data(), frames) != frames)
        {
            written = false;
            break;
        }
        position += frames;
    }
    host.SetTransportPlaying(false);
    host.Dispatch(effStopProcess);
    host.Dispatch(effMainsChanged, 0, 0);

    if (sf_error(in.get()) != SF_ERR_NO_ERROR)
    {
        fail("cannot read " + inPath + ": " + sf_strerror(in.get()));
        return kExitFailure;
    }
    if (!written)
    {
        fail("cannot write " + outPath + ": " + sf_strerror(out.get()));
        return kExitFailure;
    }
    if (sf_close(out.release()) != 0)
    {
        fail("cannot write " + outPath);
        return kExitFailure;
    }
    if (!outFile.Commit(error))
    {
        fail(error);
        return kExitFailure;
    }
    std::printf("processed %lld frames at %d Hz: %d file channels into %d inputs, %d outputs written to %s\n",
                static_cast<long long>(position), rate, inInfo.channels, inputs, outputs, outPath.c_str());
    return 0;
}

bool requireChunks(const CPluginHost& host)
{
    if (host.Effect()->flags & effFlagsProgramChunks)
        return true;
    fail("the plug-in does not keep its programs as chunks");
    return false;
}

int runChunkGet(const Options& options)
{
    const std::string& filePath = options.files[1];
    LogFile log;
    if (!openLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!loadPlugin(host, options.files[0], options, options.rate.value_or(kDefaultSampleRate)) ||
        !requireChunks(host))
        return kExitFailure;
    void* data = nullptr;
    const VstIntPtr size = host.Dispatch(effGetChunk, options.programChunk ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
    {
        fail("the plug-in handed out no chunk");
        return kExitFailure;
    }
    std::string error;
    COutputFile file(filePath);
    const int fd = file.Create(error);
    if (fd < 0)
    {
        fail(error);
        return kExitFailure;
    }
    const char* bytes = static_cast<const char*>(data);
    VstIntPtr done = 0;
    while (done < size)
    {
        const ssize_t wrote = write(fd, bytes + done, static_cast<std::size_t>(size - done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
    if (close(fd) != 0 || done != size)
    {
        fail("cannot write " + filePath);
        return kExitFailure;
    }
    if (!file.Commit(error))
    {
        fail(error);
        return kExitFailure;
    }
    std::printf("wrote %lld bytes of %s chunk to %s\n", static_cast<long long>(size),
                options.programChunk ? "program" : "bank", filePath.c_str());
    return 0;
}

int runChunkSet(const Options& options)
{
    const std::string& filePath = options.files[1];
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
    {
        fail("cannot read " + filePath);
        return kExitFailure;
    }
    std::vector<char> chunk;
    chunk.reserve(static_cast<std::size_t>(std::min<std::streamoff>(kMaxChunkBytes, 1 << 20)));
    std::array<char, 65536> buffer;
    while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0)
    {
        chunk.insert(chunk.end(), buffer.data(), buffer.data() + file.gcount());
        if (static_cast<std::streamsize>(chunk.size()) > kMaxChunkBytes)
        {
            fail(filePath + " is too large for a chunk");
            return kExitFailure;
        }
    }
    if (file.bad())
    {
        fail("cannot read " + filePath);
        return kExitFailure;
    }
    if (chunk.empty())
    {
        fail(filePath + " is empty");
        return kExitFailure;
    }

    LogFile log;
    if (!openLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!loadPlugin(host, options.files[0], options, options.rate.value_or(kDefaultSampleRate)) ||
        !requireChunks(host))
        return kExitFailure;
    const VstIntPtr answer = host.Dispatch(effSetChunk, options.programChunk ? 1 : 0,
                                           static_cast<VstIntPtr>(chunk.size()), chunk.data());
    std::printf("setChunk answered %lld for %zu bytes of %s chunk\n", static_cast<long long>(answer),
                chunk.size(), options.programChunk ? "program" : "bank");
    printCurrentProgram(host);
    printParameters(host);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto status = parseCommandLine(argc, argv, options))
        return *status;
    if (options.command == "info")
        return runInfo(options);
    if (options.command == "process")
        return runProcess(options);
    return options.chunkAction == "get" ? runChunkGet(options) : runChunkSet(options);
}
