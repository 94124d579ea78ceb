#pragma once

#include "audio/chorus/Chorus.h"
#include "audio/dsp/filter/StereoFromMonoFilter.h"
#include "audio/vst/VSTPlug.h"
#include "tests/audio/plugin/InternalsTestSupport.h"
#include "tests/platform/vst/HostRecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{

using CStereoChorus = Orvik::Audio::DSP::TStereoFromMonoFilter<PluginsFilters::CChorus>;

// Host index of the chorus's "Delay" (its fourth input, after "Bypass").
inline constexpr VstInt32 kDelay = 4;

// An effect over its own static settings in a temporary folder, so that no test reads the user's
// preferences or another test's defaults.
class CTestPlug : public CVSTPlug
{
public:
    CTestPlug(Orvik::Audio::Plugin::Testing::CTestStaticSettings& settings, CVSTPlug::IFilter* filter)
        : CVSTPlug(HostRecorder::Callback, Initialised(filter), nullptr, nullptr, nullptr, 20.0, &settings)
    {
    }

private:
    static CVSTPlug::IFilter* Initialised(CVSTPlug::IFilter* filter)
    {
        filter->Init(nullptr, true, 44100.0);
        return filter;
    }
};

// A recorder, settings and one stereo chorus effect, resumed at the given rate and block size.
struct CEffectFixture
{
    explicit CEffectFixture(CVSTPlug::IFilter* filter = new CStereoChorus())
        : plug(std::make_unique<CTestPlug>(settings, filter))
    {
    }

    void Resume(float rate = 44100.0f, int block = 512)
    {
        Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(effSetBlockSize, 0, block);
        Dispatch(effMainsChanged, 0, 1);
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        AEffect* effect = plug->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::string Text(VstInt32 opcode, VstInt32 index = 0)
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }

    // The bank or program chunk as text.
    std::string Chunk(bool program = false)
    {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
        return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size - 1))
                                : std::string();
    }

    VstIntPtr SetChunk(const std::string& bytes, bool program = false)
    {
        return Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()),
                        const_cast<char*>(bytes.data()));
    }

    // Runs one block of n frames per channel through processReplacing; answers the outputs.
    std::vector<std::vector<float>> Process(const std::vector<std::vector<float>>& inputs)
    {
        const AEffect* effect = plug->getAeffect();
        const int n = inputs.empty() ? 0 : static_cast<int>(inputs[0].size());
        std::vector<std::vector<float>> in = inputs;
        std::vector<std::vector<float>> out(static_cast<size_t>(effect->numOutputs),
                                            std::vector<float>(n, 0.0f));
        std::vector<float*> inPointers;
        std::vector<float*> outPointers;
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        plug->getAeffect()->processReplacing(plug->getAeffect(), inPointers.data(), outPointers.data(), n);
        return out;
    }

    HostRecorder host;
    Orvik::Audio::Plugin::Testing::CTestStaticSettings settings;
    std::unique_ptr<CTestPlug> plug;
};

// The normalised values of "Bypass" and the filter's inputs, in host order.
inline std::vector<float> Parameters(CVSTPlug& plug)
{
    std::vector<float> values;
    for (int i = 0; i <= plug.GetInputParamsCount(); ++i)
        values.push_back(plug.getParameter(i));
    return values;
}

// One control change on channel 1 through the host's event list.
inline VstIntPtr SendControlChange(CEffectFixture& f, int number, int value)
{
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(0xB0);
    event.midiData[1] = static_cast<char>(number);
    event.midiData[2] = static_cast<char>(value);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    return f.Dispatch(effProcessEvents, 0, 0, &events);
}

} // namespace OrvikExt::VSTPlugin::Testing
