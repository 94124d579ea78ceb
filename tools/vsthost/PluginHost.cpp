/*
 * Hosts one VST 2.4 effect: Load opens the library with dlopen, finds its entry point and calls it
 * with Callback. Callback routes each request the effect makes to the host registered in s_host;
 * Answer replies with fixed values or with the atomics the setters filled, and LogRequest writes
 * one line per request. Load registers the host before calling the entry point, because the effect
 * may call back while it is being created. The destructor closes the effect and unregisters only
 * if s_host still points at this host.
 */
#include "tools/vsthost/PluginHost.h"

#include "tools/vsthost/Text.h"

#include "platform/vst/VstEvents.h"

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string_view>

namespace Orvik::VstHost
{

namespace
{

using EntryProc = AEffect* (*)(audioMasterCallback);

// Set by Load through compare-exchange and cleared the same way by the destructor, so only the
// registered host is ever reached or removed.
std::atomic<CPluginHost*> s_host = nullptr;

// Answers of audioMasterGetCurrentProcessLevel and audioMasterGetAutomationState, and the language code.
constexpr VstIntPtr kProcessLevelUser = 1;
constexpr VstIntPtr kProcessLevelRealtime = 2;
constexpr VstIntPtr kAutomationOff = 1;
constexpr VstIntPtr kLanguageEnglish = 1;

// A fixed tempo of 120 beats per minute, used by FillTimeInfo to turn the sample position into
// beats.
constexpr double kTempo = 120.0;

// Indexed by opcode number, 0 to 49. LogRequest writes other opcodes as "audioMaster" followed by
// the number.
constexpr std::array<const char*, 50> kOpcodeNames = {
    "audioMasterAutomate",
    "audioMasterVersion",
    "audioMasterCurrentId",
    "audioMasterIdle",
    "audioMasterPinConnected",
    "audioMaster5",
    "audioMasterWantMidi",
    "audioMasterGetTime",
    "audioMasterProcessEvents",
    "audioMasterSetTime",
    "audioMasterTempoAt",
    "audioMasterGetNumAutomatableParameters",
    "audioMasterGetParameterQuantization",
    "audioMasterIOChanged",
    "audioMasterNeedIdle",
    "audioMasterSizeWindow",
    "audioMasterGetSampleRate",
    "audioMasterGetBlockSize",
    "audioMasterGetInputLatency",
    "audioMasterGetOutputLatency",
    "audioMasterGetPreviousPlug",
    "audioMasterGetNextPlug",
    "audioMasterWillReplaceOrAccumulate",
    "audioMasterGetCurrentProcessLevel",
    "audioMasterGetAutomationState",
    "audioMasterOfflineStart",
    "audioMasterOfflineRead",
    "audioMasterOfflineWrite",
    "audioMasterOfflineGetCurrentPass",
    "audioMasterOfflineGetCurrentMetaPass",
    "audioMasterSetOutputSampleRate",
    "audioMasterGetOutputSpeakerArrangement",
    "audioMasterGetVendorString",
    "audioMasterGetProductString",
    "audioMasterGetVendorVersion",
    "audioMasterVendorSpecific",
    "audioMasterSetIcon",
    "audioMasterCanDo",
    "audioMasterGetLanguage",
    "audioMasterOpenWindow",
    "audioMasterCloseWindow",
    "audioMasterGetDirectory",
    "audioMasterUpdateDisplay",
    "audioMasterBeginEdit",
    "audioMasterEndEdit",
    "audioMasterOpenFileSelector",
    "audioMasterCloseFileSelector",
    "audioMasterEditFile",
    "audioMasterGetChunkFile",
    "audioMasterGetInputSpeakerArrangement",
};

// What this host does, as it answers audioMasterCanDo: 1 yes, -1 no; other texts 0.
struct HostCapability
{
    std::string_view text;
    VstIntPtr answer;
};

// Searched linearly by AnswerCanDo; texts not in this list answer 0.
constexpr std::array<HostCapability, 16> kHostCapabilities = {{
    {"sendVstTimeInfo", 1},
    {"receiveVstEvents", 1},
    {"receiveVstMidiEvent", 1},
    {"startStopProcess", 1},
    {"sendVstEvents", -1},
    {"sendVstMidiEvent", -1},
    {"sendVstMidiEventFlagIsRealtime", -1},
    {"reportConnectionChanges", -1},
    {"acceptIOChanges", -1},
    {"sizeWindow", -1},
    {"offline", -1},
    {"openFileSelector", -1},
    {"closeFileSelector", -1},
    {"supplyIdle", -1},
    {"editFile", -1},
    {"shellCategory", -1},
}};

// capacity counts the terminator: at most capacity - 1 characters are copied and the last byte is
// always zero. The caller must pass a buffer of at least capacity bytes.
void copyText(void* ptr, const char* text, std::size_t capacity)
{
    char* out = static_cast<char*>(ptr);
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = 0;
}

} // namespace

CPluginHost::CPluginHost(std::FILE* log) : m_log(log) {}

CPluginHost::~CPluginHost()
{
    // effClose is sent only if Load succeeded and stored the effect.
    if (m_effect)
        m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
    CPluginHost* self = this;
    // If another host is registered, the exchange fails and leaves it in place.
    s_host.compare_exchange_strong(self, nullptr);
}

bool CPluginHost::Load(const std::string& path, std::string& error)
{
    CPluginHost* current = nullptr;
    // Refuses when this host already holds a library, or when another host is registered. On
    // failure the exchange stores the registered host in current, so a host that registered itself
    // in an earlier failed Load may try again.
    if (m_library || (!s_host.compare_exchange_strong(current, this) && current != this))
    {
        error = "another plug-in is already loaded in this host";
        return false;
    }
    // RTLD_NOW resolves every symbol at once, so unresolved symbols fail here instead of during
    // processing. RTLD_LOCAL keeps the plug-in's symbols out of later lookups by other libraries.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        const char* reason = dlerror();
        error = path + " is not a loadable plug-in library: " + (reason ? reason : "unknown reason");
        return false;
    }
    const char* entryName = "VSTPluginMain";
    void* entry = dlsym(library, entryName);
    if (!entry)
    {
        entryName = "main";
        entry = dlsym(library, entryName);
    }
    if (!entry)
    {
        error = path + " exports neither VSTPluginMain nor main: not a VST 2.4 plug-in";
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    // m_directory is the library's folder: "/opt/x.so" gives "/opt", "/x.so" gives "/", and "x.so"
    // gives ".". It is set before the entry call so that audioMasterGetDirectory already works
    // during creation.
    m_directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // The callback can reach this host only because the registration above happened first.
    AEffect* effect = reinterpret_cast<EntryProc>(entry)(&CPluginHost::Callback);
    if (!effect)
    {
        error = path + ": " + entryName + " returned no effect";
        return false;
    }
    if (effect->magic != kEffectMagic)
    {
        error = path + ": the record returned by " + entryName + " lacks the VST magic";
        return false;
    }
    m_library = library;
    m_effect = effect;
    m_entryName = entryName;
    return true;
}

// Requires a loaded effect; there is no null check.
VstIntPtr CPluginHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

std::string CPluginHost::DispatchText(VstInt32 opcode, VstInt32 index, VstIntPtr value) const
{
    // Larger than any nominal size: effects commonly write past the nominal 8 or 24 bytes.
    std::array<char, 512> buffer{};
    // The answer is ignored; the zeroed buffer gives "" when the effect writes nothing.
    Dispatch(opcode, index, value, buffer.data(), 0.0f);
    buffer.back() = 0;
    return buffer.data();
}

VstIntPtr CPluginHost::Callback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                void* ptr, float opt)
{
    // Before any host is registered, or after it is destroyed, only the version request gets a
    // non-zero answer.
    CPluginHost* host = s_host.load();
    if (!host)
        return opcode == audioMasterVersion ? kVstVersion : 0;
    // The answer is computed before logging so the log line can show it, including the time record
    // it points to.
    const VstIntPtr answer = host->Answer(opcode, index, value, ptr, opt);
    host->LogRequest(opcode, index, value, ptr, opt, answer);
    return answer;
}

