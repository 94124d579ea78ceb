/*
 * Builds fixed channel descriptions. A count of zero or less gives an empty collection. When an
 * array is given, its elements replace the default names and comments index by index, and exactly
 * the clamped count of elements is read.
 */
#include "audio/dsp/filter/ProcessInfo.h"

namespace Orvik::Audio::DSP
{

CProcessInfo::CProcessInfo(int inputCount, int outputCount, const CInputInfo* inputs,
                           const COutputInfo* outputs)
    : m_inputs(inputCount > 0 ? inputCount : 0), m_outputs(outputCount > 0 ? outputCount : 0)
{
    if (inputs)
    {
        for (int i = 0; i < m_inputs.GetCount(); ++i)
        {
            m_inputs.GetVector()[i].CopyFrom(inputs[i]);
        }
    }
    if (outputs)
    {
        for (int i = 0; i < m_outputs.GetCount(); ++i)
        {
            m_outputs.GetVector()[i].CopyFrom(outputs[i]);
        }
    }
}

} // namespace Orvik::Audio::DSP
