#include "audio/dsp/streams/StreamFunctions.h"
#include "audio/vst/VSTPlug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace OrvikExt::VSTPlugin
{

using namespace Orvik;

namespace
{

constexpr double kSilenceThreshold = 1e-10;

// Flushes denormal numbers to zero (inputs and results) while it lives and restores the caller's floating-
// point mode afterwards: denormals in the feedback of a delay line slow the loop down several times.
class CDenormalsOff
{
public:
#if defined(__SSE__)
    CDenormalsOff() : m_saved(_mm_getcsr())
    {
        _mm_setcsr(m_saved | kFlushToZero | kDenormalsAreZero);
    }
    ~CDenormalsOff()
    {
        _mm_setcsr(m_saved);
    }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned m_saved;
#endif
};

bool IsSilent(const float* samples, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::fabs(static_cast<double>(samples[i])) > kSilenceThreshold)
            return false;
    return true;
}

} // namespace

void CVSTPlug::PrepareVariations(int frames)
{
    // The other threads write the plain values one by one: the block works on one reading of them.
    for (int i = 0; i < m_nIn; ++i)
        m_inputTarget.SetValue(i, m_inputPlain.GetValue(i));
    if (m_inputTarget.Equals(m_inputApplied) || m_nIn == 0)
    {
        if (m_rampRunning)
        {
            m_variations.SetOrdersCount(1);
            m_variations.SetOrder(0, m_inputTarget);
            m_rampRunning = false;
        }
        else
            m_variations.SetOrdersCount(0);
        return;
    }
    m_rampRunning = true;
    m_slopes.Assign(m_inputTarget);
    m_slopes.MakeIncrement(m_inputApplied, frames);
    m_variations.SetOrdersCount(2);
    m_variations.SetOrder(0, m_inputApplied);
    m_variations.SetOrder(1, m_slopes);
    m_inputApplied.Assign(m_inputTarget);
}

void CVSTPlug::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const CDenormalsOff denormalsOff;
    MarkAudioThread();
    m_blocksProcessed.fetch_add(1, std::memory_order_relaxed);
    const int frames = std::max(0, static_cast<int>(sampleFrames));
    // A host that hands missing buffers gets nothing done rather than a crash.
    if (!outputs || (m_filterInputs > 0 && !inputs))
        return;
    for (int j = 0; j < m_filterOutputs; ++j)
        if (!outputs[j])
            return;
    for (int i = 0; i < m_filterInputs; ++i)
        if (!inputs[i])
            return;
    // A forked child's copy of an instance the parent ran: a thread of the parent's may have been halfway
    // through a block or a change of the filter, and none of them runs here.
    if (InheritedByFork())
    {
        WriteSilence(inputs, outputs, sampleFrames);
        return;
    }
    if (!m_processing.value)
    {
        // The first block after a resume. Another thread may be applying values to the idle filter under
        // this lock: the audio thread never waits for it. The block is silent and the next one tries again.
        if (!m_processing.TryLock())
        {
            WriteSilence(inputs, outputs, sampleFrames);
            return;
        }
        m_processing.value = true;
        m_processing.Unlock();
    }

    Audio::DSP::CFilterBypassManager& manager = m_internals->GetBypassManager();
    manager.SetBypass(m_bypass);
    PrepareVariations(frames);

    bool silent = true;
    for (int i = 0; i < m_filterInputs; ++i)
    {
        m_inputStreams[i].SetBuffer(inputs[i], frames);
        if (silent)
            silent = IsSilent(inputs[i], frames);
    }
    for (int j = 0; j < m_filterOutputs; ++j)
        m_outputStreams[j].SetBuffer(outputs[j], frames);

    if (m_filterInputs > 0 && silent)
        manager.ProcessWithoutInput(*m_filter, *m_outputList, frames, &m_variations);
    else
        manager.Process(*m_filter, *m_inputList, *m_outputList, frames, &m_variations);

    m_internals->OnBlockProcessed(frames);
    PushOutputParams(true);
    if (m_filterOutputs == 0)
        CopyInputsToOutputs(inputs, outputs, sampleFrames);
}

void CVSTPlug::WriteSilence(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    const int frames = std::max(0, static_cast<int>(sampleFrames));
    for (int j = 0; j < m_filterOutputs; ++j)
        std::fill_n(outputs[j], frames, 0.0f);
    if (m_filterOutputs == 0)
        CopyInputsToOutputs(inputs, outputs, sampleFrames);
}

void CVSTPlug::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    // In a forked child an inherited instance adds silence: nothing.
    if (!InheritedByFork())
        ProcessAccumulating(inputs, outputs, sampleFrames);
}

void CVSTPlug::ProcessAccumulating(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (!outputs || sampleFrames <= 0)
        return;
    m_temporaryStreams.GetVector().SetSize(m_hostOutputs, true);
    for (int j = 0; j < m_hostOutputs; ++j)
    {
        Audio::DSP::CDynamicAudioStream& stream = m_temporaryStreams.GetVector()[j];
        stream.SetLength(sampleFrames);
        std::fill_n(stream.GetBuffer(), sampleFrames, 0.0f);
        m_outputPointers[j] = stream.GetBuffer();
    }
    processReplacing(inputs, m_outputPointers.get(), sampleFrames);
    for (int j = 0; j < m_hostOutputs; ++j)
    {
        Audio::DSP::CAudioStream host(outputs[j], sampleFrames);
        Audio::DSP::AddStream(m_temporaryStreams.GetConstItem(j), host, sampleFrames);
    }
}

