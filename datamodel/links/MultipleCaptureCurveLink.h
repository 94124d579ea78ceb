#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/links/MultipleCaptureObjectLink.h"
#include "math/composites/FunctionsAggregate.h"

namespace Orvik::DataModel::Objects
{

// A multiple link over curves: the targets receive a function operation (the mux, a sum by default) over
// copies of all source curves, and keep their own clone of it. Without sources they receive the empty
// operation, which is 0 everywhere.
class CMultipleCaptureCurveLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>,
                                        TICaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    using Source = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using Target = TICaptureObject<const Math::IFunction&, IConstCurveInfo>;

    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Replaces the mux by an empty, owning duplicate of the template (the caller keeps the template), then
    // transfers when enabled and not limited to modifications.
    void SetMuxFunction(const Math::TNFunctionsAggregate<Math::IFunction>& muxTemplate);

protected:
    void Transfer(Source* changed) override;

private:
    Math::TNFunctionsAggregate<Math::IFunction>* m_mux;
};

} // namespace Orvik::DataModel::Objects
