/*
 * Transfers a float parameter's value one way into another. The value goes through a mapping
 * function held with optional ownership, then is normalised, reversed and clamped as the options
 * say. Every option setter pushes a fresh transfer unless the modify trigger is set. Transfer
 * records the source value it saw, and relative mode uses it to add only the change since the
 * previous transfer.
 */
#include "datamodel/links/CaptureParamLink.h"

#include "math/functions/FunctionsLibrary.h"

#include <algorithm>

namespace Orvik::DataModel::Objects
{

namespace FL = Math::FunctionsLibrary;

// The identity is held with owned 0, so the link does not delete the shared instance.
CCaptureParamLink::CCaptureParamLink(Source* source, Destination* destination)
    : TCaptureObjectLink(source, destination), m_mapping(Math::TFunction<&FL::Identity>::GetInstance(), 0)
{
}

CCaptureParamLink::~CCaptureParamLink() = default;

void CCaptureParamLink::SetMapping(const Math::IFunction* function, int owned)
{
    m_mapping.Set(function, owned);
    TransferUnlessModifyTrigger();
}

void CCaptureParamLink::SetValueCurve(EParamValueCurve curve)
{
    const Math::IFunction* direct = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetValueCurveFunctions(curve, direct, inverse);
    // Only the direct function is kept, held unowned; the inverse is discarded.
    m_mapping.Set(direct, 0);
    TransferUnlessModifyTrigger();
}

void CCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    TransferUnlessModifyTrigger();
}

void CCaptureParamLink::SetRelative(bool relative)
{
    if (relative == m_relative)
        return;
    m_relative = relative;
    if (!relative)
        TransferUnlessModifyTrigger();
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    TransferUnlessModifyTrigger();
    m_reverseChanged.Notify();
}

void CCaptureParamLink::TransferUnlessModifyTrigger()
{
    if (!m_triggerOnModify)
        Transfer();
}

float CCaptureParamLink::Map(float x) const
{
    const Math::IFunction* mapping = m_mapping.Get();
    const IConstParamInfo& to = m_destination->GetInfo();
    if (m_normalized)
    {
        const IConstParamInfo& from = m_source->GetInfo();
        const float n = FL::Normalize(x, from.GetMin(), from.GetMax());
        // A null mapping passes n through unchanged, like the identity.
        float y = mapping ? mapping->Evaluate(n) : n;
        if (m_reverse)
            y = 1.0f - y;
        y = std::clamp(y, 0.0f, 1.0f);
        return FL::Denormalize(y, to.GetMin(), to.GetMax());
    }
    const float y = mapping ? mapping->Evaluate(x) : x;
    return m_reverse ? to.GetMin() + to.GetMax() - y : y;
}

void CCaptureParamLink::Transfer()
{
    if (!m_source)
        return;
    const float value = m_source->GetValue();
    const float last = m_lastSourceValue;
    // Stored before the write, so that a transfer nested in the destination's notification (links forming
    // a cycle) is not undone when this one returns.
    m_lastSourceValue = value;
    // With the modify trigger, an unchanged source writes nothing. A missing destination also
    // writes nothing, but the source value has already been recorded.
    if ((m_triggerOnModify && value == last) || !m_destination)
        return;
    // The destination moves by the mapped difference: mapped last 20 and now 30 add 10.
    if (m_relative)
        m_destination->SetValue(m_destination->GetValue() + Map(value) - Map(last));
    else
        m_destination->SetValue(Map(value));
}

void CCaptureParamLink::OnActivate()
{
    // After activation, a relative transfer measures its change from the value read here.
    if (m_source)
        m_lastSourceValue = m_source->GetValue();
}

} // namespace Orvik::DataModel::Objects
