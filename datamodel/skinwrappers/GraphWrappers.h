#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/modelwrappers/PropertyWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "widgets/graphs/CurveGraph.h"
#include "widgets/graphs/Grid.h"
#include "widgets/graphs/SurfaceColorMap.h"
#include "widgets/graphs/XYCurvesGraph.h"

namespace Orvik::DataModel::SkinWrappers
{

template <class Owner, class T>
using TGraphWrapper =
    TCaptureValueWrapper<Owner, Objects::IConstParamInfo, Objects::CParamInfo, T, T, Core::CEventProvider>;
template <class Owner>
using TExtraPixelsWrapper = TConstCaptureValueWrapper<Owner, Objects::IConstParamInfo, Objects::CParamInfo,
                                                      float, Core::CEventProvider>;

// The settings of an XY curves graph: "positions_count", "graph_style" (dots or curve) and "anti_alias".
// None listens to the graph: each notifies after every write and only then. The graph is borrowed.
using CXYPositionsCountWrapper = TGraphWrapper<GUIWidgets::CXYCurvesGraphics, int>;
using CXYGraphStyleWrapper =
    Objects::TIntEnumWrapper<GUIWidgets::CXYCurvesGraphics, GUIWidgets::CXYCurvesGraphics::EGraphStyle,
                             &GUIWidgets::CXYCurvesGraphics::GetGraphStyle,
                             &GUIWidgets::CXYCurvesGraphics::SetGraphStyle>;
using CXYAntiAliasWrapper = TGraphWrapper<GUIWidgets::CXYCurvesGraphics, bool>;
using CCurveAntiAliasWrapper = TGraphWrapper<GUIWidgets::CCurveGraphics, bool>;

// The pixels a zoomed graph draws beyond its size along an axis ("x_extra_pixels", "y_extra_pixels"),
// read-only, notified whenever the graph's size or an axis' zoom changes.
using CXYExtraPixelsWrapper = TExtraPixelsWrapper<GUIWidgets::CXYCurvesGraphics>;
using CCurveExtraPixelsWrapper = TExtraPixelsWrapper<GUIWidgets::CCurveGraphics>;
using CGridExtraPixelsWrapper = TExtraPixelsWrapper<GUIWidgets::CGridGraphics>;
using CColorMapExtraPixelsWrapper = TExtraPixelsWrapper<GUIWidgets::CGUISurfaceColorMapDrawer>;

// The exposures of each graph, in order. A refused identifier does not stop the others; the result is false
// when any was refused.
// "positions_count", "graph_style", "anti_alias", "y_extra_pixels", "x_extra_pixels".
bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CXYCurvesGraphics& graph);
// "anti_alias", "y_extra_pixels", "x_extra_pixels".
bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CCurveGraphics& graph);
// "y_extra_pixels", "x_extra_pixels".
bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CGridGraphics& grid);
bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CGUISurfaceColorMapDrawer& map);

} // namespace Orvik::DataModel::SkinWrappers
