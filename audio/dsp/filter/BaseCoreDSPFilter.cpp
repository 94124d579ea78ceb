/*
 * Supplies the default behaviour shared by mono filters: initialisation in a fixed order, the
 * silent-tail logic and empty answers for presets and outputs. Init drives the protected hooks
 * that concrete filters override: SetInitParamsValues, Reset, UpdateOutputParams and
 * UpdateOutputCurves. ProcessWithoutInput compares m_silenceCounter, which ResetSilenceCounter
 * zeroes whenever real input arrives, with the tail length to choose between rendering and
 * skipping.
 */
#include "audio/dsp/filter/BaseCoreDSPFilter.h"

#include "audio/dsp/filter/SampleRate.h"
#include "audio/dsp/streams/StreamFunctions.h"
#include "core/containers/Collection.h"
#include "core/containers/PointersValueVector.h"

#include <limits>

namespace Orvik::Audio::DSP
{

namespace
{

// Shared answers of filters without presets or outputs. Built at load time, so that no audio-thread call
// ever initialises them.
const CLegacyPresets s_noPresets(0, nullptr);
const CParamsValues s_noOutputValues(0);
const Containers::TPointersValueVector<Math::IFunction> s_noOutputCurves(0);
CoreUtilities::TCollection<Core::CDirty, Core::IDirty> s_noDirtyFlags(0);

// count default values of the descriptions.
CParamsValues Defaults(const IConstParamInfos& infos)
{
    // One value per description, in description order, which is the order every values vector
    // follows.
    CParamsValues values(infos.GetCount());
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        values.SetValue(i, infos.GetConstItem(i).GetDefault());
    }
    return values;
}

} // namespace

CBaseCoreDSPFilter::CBaseCoreDSPFilter() = default;

void CBaseCoreDSPFilter::Init(const IConstParamsValues* initValues, bool applyInputDefaults,
                              double sampleRate)
{
    m_sampleRate = AcceptSampleRate(sampleRate, m_sampleRate);
    // The defaults are built before the choice, so the reference passed on stays valid for the
    // whole call.
    const CParamsValues initDefaults = Defaults(m_initParamsInfo);
    SetInitParamsValues(initValues ? *initValues : initDefaults);
    if (applyInputDefaults)
    {
        // Without the flag, the input values set before stay in force.
        SetInputParamsValues(Defaults(m_inputParamsInfo));
    }
    // The silence count is zeroed, so the tail plays in full after Init. The sound is reset after
    // both sets of values are applied, and the outputs are computed last, from the reset state.
    ResetSilenceCounter();
    Reset();
    UpdateOutputParams();
    UpdateOutputCurves();
}

const ILegacyPresets& CBaseCoreDSPFilter::GetLegacyPresets() const
{
    return s_noPresets;
}

bool CBaseCoreDSPFilter::ProcessWithoutInput(IAudioStreams& outputs, int n,
                                             const IParamsVariations* variations) noexcept
{
    // The count is checked once, before the block, so the last rendered block may reach past the
    // tail. With tail 1000, count 900 and a block of 512, the block renders and the count becomes
    // 1412.
    if (m_silenceCounter < GetTailLength())
    {
        m_silenceCounter += n > 0 ? n : 0;
        const CEmptyStreams inputs(GetProcessInfo().GetInputsInfo().GetCount(), n);
        Process(inputs, outputs, n, variations);
        return true;
    }
    // Only the first order is applied, so parameter changes made during skipped silence still take
    // effect.
    if (variations && variations->GetOrdersCount() >= 1)
    {
        SetInputParamsValues(variations->GetOrder(0));
    }
    Skip(n);
    ClearStreams(outputs);
    if (n > 0)
    {
        // A saturating add: the count stops at the int64 maximum instead of wrapping to a negative
        // value, which would bring it back below the tail length.
        const int64_t room = std::numeric_limits<int64_t>::max() - m_silenceCounter;
        m_silenceCounter = n > room ? std::numeric_limits<int64_t>::max() : m_silenceCounter + n;
    }
    return false;
}

void CBaseCoreDSPFilter::UpdateOutputs() noexcept
{
    UpdateOutputParams();
    UpdateOutputCurves();
}

const IConstParamsValues& CBaseCoreDSPFilter::GetOutputParamsValues() const
{
    return s_noOutputValues;
}

const IConstCurveValues& CBaseCoreDSPFilter::GetOutputCurvesValues() const
{
    return s_noOutputCurves;
}

IDirtyFlags& CBaseCoreDSPFilter::GetOutputCurvesDirtyFlags()
{
    return s_noDirtyFlags;
}

} // namespace Orvik::Audio::DSP
