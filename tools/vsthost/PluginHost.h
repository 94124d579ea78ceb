#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/VstTimeInfo.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace Orvik::VstHost
{

// One VST 2.4 plug-in library loaded into this process and the one effect it made, with the host's side of
// the interface: the callback that answers the effect's requests, optionally writing each request to a log.
// Destruction closes the effect (effClose); the library stays loaded until the process ends, so that static
// state a plug-in keeps beyond its effects stays valid and leak reports can still name the plug-in's code.
// One host per process: the effect may call back before it has handed out its record, so the callback finds
// its host through one process-wide pointer.
class CPluginHost
{
public:
    // log: where every request of the effect is written, one line each; null for no log. Not owned.
    explicit CPluginHost(std::FILE* log);
    ~CPluginHost();

    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    // Loads the library, finds its entry (VSTPluginMain, else main) and asks it for an effect. On failure
    // answers false with a message in error; an effect whose record has the wrong magic is not closed: its
    // dispatcher cannot be trusted.
    bool Load(const std::string& path, std::string& error);

    AEffect* Effect() const { return m_effect; }
    const char* EntryName() const { return m_entryName; }

    // The host's state as it answers it to the effect. Set before the effect asks.
    void SetSampleRate(double rate) { m_sampleRate = rate; }
    void SetBlockSize(int frames) { m_blockSize = frames; }
    void SetTransportPlaying(bool playing) { m_playing = playing; }
    void SetSamplePosition(double position) { m_samplePos = position; }
    void SetInsideBlock(bool inside) { m_insideBlock = inside; }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    // A text the effect writes into a host buffer (names, labels, displays), always terminated.
    std::string DispatchText(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) const;

private:
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    void LogRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, VstIntPtr answer);
    VstIntPtr AnswerCanDo(const char* text) const;
    VstTimeInfo* FillTimeInfo();

    std::FILE* m_log;
    std::mutex m_logLock;
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    const char* m_entryName = "";
    std::string m_directory;
    // Read by the callback, which a plug-in may call from threads of its own.
    std::atomic<double> m_sampleRate = 44100.0;
    std::atomic<int> m_blockSize = 512;
    std::atomic<bool> m_playing = false;
    std::atomic<bool> m_insideBlock = false;
    std::atomic<double> m_samplePos = 0.0;
    std::mutex m_timeLock;
    VstTimeInfo m_timeInfo{};
};

} // namespace Orvik::VstHost
