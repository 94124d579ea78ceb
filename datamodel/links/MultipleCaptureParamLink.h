#pragma once

#include "core/events/EventProvider.h"
#include "core/iterators/Iterator.h"
#include "core/values/Value.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/MultipleCaptureObjectLink.h"
#include "datamodel/links/Reverse.h"
#include "math/functions/Function.h"

namespace Orvik::DataModel::Objects
{

// A walk over the values an aggregate combines.
using AggregateValueIterator = Containers::TIConstIterator<Core::TIConstValue<float>>;
// Combines the values of a walk into one.
using AggregateFunction = float (*)(AggregateValueIterator& values);

// The aggregates of a parameter multiple link. Max, min and mean give 0 for no value; the order tests
// compare consecutive values in order and give 1 when every pair passes (also for one value or none), else 0.
float AggregateMax(AggregateValueIterator& values);
float AggregateNegMax(AggregateValueIterator& values);
float AggregateMin(AggregateValueIterator& values);
float AggregateNegMin(AggregateValueIterator& values);
float AggregateMean(AggregateValueIterator& values);
float AggregateNegMean(AggregateValueIterator& values);
float AggregateIncreasing(AggregateValueIterator& values);
float AggregateNonDecreasing(AggregateValueIterator& values);
float AggregateDecreasing(AggregateValueIterator& values);
float AggregateNonIncreasing(AggregateValueIterator& values);
float AggregateEqual(AggregateValueIterator& values);

// A multiple link over float parameters: the targets receive an aggregate of the source values (optionally
// normalised through each source's range and denormalised into each target's), passed through the mapping
// and optionally reversed. A trigger window filters: a changed source outside it propagates nothing, and
// a transfer without a changed source leaves alone the targets inside it.
class CMultipleCaptureParamLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<float, IConstParamInfo>,
                                        TICaptureObject<float, IConstParamInfo>>,
      public virtual IReverse
{
public:
    using Source = TIConstCaptureObject<float, IConstParamInfo>;
    using Target = TICaptureObject<float, IConstParamInfo>;

    // Sees an entry of the source list as the source's value.
    struct CItemToValue
    {
        template <class Position> static const Core::TIConstValue<float>& Convert(const Position& position)
        {
            return *position->source;
        }
    };

    // Aggregate max, "Linear" mapping, not normalised, no trigger bound.
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    // The option setters transfer to all targets when enabled and not limited to modifications.
    void SetAggregateFunction(AggregateFunction aggregate);
    void SetNormalized(bool normalized);

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider* GetReverseChangedEvent() override { return &m_reverseChanged; }

    // The trigger bounds and their switches are stored only.
    void SetTriggerMin(float value) { m_triggerMin = value; }
    void SetTriggerMax(float value) { m_triggerMax = value; }
    void EnableTriggerMin(bool on) { m_triggerMinOn = on; }
    void EnableTriggerMax(bool on) { m_triggerMaxOn = on; }

protected:
    void Transfer(Source* changed) override;

private:
    // Whether the parameter lies within the trigger window; null passes.
    bool IsInTriggerWindow(const Source* param) const;
    float ComputeValue() const;

    const Math::IFunction* m_mapping;
    bool m_reverse = false;
    AggregateFunction m_aggregate = &AggregateMax;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    float m_triggerMin = 0.0f;
    float m_triggerMax = 0.0f;
    bool m_triggerMinOn = false;
    bool m_triggerMaxOn = false;
};

} // namespace Orvik::DataModel::Objects
