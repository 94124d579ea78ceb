#pragma once

#include "audio/dsp/filter/Filter.h"
#include "core/containers/DynamicCollection.h"

#include <cstdint>

namespace Orvik::Audio::DSP
{

using CParamInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
using CCurveInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;

// The base of mono filters: the sample rate, tail and latency, the four collections of descriptions (filled
// by the concrete constructor, never changed afterwards), and the tail logic of processing without input.
// A filter with silent input keeps rendering until GetTailLength samples of silence have passed, then skips
// blocks and clears its outputs until the next ResetSilenceCounter. Copies deep-copy everything.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    CBaseCoreDSPFilter();
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other) = default;
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override = default;

    const IConstParamInfos& GetInitParamsInfo() const override { return m_initParamsInfo; }
    IParamInfos& GetInitParamsInfo() override { return m_initParamsInfo; }
    // Stores the rate (a rate outside the accepted range keeps the previous one, 44100 Hz before any),
    // applies the init values (or the defaults) and, when asked, the input defaults; then resets the silence
    // count, the sound and the outputs.
    void Init(const IConstParamsValues* initValues, bool applyInputDefaults, double sampleRate) override;

    const IConstParamInfos& GetInputParamsInfo() const override { return m_inputParamsInfo; }
    IParamInfos& GetInputParamsInfo() override { return m_inputParamsInfo; }
    void SetInputParamsValues(const IConstParamsValues&) noexcept override {}

    // No presets.
    const ILegacyPresets& GetLegacyPresets() const override;

    // Renders while the silence count is below the tail length (checked once, before the block); afterwards
    // applies the block's first parameter values, skips the block and clears the outputs.
    bool ProcessWithoutInput(IAudioStreams& outputs, int n,
                             const IParamsVariations* variations) noexcept override;
    void Skip(int) noexcept override {}
    int GetTailLength() const noexcept override { return m_tailLength; }
    int GetLatency() const noexcept override { return m_latency; }
    void ResetSilenceCounter() noexcept override { m_silenceCounter = 0; }

    IOutputDataSync* GetOutputDataSync() noexcept override { return nullptr; }
    void UpdateOutputs() noexcept override;
    const IConstParamInfos& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
    IParamInfos& GetOutputParamsInfo() override { return m_outputParamsInfo; }
    // An empty vector, shared by all filters.
    const IConstParamsValues& GetOutputParamsValues() const override;
    const IConstCurveInfos& GetOutputCurvesInfo() const override { return m_outputCurvesInfo; }
    ICurveInfos& GetOutputCurvesInfo() override { return m_outputCurvesInfo; }
    // An empty vector, shared by all filters.
    const IConstCurveValues& GetOutputCurvesValues() const override;
    // An empty vector, shared by all filters.
    IDirtyFlags& GetOutputCurvesDirtyFlags() override;

    double GetSampleRate() const noexcept { return m_sampleRate; }
    // Samples handled by ProcessWithoutInput since the last ResetSilenceCounter; saturates.
    int64_t GetSilenceCounter() const noexcept { return m_silenceCounter; }

protected:
    // Hooks of the concrete filter, called by Init and UpdateOutputs.
    virtual void UpdateOutputParams() noexcept {}
    virtual void UpdateOutputCurves() noexcept {}
    virtual void SetInitParamsValues(const IConstParamsValues&) {}
    virtual void Reset() noexcept {}

    void SetTailLength(int samples) noexcept { m_tailLength = samples; }
    void SetLatency(int samples) noexcept { m_latency = samples; }

    double m_sampleRate = 0.0;
    int m_tailLength = 0;
    int m_latency = 0;
    CParamInfos m_initParamsInfo;
    CParamInfos m_inputParamsInfo;
    CParamInfos m_outputParamsInfo;
    CCurveInfos m_outputCurvesInfo;
    int64_t m_silenceCounter = 0;
};

} // namespace Orvik::Audio::DSP
