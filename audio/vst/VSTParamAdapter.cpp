/*
 * Links host parameters to capture objects in both directions. Each adapter holds its plain value
 * in an atomic. SetValue normalises the value and sends it to the effect: automated during a
 * gesture, where it is kept for the gesture's end, or applied otherwise. SetFromHost converts a
 * host value back to plain and notifies listeners without calling the effect. Bind must run before
 * any other call.
 */
#include "audio/vst/VSTParamAdapter.h"

#include "audio/vst/VSTPlug.h"

namespace OrvikExt::VSTPlugin
{

using Orvik::DataModel::Objects::IConstParamInfo;

void CVSTParamAdapter::Bind(CVSTPlug* effect, const IConstParamInfos* infos, int infoIndex, int hostIndex)
{
    m_effect = effect;
    m_infos = infos;
    m_infoIndex = infoIndex;
    m_hostIndex = hostIndex;
}

IConstParamInfo& CVSTParamAdapter::GetInfo()
{
    return const_cast<IConstParamInfo&>(m_infos->GetConstItem(m_infoIndex));
}

const IConstParamInfo& CVSTParamAdapter::GetInfo() const
{
    return m_infos->GetConstItem(m_infoIndex);
}

float CVSTParamAdapter::Normalise(float plain) const
{
    const IConstParamInfo& info = GetInfo();
    const float range = info.GetMax() - info.GetMin();
    return range != 0.0f ? (plain - info.GetMin()) / range : 0.0f;
}

void CVSTParamAdapter::SetValue(float value)
{
    // The value is stored before the comparison, so a repeat of the held value reaches neither the
    // effect nor the listeners.
    if (m_value.exchange(value) == value)
        return;
    const float normalised = Normalise(value);
    if (m_hostForwarding && m_capturing)
    {
        m_effect->setParameterAutomated(m_hostIndex, normalised);
        m_gestureValue.store(normalised);
    }
    else
        m_effect->ApplyParameter(m_hostIndex, normalised);
    m_valueChanged.Notify();
    // Outside a gesture the host heard nothing of it.
    if (m_hostForwarding && !m_capturing)
        m_effect->OnUserChangedParameter();
}

bool CVSTParamAdapter::SetFromHost(float normalised)
{
    if (Normalise(GetValue()) == normalised)
        return false;
    const IConstParamInfo& info = GetInfo();
    // Worked case: min 20, max 20000, normalised 0.5 gives 20 + 0.5 × 19980 = 10010.
    const float plain = info.GetMin() + normalised * (info.GetMax() - info.GetMin());
    if (m_value.exchange(plain) == plain)
        return false;
    m_valueChanged.Notify();
    return true;
}

void CVSTParamAdapter::BeginCapture()
{
    // Only the first of nested begins opens the host's edit.
    if (m_capturing.exchange(true))
        return;
    // -1 means nothing was automated yet, so the effect sends no final value at the end unless
    // SetValue ran during the gesture.
    m_gestureValue.store(-1.0f);
    m_effect->OnEditBegins(m_hostIndex);
    m_effect->beginEdit(m_hostIndex);
    m_beginCapture.Notify();
}

void CVSTParamAdapter::EndCapture()
{
    if (!m_capturing.exchange(false))
        return;
    // The exchange hands over the gesture's last value and resets the marker in one step.
    m_effect->OnEditEnds(m_hostIndex, m_gestureValue.exchange(-1.0f));
    m_endCapture.Notify();
}

CVSTParamAdapterArray::CVSTParamAdapterArray(CVSTPlug* effect,
                                             const CVSTParamAdapter::IConstParamInfos& infos,
                                             int firstHostIndex)
    : m_count(infos.GetCount() > 0 ? infos.GetCount() : 0),
      m_adapters(m_count > 0 ? new CVSTParamAdapter[m_count] : nullptr)
{
    for (int i = 0; i < m_count; ++i)
    {
        m_adapters[i].Bind(effect, &infos, i, firstHostIndex + i);
        // Seeds each adapter from the effect's current normalised value.
        m_adapters[i].SetFromHost(effect->getParameter(firstHostIndex + i));
    }
}

void CVSTParamAdapterArray::SetHostForwarding(bool forward)
{
    for (int i = 0; i < m_count; ++i)
        m_adapters[i].SetHostForwarding(forward);
}

} // namespace OrvikExt::VSTPlugin
