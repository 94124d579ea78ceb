#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// The pads: XY_PARAM_PAD (a click or drag sets the parameters of "x_param_id" and "y_param_id" from the
// pointer's position) and XYZ_PARAM_SCRATCH_PAD (drags move up to three parameters by the pointer's
// travel over each axis' pixel range). Each axis binds only when its id is given and reads the control
// attributes under its prefix; a pad bound to nothing is placed all the same, with a warning. The size is
// "width" by "height", a missing side following the layout. Parsing thread.
bool OnXYParamPad(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnXYZParamScratchPad(CSkinUIElementsHandler& handler,
                          const Containers::IConstNamedAttributes& attributes);

// XY_ZOOM_SELECT_PAD: x and y follow the pointer as on XY_PARAM_PAD; the rectangle dragged out (outline in
// "color", white by default) zooms the axes on it through the parameters of "x_zoom_param_id",
// "y_zoom_param_id", "x_offset_param_id" and "y_offset_param_id". Each of the six axes binds only when its
// id is given, without a warning when none is, and reads the control attributes under its prefix.
bool OnXYZoomSelectPad(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// XYZ_IMAGE_PARAM_JOYSTICK: the scratch pad's drag with a thumb image ("thumb_image" per pushable state)
// that shows the x and y positions inside "h_margin" and "v_margin"; an axis without an id is disabled.
bool OnXYZImageParamJoystick(CSkinUIElementsHandler& handler,
                             const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
