#pragma once

#include "audio/dsp/filter/Filter.h"
#include "audio/dsp/filter/ProcessInfo.h"
#include "core/containers/DynamicCollection.h"
#include "core/containers/VectorMux.h"
#include "core/strings/CharString.h"
#include "math/vectors/ConstFunctionValuesMux.h"

#include <algorithm>
#include <memory>

namespace Orvik::Audio::DSP
{

// The descriptions of a mono filter's outputs doubled for a stereo pair: the source items before first are
// copied, then every item from first to last (-1: the source's last) is copied once with " (L)" and once with
// " (R)" appended to its name, then the items after last follow. C is the description class, I its
// interface and V the vector interface the collection is seen as; C needs a copy from I and CopyFrom.
template <class C, class I, class V = Containers::TIVector<I>>
class TMonoToStereoInfo : public CoreUtilities::TDynamicCollection<C, I, V>
{
public:
    TMonoToStereoInfo(const Containers::TIConstVector<I>& source, int first = 0, int last = -1)
        : m_first(first), m_last(last)
    {
        Build(source);
    }
    ~TMonoToStereoInfo() override = default;

    // Rebuilds the whole collection from the source.
    void Build(const Containers::TIConstVector<I>& source)
    {
        const int count = source.GetCount();
        const int last = std::min(m_last < 0 ? count - 1 : m_last, count - 1);
        const int first = std::clamp(m_first, 0, last + 1);
        const int doubled = last - first + 1;
        this->GetVector().SetSize(count + doubled, true);
        int item = 0;
        for (int i = 0; i < first; ++i)
        {
            this->GetVector()[item++].CopyFrom(source.GetConstItem(i));
        }
        for (int i = first; i <= last; ++i)
        {
            SetRenamedItem(item++, source.GetConstItem(i), " (L)");
        }
        for (int i = first; i <= last; ++i)
        {
            SetRenamedItem(item++, source.GetConstItem(i), " (R)");
        }
        for (int i = last + 1; i < count; ++i)
        {
            this->GetVector()[item++].CopyFrom(source.GetConstItem(i));
        }
    }

    // Makes item index a copy of the source description named with the suffix appended.
    void SetRenamedItem(int index, const I& source, const char* suffix)
    {
        C renamed(source);
        Core::CCharString name(source.GetName());
        name.Append(suffix, false);
        renamed.SetName(name.GetText());
        this->GetVector()[index].CopyFrom(renamed);
    }

private:
    int m_first;
    int m_last;
};

// A stereo filter made of two mono filters F: stream 0 goes through the left one and stream 1 through the
// right one; both receive the same parameter values and variations; their outputs are shown side by side
// (left, then right). The descriptions are the left filter's, except the doubled output descriptions and
// the process info, which has twice the mono counts, each channel named after the mono filter's first one.
template <class F> class TStereoFromMonoFilter : public virtual IFilter
{
    using CParamInfo = DataModel::Objects::CParamInfo;
    using IConstParamInfo = DataModel::Objects::IConstParamInfo;
    using CCurveInfo = DataModel::Objects::CCurveInfo;
    using IConstCurveInfo = DataModel::Objects::IConstCurveInfo;

public:
    TStereoFromMonoFilter()
        : m_outputParamsInfo(m_left.GetOutputParamsInfo()), m_outputCurvesInfo(m_left.GetOutputCurvesInfo()),
          m_outputValues(&m_left.GetOutputParamsValues(), &m_right.GetOutputParamsValues()),
          m_outputCurves(&m_left.GetOutputCurvesValues(), &m_right.GetOutputCurvesValues()),
          m_dirtyFlags(&m_left.GetOutputCurvesDirtyFlags(), &m_right.GetOutputCurvesDirtyFlags()),
          m_inputCount(2 * m_left.GetProcessInfo().GetInputsInfo().GetCount()),
          m_outputCount(2 * m_left.GetProcessInfo().GetOutputsInfo().GetCount()),
          m_processInfo(MakeProcessInfo(m_left.GetProcessInfo(), m_inputCount, m_outputCount)),
          m_sync(&m_left, &m_right)
    {
    }

    // Copies both filters and the counts; the descriptions and views are built over the copies.
    TStereoFromMonoFilter(const TStereoFromMonoFilter& other)
        : IFilter(), m_left(other.m_left), m_right(other.m_right),
          m_outputParamsInfo(m_left.GetOutputParamsInfo()), m_outputCurvesInfo(m_left.GetOutputCurvesInfo()),
          m_outputValues(&m_left.GetOutputParamsValues(), &m_right.GetOutputParamsValues()),
          m_outputCurves(&m_left.GetOutputCurvesValues(), &m_right.GetOutputCurvesValues()),
          m_dirtyFlags(&m_left.GetOutputCurvesDirtyFlags(), &m_right.GetOutputCurvesDirtyFlags()),
          m_inputCount(other.m_inputCount), m_outputCount(other.m_outputCount),
          m_processInfo(other.m_processInfo), m_sync(&m_left, &m_right)
    {
    }
    TStereoFromMonoFilter& operator=(const TStereoFromMonoFilter&) = delete;
    ~TStereoFromMonoFilter() override = default;

    IFilter* Clone() const override { return new TStereoFromMonoFilter(*this); }
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        return m_left.GetProductInfo();
    }