void CVSTPlug::CopyInputsToOutputs(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (m_hostInputs == 0 || m_hostOutputs == 0 || !inputs || !outputs || sampleFrames <= 0)
        return;
    for (int j = 0; j < m_hostOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_hostInputs - 1)];
        if (source && outputs[j] && source != outputs[j])
            std::memmove(outputs[j], source, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
}

void CVSTPlug::FillMIDIEvent(VstMidiEvent& event, const Audio::Plugin::IMIDICCSetting& setting, float plain)
{
    std::memset(&event, 0, sizeof event);
    event.type = kVstMidiType;
    event.byteSize = kVstMidiEventByteSize;
    const int channel = std::clamp(setting.GetChannel(), 1, 16);
    const int number = std::clamp(setting.GetNumber(), 0, 127);
    event.midiData[0] = static_cast<char>(0xB0 + channel - 1);
    event.midiData[1] = static_cast<char>(number);
    event.midiData[2] = static_cast<char>(Audio::Plugin::PlainToControllerValue(setting, plain));
}

void CVSTPlug::PushOutputParams(bool automate)
{
    Audio::DSP::IOutputDataSync* sync = m_internals->GetOutputDataSync();
    if (!sync || !sync->IsDue())
        return;
    sync->Reset();
    m_filter->UpdateOutputs();
    if (!automate)
    {
        ReadOutputValues();
        PublishOutputCurves();
        return;
    }
    Audio::Plugin::CMIDIController& controller = m_internals->GetMIDIController();
    const Audio::DSP::IConstParamsValues& values = m_filter->GetOutputParamsValues();
    const int base = m_nIn + 1;
    // The record has room for a pointer per output, past the two it declares: they are written as the array
    // they are.
    VstEvent** list = m_midiList->events;
    int count = 0;
    for (int k = 0; k < m_nOut; ++k)
    {
        CVSTParamAdapter& adapter = m_outputAdapters->At(k);
        if (controller.GetAutomationSettings().GetItem(k).IsEnabled() && !adapter.IsCapturing())
            adapter.BeginCapture();
        const float plain = values.GetValue(k);
        m_outputPlain.SetValue(k, plain);
        OutputPlainToNormalised(k);
        setParameterAutomated(base + k, m_outputNormalised.GetValue(k));
        const Audio::Plugin::IMIDICCSetting& setting = controller.GetOutputCCSettings().GetConstItem(k);
        if (setting.IsEnabled())
        {
            FillMIDIEvent(m_midiEvents[count], setting, plain);
            list[count] = reinterpret_cast<VstEvent*>(&m_midiEvents[count]);
            ++count;
        }
    }
    m_midiList->numEvents = count;
    if (count > 0)
        sendVstEventsToHost(m_midiList);
    PublishOutputCurves();
}

void CVSTPlug::ReadOutputValues()
{
    const Audio::DSP::IConstParamsValues& values = m_filter->GetOutputParamsValues();
    for (int k = 0; k < m_nOut; ++k)
    {
        m_outputPlain.SetValue(k, values.GetValue(k));
        OutputPlainToNormalised(k);
        setParameter(m_nIn + 1 + k, m_outputNormalised.GetValue(k));
    }
}

void CVSTPlug::PublishOutputCurves()
{
    const int count = std::min(m_filter->GetOutputCurvesInfo().GetCount(), m_curveFactories->GetCount());
    if (count == 0)
        return;
    const Audio::DSP::IConstCurveValues& curves = m_filter->GetOutputCurvesValues();
    Audio::DSP::IDirtyFlags& dirty = m_filter->GetOutputCurvesDirtyFlags();
    // The audio thread never waits for an editor reading the curves: they stay dirty and go with the next
    // publication.
    if (!m_internals->GetLock().TryLock())
        return;
    for (int i = 0; i < count; ++i)
        if (dirty.GetItem(i).IsDirty())
            m_curveFactories->GetVector()[i].SetCurveNoLockNoNotify(curves.GetValue(i));
    for (int i = 0; i < count; ++i)
        if (dirty.GetItem(i).IsDirty())
        {
            dirty.GetItem(i).ClearDirty();
            m_curveFactories->GetVector()[i].NotifyChanged();
        }
    m_internals->GetLock().Unlock();
}

void CVSTPlug::ApplyParamsWhileIdle()
{
    if (m_processing.value)
        return;
    // On the audio thread (before the first block after a resume) another thread may be applying values
    // under this lock: the audio thread never waits for it. Its value is in the plain values already, and
    // the next block takes it.
    if (OnAudioThread())
    {
        if (!m_processing.TryLock())
            return;
    }
    else
        m_processing.Lock();
    if (m_processing.value)
    {
        m_processing.Unlock();
        return;
    }
    m_filter->SetInputParamsValues(m_inputPlain);
    m_filter->UpdateOutputs();
    ReadOutputValues();
    PublishOutputCurves();
    m_processing.Unlock();
}

} // namespace OrvikExt::VSTPlugin
