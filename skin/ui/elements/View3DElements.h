#pragma once

#include "core/attributes/NamedAttributes.h"
#include "widgets/graphs3d/3DColorSurface.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// VIEW_3D: an OpenGL viewer placed in the layout as a native widget, "width" by "height" (a missing side
// following the layout), whose scene root is the 3D parent of the elements inside it. Its scale
// ("x_ratio", "y_ratio", "z_ratio") and default viewpoint ("transform.tx" ... "transform.rz", degrees for
// the rotations, 2 units away along z by default) are read, and the viewpoint starts there. With an id it
// exposes the scale, the viewpoint (persistent with "persistent_viewpoint"="true", its mouse gestures
// counting as the skin's) and, when asked for, the OpenGL driver's texts. Refused inside another VIEW_3D.
// Parsing thread.
bool OnView3D(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The 3D objects: each is added to the innermost enclosing VIEW_3D or 3D object element, whose position it
// moves with, and is the 3D parent of the 3D objects inside it; refused outside a VIEW_3D. None is a widget:
// no layout cell, no text style of its own. COLOR_SURFACE_3D draws the surface of "surface_id" as coloured
// quads ("low_color" to "high_color", "draw_style"); XY_CURVES_3D draws the curves of "x_curve_id" and
// "y_curve_id" against each other in "color", sampled "positions_count" times; GRID_3D draws the grid of
// the parameter axes of "x_param_info_id", "y_param_info_id" and "z_param_info_id". Parsing thread.
bool OnColorSurface3D(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnXYCurves3D(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnGrid3D(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The draw style of prefix + "draw_style": "points", "wireframe", anything else solid.
DataModel::GUIWidgets::E3DDrawStyle
ReadDrawStyleAttribute(const Containers::IConstNamedAttributes& attributes, const char* prefix);

} // namespace Orvik::SkinEngine