    const IConstParamInfos& GetInitParamsInfo() const override { return m_left.GetInitParamsInfo(); }
    IParamInfos& GetInitParamsInfo() override { return m_left.GetInitParamsInfo(); }
    void Init(const IConstParamsValues* initValues, bool applyInputDefaults, double sampleRate) override
    {
        m_left.Init(initValues, applyInputDefaults, sampleRate);
        m_right.Init(initValues, applyInputDefaults, sampleRate);
    }

    const IConstParamInfos& GetInputParamsInfo() const override { return m_left.GetInputParamsInfo(); }
    IParamInfos& GetInputParamsInfo() override { return m_left.GetInputParamsInfo(); }
    void SetInputParamsValues(const IConstParamsValues& values) noexcept override
    {
        m_left.SetInputParamsValues(values);
        m_right.SetInputParamsValues(values);
    }

    const ILegacyPresets& GetLegacyPresets() const override { return m_left.GetLegacyPresets(); }
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    // A channel whose stream is missing from either list gets an empty list, so its filter does not run for
    // this block. A mono filter that can process a pair of itself in one call (a static ProcessPair answering
    // whether it did) gets the chance first.
    void Process(const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                 const IParamsVariations* variations) noexcept override
    {
        if constexpr (requires(IAudioStream & stream) {
                          F::ProcessPair(m_left, m_right, stream, stream, stream, stream, n, variations);
                      })
        {
            if (m_inputCount >= 2 && m_outputCount >= 2 && inputs.GetCount() >= 2 &&
                outputs.GetCount() >= 2 &&
                F::ProcessPair(m_left, m_right, inputs.GetConstItem(0), outputs.GetItem(0),
                               inputs.GetConstItem(1), outputs.GetItem(1), n, variations))
            {
                return;
            }
        }
        ProcessChannel(m_left, 0, inputs, outputs, n, variations);
        ProcessChannel(m_right, 1, inputs, outputs, n, variations);
    }

    // Asks both filters every block; true while either still renders its tail.
    bool ProcessWithoutInput(IAudioStreams& outputs, int n,
                             const IParamsVariations* variations) noexcept override
    {
        CAudioStreamToStreams left(OutputStream(outputs, 0), false);
        CAudioStreamToStreams right(OutputStream(outputs, 1), false);
        const bool leftRendered = m_left.ProcessWithoutInput(left, n, variations);
        const bool rightRendered = m_right.ProcessWithoutInput(right, n, variations);
        return leftRendered || rightRendered;
    }

