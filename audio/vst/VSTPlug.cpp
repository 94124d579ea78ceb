#include "audio/vst/VSTPlug.h"

#include "audio/vst/VSTPlugEditor.h"
#include "audio/vst/VSTText.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace OrvikExt::VSTPlugin
{

using namespace Orvik;
using Audio::Plugin::CAudioPluginInternals;
using Audio::Plugin::CAudioPluginInternalsBase;
using DataModel::Objects::IConstParamInfo;

namespace
{

constexpr int kMinPrograms = 16;
constexpr int kParamTextLength = 23;
constexpr int kOutputNameLength = 19;
constexpr int kEffectNameLength = 31;
constexpr int kProductStringLength = 63;
constexpr int kMinMIDIListRoom = 1024;

// How many forks lie between the calling process and the one that loaded the library: a forked child of the
// host counts one more than its parent. Read on every call, the audio thread's included, so a counter.
std::atomic<unsigned long> g_forks{0};

void CountFork()
{
    g_forks.fetch_add(1, std::memory_order_relaxed);
}

[[maybe_unused]] const int g_forkCounter = pthread_atfork(nullptr, nullptr, CountFork);

// What a forked child may ask of an instance it inherited: calls that only read the effect's state or its
// fixed answers, none of which waits for the editor's thread.
bool ReadsOnly(VstInt32 opcode)
{
    switch (opcode)
    {
    case effGetProgram:
    case effGetProgramName:
    case effGetProgramNameIndexed:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetChunk:
    case effCanBeAutomated:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effGetVendorVersion:
    case effCanDo:
    case effGetTailSize:
    case effGetVstVersion:
    case effGetNumMidiInputChannels:
    case effGetNumMidiOutputChannels:
    case effGetPlugCategory:
        return true;
    default:
        return false;
    }
}

// A filter's output curves seen as the vector of functions the curve factories start from.
class CCurvesView : public Containers::TIConstVector<Math::IFunction>
{
public:
    explicit CCurvesView(const Audio::DSP::IConstCurveValues& values) : m_values(values) {}
    int GetCount() const override { return m_values.GetCount(); }
    const Math::IFunction& GetConstItem(int index) const override { return m_values.GetValue(index); }

private:
    const Audio::DSP::IConstCurveValues& m_values;
};

int ProgramCountFor(const Audio::DSP::IFilter* filter)
{
    return std::max(kMinPrograms, filter->GetLegacyPresets().GetFixedPresetsCount() + 1);
}

int ParamCountFor(const Audio::DSP::IFilter* filter)
{
    return 1 + filter->GetInputParamsInfo().GetCount() + filter->GetOutputParamsInfo().GetCount();
}

float Normalise(const IConstParamInfo& info, float plain)
{
    const float range = info.GetMax() - info.GetMin();
    return range != 0.0f ? (plain - info.GetMin()) / range : 0.0f;
}

float Denormalise(const IConstParamInfo& info, float normalised)
{
    return info.GetMin() + normalised * (info.GetMax() - info.GetMin());
}

// A value from the host as the effect keeps it: within [0, 1], NaN giving 0.
float ClampHostValue(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// One control change read from the host's event list: plain values on the audio thread's stack, handed to the
// last message in one go.
class CReceivedControlChange : public virtual Audio::Plugin::IConstMIDICCMessage
{
public:
    int GetChannel() const override { return channel; }
    int GetNumber() const override { return number; }
    int GetValue() const override { return value; }
    Core::IEventProvider* GetChangedEvent() override { return nullptr; }

    int channel = 0;
    int number = 0;
    int value = 0;
};

} // namespace

CVSTPlug::CVSTPlug(audioMasterCallback audioMaster, IFilter* filter, IConstParamsValues* initValues,
                   Audio::Plugin::IPluginGUI* gui, const DataModel::Objects::IConstProductInfo* productInfo,
                   double defaultOutputRefreshRate)
    : CVSTPlug(audioMaster, filter, initValues, gui, productInfo, defaultOutputRefreshRate, nullptr)
{
}

CVSTPlug::CVSTPlug(audioMasterCallback audioMaster, IFilter* filter, IConstParamsValues* initValues,
                   Audio::Plugin::IPluginGUI* gui, const DataModel::Objects::IConstProductInfo* productInfo,
                   double defaultOutputRefreshRate, Audio::Plugin::IAudioPluginStaticSettings* staticSettings)
    : AudioEffectX(audioMaster, ProgramCountFor(filter), ParamCountFor(filter)),
      m_internals(staticSettings
                      ? std::make_unique<CAudioPluginInternalsBase>(filter, initValues, gui, productInfo,
                                                                    defaultOutputRefreshRate, staticSettings)
                      : std::make_unique<CAudioPluginInternals>(filter, initValues, gui, productInfo,
                                                                defaultOutputRefreshRate)),
      m_filter(filter), m_nIn(filter->GetInputParamsInfo().GetCount()),
      m_nOut(filter->GetOutputParamsInfo().GetCount()),
      m_bank(std::make_unique<Serialization::CXmlDataObject>("Root", 0)), m_inputNormalised(m_nIn),
      m_inputPlain(m_nIn), m_outputNormalised(m_nOut), m_outputPlain(m_nOut), m_inputApplied(m_nIn),
      m_inputTarget(m_nIn), m_slopes(m_nIn), m_sentToHost(m_nIn + 1), m_variations(2, m_nIn)
{
    Construct();
}

void CVSTPlug::Construct()
{
    m_internals->SetProgramList(this);
    m_inputAdapters = std::make_unique<CVSTParamsAdapter>(this, m_internals->GetInputParamsInfo(), 0);
    m_outputAdapters =
        std::make_unique<CConstVSTParamsAdapter>(this, m_filter->GetOutputParamsInfo(), m_nIn + 1);
    const CCurvesView curves(m_filter->GetOutputCurvesValues());
    m_curveFactories = std::make_unique<Audio::Plugin::CConstMTCaptureCurveFactories>(
        m_filter->GetOutputCurvesInfo(), curves, &m_internals->GetLock());

    programsAreChunks(true);

    const int room = std::max(kMinMIDIListRoom, m_nOut);
    const size_t listBytes = offsetof(VstEvents, events) + sizeof(VstEvent*) * static_cast<size_t>(room);
    m_midiListMemory.reset(new unsigned char[listBytes]());
    m_midiList = reinterpret_cast<VstEvents*>(m_midiListMemory.get());
    if (m_nOut > 0)
        m_midiEvents.reset(new VstMidiEvent[m_nOut]());

    m_internals->GetIOChannelCount(m_hostInputs, m_hostOutputs);
    setNumInputs(m_hostInputs);
    setNumOutputs(m_hostOutputs);
    canProcessReplacing(true);

    const Audio::DSP::IProcessInfo& info = m_filter->GetProcessInfo();
    m_filterInputs = info.GetInputsInfo().GetCount();
    m_filterOutputs = info.GetOutputsInfo().GetCount();
    if (m_filterInputs > 0)
        m_inputStreams.reset(new Audio::DSP::CAudioStream[m_filterInputs]);
    if (m_filterOutputs > 0)
        m_outputStreams.reset(new Audio::DSP::CAudioStream[m_filterOutputs]);
    m_inputList = std::make_unique<Audio::DSP::CAudioStreams>(m_filterInputs, m_inputStreams.get(), false);
    m_outputList = std::make_unique<Audio::DSP::CAudioStreams>(m_filterOutputs, m_outputStreams.get(), false);
    m_outputPointers.reset(new float*[std::max(1, m_hostOutputs)]());

    m_internals->Prepare(true, getSampleRate());
    m_internals->GetBypassManager().Prepare(*m_filter, getBlockSize());
    m_internals->ConnectGUI(m_inputAdapters.get(), m_outputAdapters.get(), m_curveFactories.get());
    setInitialDelay(m_filter->GetLatency());
    m_hostKnown.reset(new std::atomic<float>[static_cast<size_t>(m_nIn) + 1]());
    InitPrograms();
    for (int i = 0; i <= m_nIn; ++i)
        m_hostKnown[i].store(getParameter(i));
    PushOutputParams(false);
    m_hostRefresh = std::make_unique<Core::TCommand<CVSTPlug>>(this, &CVSTPlug::RefreshHost);
    m_internals->SetHostRefreshCommand(m_hostRefresh.get());
    m_forks = g_forks.load(std::memory_order_relaxed);
    m_dispatchHere = cEffect.dispatcher;
    cEffect.dispatcher = &CVSTPlug::DispatchInAnyProcess;
}

// ---- Host calls in a forked child ----

bool CVSTPlug::InheritedByFork() const
{
    return m_forks != g_forks.load(std::memory_order_relaxed);
}

VstIntPtr CVSTPlug::DispatchInAnyProcess(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void* ptr, float opt)
{
    auto* plug = static_cast<CVSTPlug*>(static_cast<AudioEffect*>(effect->object));
    if (g_forks.load(std::memory_order_relaxed) != 0)
    {
        // The drawing libraries' locks may have been held by a thread of the parent at the fork: no editor
        // opens in a forked child, whichever process made the instance.
        if (opcode == effEditOpen)
            return 0;
        if (plug->InheritedByFork())
            return plug->DispatchInherited(opcode, index, value, ptr, opt);
    }
    return plug->m_dispatchHere(effect, opcode, index, value, ptr, opt);
}

VstIntPtr CVSTPlug::DispatchInherited(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Everything that would change the instance, its editor or its audio answers 0 and changes nothing (the
    // instance stays as the parent left it; closing it would destroy objects of the parent's threads).
    if (!ReadsOnly(opcode))
        return 0;
    // Only this thread runs here: a state lock held at the fork stays held for good, by a thread of the
    // parent that may have been halfway through changing the state.
    std::unique_lock<std::recursive_mutex> state(m_internals->GetStateLock(), std::try_to_lock);
    if (!state.owns_lock())
        return 0;
    return m_dispatchHere(&cEffect, opcode, index, value, ptr, opt);
}

CVSTPlug::~CVSTPlug()
{
    m_internals->SetHostRefreshCommand(nullptr);
    m_internals->SetProgramList(nullptr);
    if (editor)
    {
        delete editor;
        setEditor(nullptr);
    }
    m_internals->DisconnectGUI();
    // The internals release the filter and the GUI; the adapters and factories they borrowed go after them.
    m_internals.reset();
}

// ---- Value conversions ----

void CVSTPlug::InputNormalisedToPlain(int index)
{
    const IConstParamInfo& info = m_filter->GetInputParamsInfo().GetConstItem(index);
    m_inputPlain.SetValue(index, Denormalise(info, m_inputNormalised.GetValue(index)));
}

void CVSTPlug::InputPlainToNormalised(int index)
{
    const IConstParamInfo& info = m_filter->GetInputParamsInfo().GetConstItem(index);
    m_inputNormalised.SetValue(index, Normalise(info, m_inputPlain.GetValue(index)));
}

bool CVSTPlug::SettleInput(int index, float normalised)
{
    // The host's call and the editor's (an Undo, a load, the reset key) may set the parameter at the same
    // time, and neither waits for the other: each ends by bringing the plain value and the editor's value to
    // the normalised value that stands, so that what the host reads and what the knob shows never part (a
    // later host value equal to the one read would then change nothing).
    bool news = false;
    for (;;)
    {
        news = m_inputAdapters->At(index + 1).SetFromHost(normalised) || news;
        const float standing = m_inputNormalised.GetValue(index);
        if (standing == normalised)
            return news;
        normalised = standing;
        InputNormalisedToPlain(index);
    }
}

void CVSTPlug::OutputNormalisedToPlain(int index)
{
    const IConstParamInfo& info = m_filter->GetOutputParamsInfo().GetConstItem(index);
    m_outputPlain.SetValue(index, Denormalise(info, m_outputNormalised.GetValue(index)));
}

void CVSTPlug::OutputPlainToNormalised(int index)
{
    const IConstParamInfo& info = m_filter->GetOutputParamsInfo().GetConstItem(index);
    m_outputNormalised.SetValue(index, Normalise(info, m_outputPlain.GetValue(index)));
}

// ---- Parameters ----

float CVSTPlug::getParameter(VstInt32 index)
{
    if (index == 0)
        return m_bypass ? 1.0f : 0.0f;
    if (index >= 1 && index <= m_nIn)
        return m_inputNormalised.GetValue(index - 1);
    if (index > m_nIn && index <= m_nIn + m_nOut)
        return m_outputNormalised.GetValue(index - m_nIn - 1);
    return 0.0f;
}

void CVSTPlug::setParameter(VstInt32 index, float value)
{
    // A forked child's copy of the instance stays as the parent left it.
    if (InheritedByFork())
        return;
    // The user's gesture on a settable parameter lasts, for the host, until it heard its end: what the host
    // sets before then (its automation read while the user drags, a late echo) is no value of the host's
    // own, and the user's value stands.
    const bool gestureOpen = index >= 0 && index <= m_nIn && isGestureOpenForHost(index);
    // The host playing back a value it heard from the effect: the effect had it already, and it is older
    // than the parameter's value of the moment. Any other value after the gesture is the host's own, and
    // ends the awaiting of what was sent before it.
    if (m_sentToHost.IsEcho(index, ClampHostValue(value), EchoNow(), gestureOpen) || gestureOpen)
        return;
    TakeValue(index, value);
}

void CVSTPlug::TakeValue(VstInt32 index, float value)
{
    // The host's (its automation and controls) or a control change through the MIDI mapping, unless the user
    // is editing that parameter: what comes then belongs to the user's step. The value is the host's from
    // now on whether or not the parameter had it already (a reset to the value a preset left, over states
    // kept with a restore's rounded one), so every kept state takes it.
    ApplyParameter(index, value);
    if (index >= 0 && index <= m_nIn)
    {
        m_hostKnown[index].store(getParameter(index));
        const CVSTParamAdapter& adapter = m_inputAdapters->At(index);
        if (!adapter.IsCapturing())
            m_internals->OnHostChangedParameter(index, adapter.GetValue());
    }
}

void CVSTPlug::OnEditBegins(VstInt32 index)
{
    if (index >= 0 && index <= m_nIn)
    {
        m_internals->OnUserEdit();
        m_internals->FoldHostChangesIfFree();
    }
}

void CVSTPlug::OnEditEnds(VstInt32 index, float lastValue)
{
    if (lastValue >= 0.0f && index >= 0 && index <= m_nIn && !InheritedByFork())
        callHost(audioMasterAutomate, index, 0, nullptr, lastValue);
    endEdit(index);
}

void CVSTPlug::RefreshHost()
{
    for (int i = 0; i <= m_nIn; ++i)
    {
        const float value = getParameter(i);
        if (m_hostKnown[i].exchange(value) == value)
            continue;
        callHost(audioMasterAutomate, i, 0, nullptr, value);
    }
    updateDisplay();
}

void CVSTPlug::RefreshHostAfterRestore()
{
    // The host holds, or reads again, the values it restored itself: announcing them would read as edits.
    for (int i = 0; i <= m_nIn; ++i)
        m_hostKnown[i].store(getParameter(i));
    updateDisplay();
}

bool CVSTPlug::ApplyParameter(VstInt32 index, float value)
{
    if (index < 0 || index > m_nIn + m_nOut)
        return false;
    value = ClampHostValue(value);
    if (index == 0)
    {
        m_bypass = value > 0.5f;
        return m_inputAdapters->At(0).SetFromHost(value);
    }
    if (index <= m_nIn)
    {
        const int i = index - 1;
        if (value == m_inputNormalised.GetValue(i))
            return false;
        m_inputNormalised.SetValue(i, value);
        InputNormalisedToPlain(i);
        const bool news = SettleInput(i, value);
        ApplyParamsWhileIdle();
        return news;
    }
    const int k = index - m_nIn - 1;
    m_outputNormalised.SetValue(k, value);
    OutputNormalisedToPlain(k);
    return m_outputAdapters->At(k).SetFromHost(value);
}

void CVSTPlug::setParameterAutomated(VstInt32 index, float value)
{
    if (index < 0 || index > m_nIn + m_nOut)
        return;
    value = ClampHostValue(value);
    if (index > m_nIn)
    {
        const int k = index - m_nIn - 1;
        if (!m_internals->GetMIDIController().GetAutomationSettings().GetItem(k).IsEnabled())
            setParameter(index, value);
        else
            AudioEffectX::setParameterAutomated(index, value);
        return;
    }
    if (InheritedByFork())
        return;
    if (m_inputAdapters->At(index).IsCapturing())
    {
        // The user's edit (the editor's own value, or a control change during it).
        ApplyParameter(index, value);
        m_hostKnown[index].store(getParameter(index));
    }
    else
    {
        // A control change through the MIDI mapping: the effect's own value, never an echo of one sent before
        // it (those are older, and still told apart when they come).
        TakeValue(index, value);
    }
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool CVSTPlug::setBypass(bool onOff)
{
    setParameter(0, onOff ? 1.0f : 0.0f);
    return true;
}

bool CVSTPlug::canParameterBeAutomated(VstInt32)
{
    return true;
}

void CVSTPlug::getParameterName(VstInt32 index, char* text)
{
    if (index == 0)
        CopyCut(text, "Bypass", kParamTextLength);
    else if (index >= 1 && index <= m_nIn)
        CopyCut(text, m_filter->GetInputParamsInfo().GetConstItem(index - 1).GetName(), kParamTextLength);
    else if (index > m_nIn && index <= m_nIn + m_nOut)
    {
        std::memcpy(text, "OUT:", 4);
        CopyCut(text + 4, m_filter->GetOutputParamsInfo().GetConstItem(index - m_nIn - 1).GetName(),
                kOutputNameLength);
    }
    else
        CopyCut(text, "Unknown", kParamTextLength);
}

void CVSTPlug::getParameterLabel(VstInt32 index, char* text)
{
    if (index >= 1 && index <= m_nIn)
        CopyCut(text, m_filter->GetInputParamsInfo().GetConstItem(index - 1).GetUnit(), kParamTextLength);
    else if (index > m_nIn && index <= m_nIn + m_nOut)
        CopyCut(text, m_filter->GetOutputParamsInfo().GetConstItem(index - m_nIn - 1).GetUnit(),
                kParamTextLength);
    else
        text[0] = 0;
}

void CVSTPlug::getParameterDisplay(VstInt32 index, char* text)
{
    if (index == 0)
        CopyCut(text, m_bypass ? "On" : "Off", kParamTextLength);
    else if (index >= 1 && index <= m_nIn)
        ValueText(text, m_filter->GetInputParamsInfo().GetConstItem(index - 1),
                  m_inputPlain.GetValue(index - 1), kParamTextLength);
    else if (index > m_nIn && index <= m_nIn + m_nOut)
    {
        const int k = index - m_nIn - 1;
        ValueText(text, m_filter->GetOutputParamsInfo().GetConstItem(k), m_outputPlain.GetValue(k),
                  kParamTextLength);
    }
    else
        text[0] = 0;
}

// ---- Identity ----

VstInt32 CVSTPlug::canDo(char* text)
{
    if (!text)
        return 0;
    static const char* const yes[] = {
        "sizeWindow",       "conformsToWindowRules", "sendVstEvents",      "sendVstMidiEvent",
        "receiveVstEvents", "receiveVstMidiEvent",   "receiveVstTimeInfo", "bypass"};
    for (const char* capability : yes)
        if (std::strcmp(text, capability) == 0)
            return 1;
    return 0;
}

bool CVSTPlug::getEffectName(char* name)
{
    CopyCut(name, m_internals->GetProductInfo().GetName(), kEffectNameLength);
    return true;
}

bool CVSTPlug::getProductString(char* text)
{
    CopyCut(text, m_internals->GetProductInfo().GetName(), kProductStringLength);
    return true;
}

bool CVSTPlug::getVendorString(char* text)
{
    CopyCut(text, "Dovrel Audio", kProductStringLength);
    return true;
}

VstInt32 CVSTPlug::getVendorVersion()
{
    return 1000;
}

VstInt32 CVSTPlug::getGetTailSize()
{
    return m_filter->GetTailLength();
}

// ---- Suspend and resume ----

void CVSTPlug::resume()
{
    m_processing.Lock();
    m_processing.value = true;
    m_processing.Unlock();
    // The audio starts in the bypass state of the moment, without a fade.
    m_internals->GetBypassManager().SetBypass(m_bypass);
    m_internals->Prepare(false, getSampleRate());
    m_internals->GetBypassManager().Prepare(*m_filter, getBlockSize());
    m_filter->SetInputParamsValues(m_inputPlain);
    setInitialDelay(m_filter->GetLatency());
    // Read one by one as the other threads write them.
    m_inputApplied.Assign(static_cast<const IConstParamsValues&>(m_inputPlain));
    PushOutputParams(true);
    m_processing.Lock();
    m_processing.value = false;
    m_processing.Unlock();
    AudioEffectX::resume();
}

void CVSTPlug::suspend()
{
    m_processing.Lock();
    m_processing.value = false;
    m_processing.Unlock();
    ApplyParamsWhileIdle();
    for (int k = 0; k < m_nOut; ++k)
        if (m_outputAdapters->At(k).IsCapturing())
            m_outputAdapters->At(k).EndCapture();
}

// ---- MIDI input ----

VstInt32 CVSTPlug::processEvents(VstEvents* events)
{
    MarkAudioThread();
    if (!events)
        return 1;
    CReceivedControlChange last;
    bool anyControlChange = false;
    auto& settings = m_internals->GetMIDIController().GetInputCCSettings();
    const Containers::TIConstVector<IConstParamInfo>& infos = m_internals->GetInputParamsInfo();
    // The record holds numEvents pointers, past the two it declares: they are read as the array they are.
    VstEvent* const* list = events->events;
    for (VstInt32 e = 0; e < events->numEvents; ++e)
    {
        const VstEvent* event = list[e];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const unsigned char status = static_cast<unsigned char>(midi->midiData[0]);
        if ((status & 0xF0) != 0xB0)
            continue;
        const int channel = (status & 0x0F) + 1;
        const int controller = midi->midiData[1] & 0x7F;
        const int value = midi->midiData[2] & 0x7F;
        const int count = std::min(settings.GetCount(), infos.GetCount());
        for (int i = 0; i < count; ++i)
        {
            const Audio::Plugin::IMIDICCSetting& setting = settings.GetConstItem(i);
            if (!setting.IsEnabled() || (setting.GetChannel() != 0 && setting.GetChannel() != channel) ||
                setting.GetNumber() != controller)
                continue;
            const float plain = Audio::Plugin::ControllerValueToPlain(setting, value);
            const IConstParamInfo& info = infos.GetConstItem(i);
            const float range = info.GetMax() - info.GetMin();
            const float normalised = range != 0.0f ? (plain - info.GetMin()) / range : plain - info.GetMin();
            // The user's controller: from now on what the host loads is a step, never the starting state.
            m_internals->OnUserEdit();
            setParameterAutomated(i, ClampHostValue(normalised));
        }
        last.channel = channel;
        last.number = controller;
        last.value = value;
        anyControlChange = true;
    }
    sendVstEventsToHost(events);
    if (anyControlChange)
        m_internals->GetMIDIController().GetLastMessage().SetMessage(last, true);
    return 1;
}

} // namespace OrvikExt::VSTPlugin
