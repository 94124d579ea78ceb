/*
 * Exposes the settings of the graph widgets as model parameters. Two small builders supply the
 * descriptions: flags are Off/On booleans and counts are integers up to 2^31. Two templates
 * register the extra-pixel pair and the anti-alias flag for any graph type. Each ExposeGraph
 * overload runs every exposure, stores each result, and combines them only at the end, so one
 * refusal never skips the rest.
 */
#include "datamodel/skinwrappers/GraphWrappers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

using GUIWidgets::CCurveGraphics;
using GUIWidgets::CXYCurvesGraphics;

// A boolean from 0 to 1. "Off" labels 0 and "On" labels 1.
CPropertyDescription FlagDescription()
{
    CPropertyDescription description;
    description.max = 1.0f;
    description.type = Objects::kParamTypeBool;
    description.valueList = "Off;On";
    return description;
}

// A count of pixels or samples, shown with the float description's two decimals.
CPropertyDescription CountDescription()
{
    CPropertyDescription description;
    description.max = 2147483648.0f;
    description.type = Objects::kParamTypeInt;
    return description;
}

// Shared by all four graph types. Both extra-pixel wrappers follow the one event the caller
// passes, because each graph type supplies its change event differently.
template <class Owner>
bool ExposeExtraPixels(CPropertyExposer& exposer, Owner& graph, Core::IEventProvider* changed)
{
    Owner* owner = &graph;
    // y is exposed before x, and both run before their results are combined.
    const bool y = exposer.ExposeConstParam(
        nullptr, "y_extra_pixels", CountDescription(),
        [owner, changed] {
            return new TExtraPixelsWrapper<Owner>(owner, &Owner::GetYExtraPixels, changed, nullptr, nullptr);
        });
    const bool x = exposer.ExposeConstParam(
        nullptr, "x_extra_pixels", CountDescription(),
        [owner, changed] {
            return new TExtraPixelsWrapper<Owner>(owner, &Owner::GetXExtraPixels, changed, nullptr, nullptr);
        });
    return y && x;
}

// The getter is passed in because the XY graph calls it GetAntiAlias and the curve graph calls it
// IsAntiAlias. Only the setter's name is the same for both.
template <class Wrapper, class Owner>
bool ExposeAntiAlias(CPropertyExposer& exposer, Owner* owner, typename Wrapper::Getter getter)
{
    return exposer.ExposeParam(nullptr, "anti_alias", FlagDescription(),
                               [owner, getter] {
                                   return new Wrapper(owner, getter, &Owner::SetAntiAlias, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr);
                               });
}

} // namespace

bool ExposeGraph(CPropertyExposer& exposer, CXYCurvesGraphics& graph)
{
    CXYCurvesGraphics* owner = &graph;
    // Each exposure is kept in its own constant, so all of them run before the && at the end.
    const bool count = exposer.ExposeParam(nullptr, "positions_count", CountDescription(),
                                           [owner]
                                           {
                                               return new CXYPositionsCountWrapper(
                                                   owner, &CXYCurvesGraphics::GetPositionsCount,
                                                   &CXYCurvesGraphics::SetPositionsCount, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr);
                                           });
    // An integer from 0 to 1 whose two labels name the two values.
    CPropertyDescription style;
    style.max = 1.0f;
    style.type = Objects::kParamTypeInt;
    style.valueList = "Dots;Curve";
    const bool styled = exposer.ExposeParam(nullptr, "graph_style", style,
                                            [owner] { return new CXYGraphStyleWrapper(*owner); });
    const bool smooth =
        ExposeAntiAlias<CXYAntiAliasWrapper>(exposer, owner, &CXYCurvesGraphics::GetAntiAlias);
    // The XY graph has no dedicated extra-pixels event, so its general change event is used.
    const bool extra = ExposeExtraPixels(exposer, graph, graph.GetChangedEvent());
    return count && styled && smooth && extra;
}

bool ExposeGraph(CPropertyExposer& exposer, CCurveGraphics& graph)
{
    const bool smooth =
        ExposeAntiAlias<CCurveAntiAliasWrapper>(exposer, &graph, &CCurveGraphics::IsAntiAlias);
    // The curve graph, like the grid, has a dedicated extra-pixels event.
    const bool extra = ExposeExtraPixels(exposer, graph, graph.GetExtraPixelsChangedEvent());
    return smooth && extra;
}

bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CGridGraphics& grid)
{
    return ExposeExtraPixels(exposer, grid, grid.GetExtraPixelsChangedEvent());
}

bool ExposeGraph(CPropertyExposer& exposer, GUIWidgets::CGUISurfaceColorMapDrawer& map)
{
    // The color map uses its general change event.
    return ExposeExtraPixels(exposer, map, map.GetChangedEvent());
}

} // namespace Orvik::DataModel::SkinWrappers
