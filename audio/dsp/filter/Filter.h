#pragma once

#include "audio/dsp/filter/OutputDataSync.h"
#include "audio/dsp/filter/ProcessInfo.h"
#include "audio/dsp/params/ParamsValues.h"
#include "audio/dsp/params/ParamsVariations.h"
#include "audio/dsp/presets/LegacyPresets.h"
#include "audio/dsp/streams/AudioStreams.h"
#include "core/containers/ValueVector.h"
#include "core/containers/Vector.h"
#include "core/values/Dirty.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "math/functions/Function.h"

namespace Orvik::Audio::DSP
{

using IConstParamInfos = Containers::TIConstVector<DataModel::Objects::IConstParamInfo>;
using IParamInfos = Containers::TIVector<DataModel::Objects::IConstParamInfo>;
using IConstCurveInfos = Containers::TIConstVector<DataModel::Objects::IConstCurveInfo>;
using ICurveInfos = Containers::TIVector<DataModel::Objects::IConstCurveInfo>;
using IConstCurveValues = Containers::TIConstValueVector<const Math::IFunction&>;
using IDirtyFlags = Containers::TIVector<Core::IDirty>;

// The one interface through which the system drives an audio effect: descriptions of its parameters,
// channels, presets and outputs, initialisation for a sample rate, parameter values and audio blocks.
//
// Threads: Process, ProcessWithoutInput, Skip, ResetSilenceCounter, SetInputParamsValues and UpdateOutputs
// run on the audio thread and never allocate, lock or fail; Init runs on the control side while no audio is
// processed. Descriptions never change after construction and may be read from any thread. Everything a
// getter returns is owned by the filter (or shared) and keeps its address for the filter's life.
class IFilter
{
public:
    // A full copy, state included; the caller owns it.
    virtual IFilter* Clone() const = 0;
    virtual const DataModel::Objects::IConstProductInfo& GetProductInfo() const = 0;

    // Descriptions of the values fixed at Init (such as a maximum size).
    virtual const IConstParamInfos& GetInitParamsInfo() const = 0;
    virtual IParamInfos& GetInitParamsInfo() = 0;
    // Prepares the filter for a sample rate and resets the sound. Null init values stand for every init
    // parameter's default; with applyInputDefaults the input parameters take their defaults, otherwise the
    // values set before stay in force. May be repeated at any time from the control side.
    virtual void Init(const IConstParamsValues* initValues, bool applyInputDefaults, double sampleRate) = 0;

    // Descriptions of the input parameters, in the order of every values vector, preset and variation.
    virtual const IConstParamInfos& GetInputParamsInfo() const = 0;
    virtual IParamInfos& GetInputParamsInfo() = 0;
    // Makes the values (plain units, one per input parameter) current for the next samples; a vector of the
    // wrong count is ignored.
    virtual void SetInputParamsValues(const IConstParamsValues& values) noexcept = 0;

    virtual const ILegacyPresets& GetLegacyPresets() const = 0;
    virtual const IProcessInfo& GetProcessInfo() const = 0;

    // Renders n samples from the input streams into the output streams, ramping the parameters along the
    // variations when there are any.
    virtual void Process(const IConstAudioStreams& inputs, IAudioStreams& outputs, int n,
                         const IParamsVariations* variations) noexcept = 0;
    // Renders n samples of silent input. Answers true when the block was rendered (the tail still sounds),
    // false when it was skipped and every output stream cleared.
    virtual bool ProcessWithoutInput(IAudioStreams& outputs, int n,
                                     const IParamsVariations* variations) noexcept = 0;
    // Moves the state forward as if n samples of silence had passed, without output.
    virtual void Skip(int n) noexcept = 0;
    // Samples the filter keeps sounding after its input falls silent.
    virtual int GetTailLength() const noexcept = 0;
    virtual int GetLatency() const noexcept = 0;
    // Called for every block that has real input.
    virtual void ResetSilenceCounter() noexcept = 0;

    // The filter's own pacing of output publication, or null when it has none.
    virtual IOutputDataSync* GetOutputDataSync() noexcept = 0;
    // Brings the output values and curves up to date before they are read.
    virtual void UpdateOutputs() noexcept = 0;
    virtual const IConstParamInfos& GetOutputParamsInfo() const = 0;
    virtual IParamInfos& GetOutputParamsInfo() = 0;
    // One value per output parameter description.
    virtual const IConstParamsValues& GetOutputParamsValues() const = 0;
    virtual const IConstCurveInfos& GetOutputCurvesInfo() const = 0;
    virtual ICurveInfos& GetOutputCurvesInfo() = 0;
    virtual const IConstCurveValues& GetOutputCurvesValues() const = 0;
    // One flag per output curve, set when the curve changed.
    virtual IDirtyFlags& GetOutputCurvesDirtyFlags() = 0;

    virtual ~IFilter() = default;
};

} // namespace Orvik::Audio::DSP
