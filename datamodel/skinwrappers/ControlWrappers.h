#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "widgets/controls/ParamScratchPad.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/parameters/ParamViewer.h"

namespace Orvik::DataModel::SkinWrappers
{

// The position, 0 to 1, of a parameter control on its axis, as a settable parameter ("value"). Writing it
// moves the control, which sets its parameter (the control clamps to 0..1 and ignores writes while
// disabled); the wrapper relays the control's position changes, so a write that moves nothing notifies
// nothing. Its gesture is the control's parameter capture: a gesture begun or ended through the wrapper is
// handed to it, and anybody's gesture on the parameter shows on the wrapper. The control is borrowed.
using CControlValueWrapper = TCaptureValueWrapper<Controls::CParamControl, Objects::IConstParamInfo,
                                                  Objects::CParamInfo, float, float, Core::CEventProvider>;

// The read-only position of a parameter viewer (a meter), with the gestures of its parameter.
using CViewerValueWrapper = TConstCaptureValueWrapper<Controls::IParamViewer, Objects::IConstParamInfo,
                                                      Objects::CParamInfo, float, Core::CEventProvider>;

// Exposes one control's position as id + "." + prefix + "value" (prefix null for a single-control element,
// "x_", "y_", "x_zoom_" and so on for pads). The description is a float from 0 to 1 whose default is the
// position now. True when not asked for or registered; false when the model refused the identifier.
bool ExposeControlValue(CPropertyExposer& exposer, const char* prefix, Controls::CParamControl& control);

// Exposes a meter's position as id + ".value", read-only, described like a control's.
bool ExposeViewerValue(CPropertyExposer& exposer, Controls::IParamViewer& viewer);

// The drag distance, in pixels, over which a scratch pad runs one axis through its whole range
// ("x_pixel_range" and so on); notifies after every write and only then. The pad is borrowed.
using CPixelRangeWrapper = TCaptureValueWrapper<GUIWidgets::CParamScratchPad, Objects::IConstParamInfo,
                                                Objects::CParamInfo, int, int, Core::CEventProvider>;

// Exposes "x_pixel_range", "y_pixel_range" and "z_pixel_range" of a scratch pad, in that order (0 to 2^31,
// integer, shown with two decimals). A refused identifier does not stop the others; the result is false when
// any was refused.
bool ExposePixelRanges(CPropertyExposer& exposer, GUIWidgets::CParamScratchPad& pad);

} // namespace Orvik::DataModel::SkinWrappers
