/*
 * Implements the info command: opens the log, loads the plug-in at the requested or default rate,
 * and prints its identity, flags, ports, names, vendor data, tail size and MIDI channels, one line
 * each. It then prints the parameters, the current program, each program's name and the plug-in's
 * answers to a fixed list of capability texts. flagsText and canDoText turn raw flag bits and
 * canDo answers into readable words.
 */
#include "tools/vsthost/Session.h"

#include "tools/vsthost/Text.h"

#include <array>
#include <utility>

namespace Orvik::VstHost
{

namespace
{

// Shows the whole value in hex, then the name of each known bit that is set, then any set bits
// outside the table in hex. For example, flags holding canReplacing plus one unlisted bit print as
// the full hex value, " canReplacing", and that leftover bit alone in hex.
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

// Maps the canDo convention 1 to yes, -1 to no and 0 to unknown; any other answer is shown as a
// number.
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
    // Parameters and the current program come before the program list; RunChunkSet prints the same
    // pair in the opposite order.
    PrintParameters(host);
    PrintCurrentProgram(host);
    for (VstInt32 i = 0; i < effect->numPrograms; ++i)
    {
        // A zeroed 512-byte buffer, with the last byte forced to zero after the call, keeps
        // printing bounded even when a plug-in writes a long or unterminated name.
        std::array<char, 512> name{};
        const VstIntPtr answered = host.Dispatch(effGetProgramNameIndexed, i, 0, name.data());
        name.back() = 0;
        // An answer of 0 prints "(no name given)" even if the plug-in wrote something into the
        // buffer.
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
        // effCanDo takes a non-const pointer, so each text is passed as a writable copy and the
        // static literals are never handed to the plug-in.
        std::string copy = text;
        std::printf("canDo %s: %s\n", text, canDoText(host.Dispatch(effCanDo, 0, 0, copy.data())).c_str());
    }
}

} // namespace

int RunInfo(const Options& options)
{
    CLogFile log;
    if (!OpenLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!LoadPlugin(host, options.files[0], options, options.rate.value_or(kDefaultSampleRate)))
        return kExitFailure;
    printInfo(host, options.files[0]);
    return 0;
}

} // namespace Orvik::VstHost
