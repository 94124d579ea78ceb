#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/CaptureObjectLink.h"
#include "datamodel/links/Reverse.h"
#include "datamodel/links/ValueCurve.h"

namespace Orvik::DataModel::Objects
{

// The one-way link between float parameters: the source value reaches the destination through a mapping
// function, optionally in normalised units (through both ranges), reversed, or relative (changes of the
// source are added to the destination instead of values copied). The option setters transfer whether or
// not the link is enabled or paused; only the modify trigger holds them back.
class CCaptureParamLink : public TCaptureObjectLink<TIConstCaptureObject<float, IConstParamInfo>,
                                                    TICaptureObject<float, IConstParamInfo>>,
                          public virtual IReverse
{
public:
    using Source = TIConstCaptureObject<float, IConstParamInfo>;
    using Destination = TICaptureObject<float, IConstParamInfo>;

    // Either end may be null. The mapping starts as the shared identity.
    CCaptureParamLink(Source* source = nullptr, Destination* destination = nullptr);
    // Releases an owned mapping, then detaches like every link.
    ~CCaptureParamLink() override;

    // Owned 1: the link deletes the function when it is replaced or the link dies. A null function maps
    // through the identity.
    void SetMapping(const Math::IFunction* function, int owned);
    // The mapping becomes the curve's shared direct function.
    void SetValueCurve(EParamValueCurve curve);
    void SetNormalized(bool normalized);
    // Switching relative mode off transfers the mapped value; switching it on transfers nothing.
    void SetRelative(bool relative);
    bool IsRelative() const { return m_relative; }

    // A change transfers, then notifies the reverse-changed event.
    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider* GetReverseChangedEvent() override { return &m_reverseChanged; }

protected:
    void Transfer() override;
    void OnActivate() override;

private:
    // The source value x in the destination's units.
    float Map(float x) const;
    void TransferUnlessModifyTrigger();

    Core::TOwnership<const Math::IFunction> m_mapping;
    bool m_reverse = false;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    bool m_relative = false;
    float m_lastSourceValue = 0.0f;
};

} // namespace Orvik::DataModel::Objects
