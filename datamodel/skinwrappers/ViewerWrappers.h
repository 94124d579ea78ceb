#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::SkinWrappers
{

template <class Owner, class T>
using TViewerWrapper =
    TCaptureValueWrapper<Owner, Objects::IConstParamInfo, Objects::CParamInfo, T, T, Core::CEventProvider>;

// The properties of a viewer axis. "positions_count" reads the count seen through the zoom and writes the
// base count; it does not listen to the axis, so it notifies after every write and only then. "zoom" and
// "offset" relay the axis' own zoom and offset events, so they notify whenever the axis changes and never
// for a write that changes nothing. The axis is borrowed.
using CPositionsCountWrapper = TViewerWrapper<Controls::IParamViewerConfig, int>;
using CZoomWrapper = TViewerWrapper<Controls::IParamViewerConfig, float>;
using COffsetWrapper = CZoomWrapper;

// Whether a curve viewer's x axis runs vertically ("orientation"); notifies after every write.
using COrientationWrapper = TViewerWrapper<Controls::ICurveViewer, bool>;

// Exposes id + "." + prefix + "positions_count", "zoom" and "offset" of one axis, in that order. The zoom's
// description runs from 1 to the element's prefix + "max_zoom" attribute (10 when missing or unreadable).
// A refused identifier does not stop the others; the result is false when any was refused.
bool ExposeAxis(CPropertyExposer& exposer, const char* prefix, Controls::IParamViewerConfig& axis,
                const Containers::IConstNamedAttributes& attributes);

// Exposes id + "." + prefix + "orientation" of a curve viewer ("horizontal;vertical").
bool ExposeOrientation(CPropertyExposer& exposer, const char* prefix, Controls::ICurveViewer& viewer);

} // namespace Orvik::DataModel::SkinWrappers