VstIntPtr CPluginHost::Answer(VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/, void* ptr,
                              float /*opt*/)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterWantMidi:
    case audioMasterProcessEvents:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    case audioMasterGetTime:
        // Points at the host's own m_timeInfo, which the next audioMasterGetTime overwrites.
        return reinterpret_cast<VstIntPtr>(FillTimeInfo());
    case audioMasterGetSampleRate:
        // Rounded to whole Hz: 44100.0 answers 44100 and 48000.4 answers 48000.
        return static_cast<VstIntPtr>(std::lround(m_sampleRate.load()));
    case audioMasterGetBlockSize:
        return m_blockSize.load();
    case audioMasterGetCurrentProcessLevel:
        // Realtime only while SetInsideBlock(true) is in effect; user level otherwise.
        return m_insideBlock.load() ? kProcessLevelRealtime : kProcessLevelUser;
    case audioMasterGetAutomationState:
        return kAutomationOff;
    case audioMasterGetVendorString:
        if (!ptr)
            return 0;
        copyText(ptr, "Orvik", kVstMaxVendorStrLen);
        return 1;
    case audioMasterGetProductString:
        if (!ptr)
            return 0;
        copyText(ptr, "vsthost", kVstMaxProductStrLen);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
        // AnswerCanDo answers 0 for a null text.
        return AnswerCanDo(static_cast<const char*>(ptr));
    case audioMasterGetLanguage:
        return kLanguageEnglish;
    case audioMasterGetDirectory:
        // Points into m_directory's storage; it stays valid while the host lives and Load does not
        // run again.
        return reinterpret_cast<VstIntPtr>(m_directory.c_str());
    default:
        return 0;
    }
}