    void Skip(int n) noexcept override
    {
        m_left.Skip(n);
        m_right.Skip(n);
    }
    int GetTailLength() const noexcept override
    {
        return std::max(m_left.GetTailLength(), m_right.GetTailLength());
    }
    int GetLatency() const noexcept override { return std::max(m_left.GetLatency(), m_right.GetLatency()); }
    void ResetSilenceCounter() noexcept override
    {
        m_left.ResetSilenceCounter();
        m_right.ResetSilenceCounter();
    }

    // The pair's sync when either filter has one, else null.
    IOutputDataSync* GetOutputDataSync() noexcept override { return m_sync.GetSync(); }
    void UpdateOutputs() noexcept override
    {
        m_left.UpdateOutputs();
        m_right.UpdateOutputs();
        m_outputValues.SetSources(&m_left.GetOutputParamsValues(), &m_right.GetOutputParamsValues());
        m_outputCurves.SetSources(&m_left.GetOutputCurvesValues(), &m_right.GetOutputCurvesValues());
    }
    const IConstParamInfos& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
    IParamInfos& GetOutputParamsInfo() override { return m_outputParamsInfo; }
    const IConstParamsValues& GetOutputParamsValues() const override { return m_outputValues; }
    const IConstCurveInfos& GetOutputCurvesInfo() const override { return m_outputCurvesInfo; }
    ICurveInfos& GetOutputCurvesInfo() override { return m_outputCurvesInfo; }
    const IConstCurveValues& GetOutputCurvesValues() const override { return m_outputCurves; }
    IDirtyFlags& GetOutputCurvesDirtyFlags() override { return m_dirtyFlags; }

    F& GetLeft() noexcept { return m_left; }
    F& GetRight() noexcept { return m_right; }

private:
    static CProcessInfo MakeProcessInfo(const IProcessInfo& mono, int inputCount, int outputCount)
    {
        const std::unique_ptr<CInputInfo[]> inputs(new CInputInfo[static_cast<size_t>(inputCount)]);
        const std::unique_ptr<COutputInfo[]> outputs(new COutputInfo[static_cast<size_t>(outputCount)]);
        for (int i = 0; i < inputCount; ++i)
        {
            inputs[i].CopyFrom(mono.GetInputsInfo().GetConstItem(0));
        }
        for (int i = 0; i < outputCount; ++i)
        {
            outputs[i].CopyFrom(mono.GetOutputsInfo().GetConstItem(0));
        }
        return CProcessInfo(inputCount, outputCount, inputs.get(), outputs.get());
    }

    // Stream index of the list when the filter has such streams and the list holds it, else null.
    IAudioStream* OutputStream(IAudioStreams& outputs, int index) const noexcept
    {
        return m_outputCount != 0 && index < outputs.GetCount() ? &outputs.GetItem(index) : nullptr;
    }

    void ProcessChannel(F& filter, int index, const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                        const IParamsVariations* variations) noexcept
    {
        // The input list is handed on read-only, so the stream is never written through it.
        IAudioStream* input = m_inputCount != 0 && index < inputs.GetCount()
                                  ? const_cast<IAudioStream*>(&inputs.GetConstItem(index))
                                  : nullptr;
        const CAudioStreamToStreams in(input, false);
        CAudioStreamToStreams out(OutputStream(outputs, index), false);
        filter.Process(in, out, n, variations);
    }

    F m_left;
    F m_right;
    TMonoToStereoInfo<CParamInfo, IConstParamInfo> m_outputParamsInfo;
    TMonoToStereoInfo<CCurveInfo, IConstCurveInfo> m_outputCurvesInfo;
    CConstParamsValuesMux m_outputValues;
    Math::CConstFunctionValuesMux m_outputCurves;
    Containers::TVectorMux<Core::IDirty> m_dirtyFlags;
    int m_inputCount;
    int m_outputCount;
    CProcessInfo m_processInfo;
    COutputDataSyncMux m_sync;
};

} // namespace Orvik::Audio::DSP
