#pragma once

#include "datamodel/animation/CaptureObjectTimeLink.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::DataModel::Objects
{

// The time link between float parameters: the destination glides linearly towards the source's value,
// clamped into the destination's range. A glide also ends when someone else has set the destination to
// the target.
class CCaptureParamTimeLink : public TCaptureObjectTimeLink<TIConstCaptureObject<float, IConstParamInfo>,
                                                            TICaptureObject<float, IConstParamInfo>>
{
public:
    using Source = TIConstCaptureObject<float, IConstParamInfo>;
    using Destination = TICaptureObject<float, IConstParamInfo>;

    // Either end may be null; the link starts disabled. A null clock measures with the Mach clock.
    CCaptureParamTimeLink(System::ITimerProvider* timerProvider, Source* source = nullptr,
                          Destination* destination = nullptr, const ITickClock* clock = nullptr);
    ~CCaptureParamTimeLink() override;

protected:
    bool PrepareGlide() override;
    bool Interpolate(double fraction) override;

private:
    float m_startValue = 0.0f;
    float m_targetValue = 0.0f;
};

} // namespace Orvik::DataModel::Objects