VstIntPtr CPluginHost::AnswerCanDo(const char* text) const
{
    if (!text)
        return 0;
    for (const HostCapability& capability : kHostCapabilities)
        if (capability.text == text)
            return capability.answer;
    return 0;
}

VstTimeInfo* CPluginHost::FillTimeInfo()
{
    // Held because the effect may ask from several threads and LogRequest reads the same record
    // under this lock.
    std::lock_guard<std::mutex> lock(m_timeLock);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    VstTimeInfo& info = m_timeInfo;
    info = VstTimeInfo{};
    info.samplePos = m_samplePos.load();
    info.sampleRate = m_sampleRate.load();
    info.nanoSeconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    info.tempo = kTempo;
    // Beats = seconds × tempo / 60. samplePos 88200 at 44100 Hz is 2 s, which is 4 quarter notes;
    // in 4/4 the bar starts at floor(ppq / 4) × 4, so ppq 5.5 gives bar start 4. A sample rate of
    // 0 would divide by zero.
    info.ppqPos = info.samplePos / info.sampleRate * kTempo / 60.0;
    info.barStartPos = std::floor(info.ppqPos / 4.0) * 4.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    // Every field set above is marked valid; the playing bit is added only while the transport
    // plays.
    info.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    if (m_playing.load())
        info.flags |= kVstTransportPlaying;
    return &info;
}

void CPluginHost::LogRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt,
                             VstIntPtr answer)
{
    if (!m_log)
        return;
    std::string line;
    // Negative opcodes and opcodes past the table get a numeric name.
    if (opcode >= 0 && static_cast<std::size_t>(opcode) < kOpcodeNames.size())
        line = kOpcodeNames[static_cast<std::size_t>(opcode)];
    else
        line = "audioMaster" + std::to_string(opcode);
    line += " index=" + std::to_string(index) + " value=" + std::to_string(value) + " opt=" + RealText(opt);
    if (opcode == audioMasterCanDo && ptr)
        line += " text=" + QuoteText(static_cast<const char*>(ptr));
    // The record is read under the time lock so that another thread cannot refill it while its
    // fields are being formatted.
    if (opcode == audioMasterGetTime && answer)
    {
        std::lock_guard<std::mutex> lock(m_timeLock);
        const auto* time = reinterpret_cast<const VstTimeInfo*>(answer);
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(time->flags));
        line += " -> samplePos=" + RealText(time->samplePos) + " sampleRate=" + RealText(time->sampleRate) +
                " tempo=" + RealText(time->tempo) + " flags=" + flags;
    }
    else if (opcode == audioMasterGetDirectory && answer)
        line += " -> " + QuoteText(reinterpret_cast<const char*>(answer));
    else
        line += " -> " + std::to_string(answer);
    // Vendor and product texts are logged only when the answer is non-zero, that is, when copyText
    // filled the buffer.
    if ((opcode == audioMasterGetVendorString || opcode == audioMasterGetProductString) && answer)
        line += " text=" + QuoteText(static_cast<const char*>(ptr));
    line += '\n';
    // Each event goes on its own indented line after the request line; null entries are listed as
    // null.
    if (opcode == audioMasterProcessEvents && ptr)
    {
        const VstEvents* events = static_cast<const VstEvents*>(ptr);
        // The record holds numEvents pointers, past the two it declares: they are read as the array they are.
        VstEvent* const* list = events->events;
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* event = list[i];
            char text[128];
            if (!event)
                std::snprintf(text, sizeof text, "  event %d: null\n", i);
            else if (event->type == kVstMidiType)
            {
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
                std::snprintf(text, sizeof text, "  event %d: midi delta=%d data=%02x %02x %02x\n", i,
                              midi->deltaFrames, static_cast<unsigned char>(midi->midiData[0]),
                              static_cast<unsigned char>(midi->midiData[1]),
                              static_cast<unsigned char>(midi->midiData[2]));
            }
            else
                std::snprintf(text, sizeof text, "  event %d: type=%d delta=%d size=%d\n", i, event->type,
                              event->deltaFrames, event->byteSize);
            line += text;
        }
    }
    // The whole request, events included, is written under one lock so lines from different
    // threads never interleave. The flush keeps the log complete even if the plug-in later crashes
    // the process.
    std::lock_guard<std::mutex> lock(m_logLock);
    std::fputs(line.c_str(), m_log);
    std::fflush(m_log);
}

} // namespace Orvik::VstHost
