/*
 * Implements the aggregate functions and the float parameter link. Every aggregate restarts the
 * iterator with First, so one walk can be reused. Transfer checks the changed source against the
 * trigger window. ComputeValue feeds the sources, as normalised copies or directly, to the
 * selected aggregate, then maps the result, clamps it when normalised and optionally reverses it.
 * Transfer then writes that value to the targets other than the changed one, denormalised into
 * each target's range when normalised.
 */
#include "datamodel/links/MultipleCaptureParamLink.h"

#include "core/iterators/StdIterator.h"
#include "datamodel/links/ValueCurve.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <list>

namespace Orvik::DataModel::Objects
{

namespace FL = Math::FunctionsLibrary;

namespace
{

// The largest (sign 1) or smallest (sign -1) value; 0 for none.
float Extreme(AggregateValueIterator& values, float sign)
{
    values.First();
    if (values.IsDone())
        return 0.0f;
    float result = values.GetCurrent().GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const float value = values.GetCurrent().GetValue();
        // The sign turns one strict test into max or min, and ties keep the first value: sign -1
        // over 3, 1, 2 gives 1.
        if (sign * value > sign * result)
            result = value;
    }
    return result;
}

// 1 when every value passes the test against its successor; an empty walk or a single value passes.
template <class Test> float Ordered(AggregateValueIterator& values, Test test)
{
    values.First();
    if (values.IsDone())
        return 1.0f;
    float previous = values.GetCurrent().GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const float value = values.GetCurrent().GetValue();
        // Stops at the first failing pair: 1, 2, 2 gives 0 for a < b but 1 for a <= b.
        if (!test(previous, value))
            return 0.0f;
        previous = value;
    }
    return 1.0f;
}

} // namespace

float AggregateMax(AggregateValueIterator& values)
{
    return Extreme(values, 1.0f);
}

float AggregateNegMax(AggregateValueIterator& values)
{
    return -AggregateMax(values);
}

float AggregateMin(AggregateValueIterator& values)
{
    return Extreme(values, -1.0f);
}

float AggregateNegMin(AggregateValueIterator& values)
{
    return -AggregateMin(values);
}

float AggregateMean(AggregateValueIterator& values)
{
    float sum = 0.0f;
    int count = 0;
    for (values.First(); !values.IsDone(); values.Next())
    {
        sum += values.GetCurrent().GetValue();
        ++count;
    }
    // An empty walk gives 0; 1, 2, 6 gives 9 / 3 = 3.
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float AggregateNegMean(AggregateValueIterator& values)
{
    return -AggregateMean(values);
}

float AggregateIncreasing(AggregateValueIterator& values)
{
    return Ordered(values, [](float a, float b) { return a < b; });
}

float AggregateNonDecreasing(AggregateValueIterator& values)
{
    return Ordered(values, [](float a, float b) { return a <= b; });
}

float AggregateDecreasing(AggregateValueIterator& values)
{
    return Ordered(values, [](float a, float b) { return a > b; });
}

float AggregateNonIncreasing(AggregateValueIterator& values)
{
    return Ordered(values, [](float a, float b) { return a >= b; });
}

float AggregateEqual(AggregateValueIterator& values)
{
    return Ordered(values, [](float a, float b) { return a == b; });
}

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
{
    // Only the direct function of the linear curve, which is the identity, is kept; the inverse is
    // discarded.
    const Math::IFunction* inverse = nullptr;
    GetValueCurveFunctions(kValueCurveLinear, m_mapping, inverse);
}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink() = default;

void CMultipleCaptureParamLink::SetAggregateFunction(AggregateFunction aggregate)
{
    m_aggregate = aggregate;
    // There is no equality check here, so setting the same function transfers again.
    TransferForOptionChange();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    TransferForOptionChange();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    TransferForOptionChange();
    // Listeners are told after the flag is stored and TransferForOptionChange has returned.
    m_reverseChanged.Notify();
}

bool CMultipleCaptureParamLink::IsInTriggerWindow(const Source* param) const
{
    if (!param)
        return true;
    float x = param->GetValue();
    if (m_normalized)
    {
        const IConstParamInfo& info = param->GetInfo();
        // With normalisation, the trigger bounds are compared against the value normalised through
        // the parameter's own range.
        x = FL::Normalize(x, info.GetMin(), info.GetMax());
    }
    // A bound that is switched off never rejects: with min 0.2 on and max off, 0.9 passes and 0.1
    // is rejected.
    return (!m_triggerMinOn || x >= m_triggerMin) && (!m_triggerMaxOn || x <= m_triggerMax);
}

float CMultipleCaptureParamLink::ComputeValue() const
{
    float aggregate = 0.0f;
    if (m_normalized)
    {
        using NormalizedValue = Core::TValue<float, Core::CEventProvider>;
        // The iterator below points into this local list, which lives until the aggregate returns.
        std::list<NormalizedValue> normalized;
        for (const CItem& item : m_sources)
        {
            const IConstParamInfo& info = item.source->GetInfo();
            normalized.emplace_back(FL::Normalize(item.source->GetValue(), info.GetMin(), info.GetMax()));
        }
        Containers::TStdConstIterator<Core::TIConstValue<float>, std::list<NormalizedValue>,
                                      Containers::TPointerToRefConverter<Core::TIConstValue<float>>>
            values(&normalized);
        aggregate = m_aggregate(values);
    }
    else
    {
        Containers::TStdConstIterator<Core::TIConstValue<float>, Items, CItemToValue> values(&m_sources);
        aggregate = m_aggregate(values);
    }
    float y = m_mapping->Evaluate(aggregate);
    // Clamping keeps the later denormalisation inside each target's range.
    if (m_normalized)
        y = std::clamp(y, 0.0f, 1.0f);
    // Reverse gives 1 - y, e.g. 0.3 becomes 0.7, in raw mode as well.
    if (m_reverse)
        y = 1.0f - y;
    return y;
}

void CMultipleCaptureParamLink::Transfer(Source* changed)
{
    // A null changed source, as in an option change, passes the window test; no sources or no
    // aggregate end the transfer here.
    if (!IsInTriggerWindow(changed) || m_sources.empty() || !m_aggregate)
        return;
    const float value = ComputeValue();
    const bool windowOn = m_triggerMinOn || m_triggerMaxOn;
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        Target* target = m_targets[i];
        if (IsSame(target, changed))
            continue;
        // With no changed source and a bound on, targets already inside the window keep their
        // values.
        if (!changed && windowOn && IsInTriggerWindow(target))
            continue;
        if (m_normalized)
        {
            const IConstParamInfo& info = target->GetInfo();
            target->SetValue(FL::Denormalize(value, info.GetMin(), info.GetMax()));
        }
        else
        {
            target->SetValue(value);
        }
    }
}

} // namespace Orvik::DataModel::Objects
