#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// The graph elements. Each pushes the text style, builds its light widget over the skin model's placeholder
// of what it shows, binds it by id, reads its axes and its own attributes, exposes what the skin asks for
// under its "id" and places the widget, mouse-insensitive unless "mouse_sensitive" is "true", as large as
// "width" and "height" (a missing one following the layout). Colours default to the text colour, flags
// are on unless exactly "false". The result is false when an axis reading, an exposure or the placement
// failed; the widget is built and placed all the same. Parsing thread.

// CURVE_GRAPH: the curve of "curve_id" as a line or ("graph_style" "bargraph") as bars.
bool OnCurveGraph(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// XY_CURVES_GRAPH: the points (x curve, y curve) of "x_curve_id" and "y_curve_id", as dots or
// ("graph_style" "curve") joined; each curve's axes are read under "x_curve." or "y_curve.".
bool OnXYCurvesGraph(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// SURFACE_COLORMAP_2DPLOT: the surface of "surface_id" as colours from "low_color" to "high_color".
bool OnSurfaceColorMap2DPlot(CSkinUIElementsHandler& handler,
                             const Containers::IConstNamedAttributes& attributes);
// CURVE_GRID: grid lines at the steps of a curve's axes. GRID: the same over the parameter descriptions of
// "x_param_info_id" and "y_param_info_id", drawing lines only along the axes given (a warning when none is,
// which does not fail the element; neither do its axis readings).
bool OnCurveGrid(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnGrid(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// CURVE_XSCALE and CURVE_YSCALE: the value labels of a curve's x axis along the width, of its y axis up
// the height.
bool OnCurveXScale(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnCurveYScale(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// RULER: the value labels of the parameter description of "param_info_id", horizontal or ("orientation"
// "vertical") vertical, one line of label text high unless "height" says otherwise.
bool OnRuler(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// COLOR_SCALE: the gradient from "low_color" to "high_color" along the parameter description of
// "param_info_id".
bool OnColorScale(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The pen style of the attribute: "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4; solid (0) when it is
// missing or holds anything else.
int ReadPenStyleAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);

} // namespace Orvik::SkinEngine
