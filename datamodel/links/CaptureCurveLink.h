#pragma once

#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/links/CaptureObjectLink.h"

namespace Orvik::DataModel::Objects
{

// Copies a curve object into another; the destination keeps its own clone of the source's curve.
class CCaptureCurveLink
    : public TCaptureObjectLink<TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>,
                                TICaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    using Source = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using Destination = TICaptureObject<const Math::IFunction&, IConstCurveInfo>;

    CCaptureCurveLink(Source* source = nullptr, Destination* destination = nullptr)
        : TCaptureObjectLink(source, destination)
    {
    }
    ~CCaptureCurveLink() override = default;
};

} // namespace Orvik::DataModel::Objects
