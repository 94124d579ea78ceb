/*
 * Builds the graph widgets of a skin: curve and XY curve plots, surface colour maps, grids, rulers
 * and scales. Each opener begins an element level, pushes the element's text style and creates its
 * widget over a placeholder object from the skin model. It then binds the widget by id, reads axes
 * and appearance from the attributes, exposes the graphics' properties and adds the widget to the
 * layout through PlaceGraph. Every step runs even when an earlier one failed, and their results
 * are combined only at the end. Colours default to the current text colour unless noted.
 */
#include "skin/ui/elements/GraphElements.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/log/MessageLog.h"
#include "datamodel/skinwrappers/GraphWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "gui/layout/LayoutCell.h"
#include "skin/ui/SkinUIElementsHandler.h"
#include "widgets/graphs/ColorScale.h"
#include "widgets/graphs/CurveGraph.h"
#include "widgets/graphs/CurveRulers.h"
#include "widgets/graphs/Grid.h"
#include "widgets/graphs/Ruler.h"
#include "widgets/graphs/SurfaceColorMap.h"
#include "widgets/graphs/XYCurvesGraph.h"

#include <algorithm>

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;
using Graphics::CRGBColor;
namespace Widgets = DataModel::GUIWidgets;

namespace
{

using Core::kWarning;

ISkinModel& Model(CSkinUIElementsHandler& handler)
{
    return handler.GetSkinUI()->GetSkinModel();
}

CRGBColor TextColor(const CSkinUIElementsHandler& handler)
{
    // The packed text colour is split byte by byte, lowest first: 0x00336699 passes 0x99, 0x66 and
    // 0x33 in that order.
    const uint32_t color = handler.CurrentTextColor();
    return CRGBColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

CRGBColor ReadColor(const IConstNamedAttributes& attributes, const char* name, const CRGBColor& defaultColor)
{
    return Containers::GetColorAttribute(attributes, name, defaultColor);
}

// On unless exactly "false".
bool ReadFlag(const IConstNamedAttributes& attributes, const char* name)
{
    return !Containers::IsAttributeEqual(attributes, name, "false");
}

void BeginGraph(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    // Opens a widget level, which the element's end closes, and pushes the element's text style.
    handler.BeginElement();
    handler.PushTextStyle(attributes);
}

// A widget over the placeholder curve, bound to "curve_id", its axes read without prefix.
template <class Widget>
Widget* NewCurveWidget(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes, bool& read)
{
    // The element begins before the widget exists. The widget starts on the curve placeholder
    // until the link step resolves "curve_id".
    BeginGraph(handler, attributes);
    auto* widget = new Widget(*Model(handler).GetCurvePlaceholder());
    handler.ConnectConstCurve(widget->GetViewer(), attributes, nullptr);
    // The axes' reading result comes back through read and the widget through the return value;
    // placing the widget is left to the caller.
    read = handler.ReadCurveViewerAxes(widget->GetViewer(), attributes, nullptr);
    return widget;
}

// A widget over the placeholder parameter's description, bound to "param_info_id", its axis read without
// prefix.
template <class Widget>
Widget* NewParamInfoWidget(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                           bool& read)
{
    BeginGraph(handler, attributes);
    // The widget starts on the description of the parameter placeholder until "param_info_id" is
    // resolved.
    auto* widget = new Widget(Model(handler).GetParamPlaceholder()->GetInfo());
    handler.ConnectParamInfo(widget->GetConfig(), attributes, nullptr);
    read = handler.ReadViewerConfig(widget->GetConfig(), attributes, nullptr);
    return widget;
}

template <class Graph>
bool ExposeGraph(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes, Graph& graph)
{
    DataModel::SkinWrappers::CPropertyExposer exposer = handler.Exposer(attributes);
    return DataModel::SkinWrappers::ExposeGraph(exposer, graph);
}

// A given dimension, -1 when absent; kept within the layout's pixel range.
int ReadDimension(const IConstNamedAttributes& attributes, const char* name)
{
    const int pixels = Containers::GetIntAttribute(attributes, name, -1);
    // An absent value and an explicit -1 both give -1. Other values are clamped: -5 gives 0, and
    // anything past kMaxLayoutPixels gives that maximum.
    return pixels == -1 ? -1 : std::clamp(pixels, 0, Layout::kMaxLayoutPixels);
}

// The graphics take the given size, the fallback's dimension standing in for a missing one, which the
// layout then sizes (a ruler never leaves its height to the layout).
bool PlaceGraph(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics::I2DGraphics& graphics,
                const IConstNamedAttributes& attributes, const Core::C2DSize& fallback = Core::C2DSize(0, 0),
                bool autoHeight = true)
{
    const int width = ReadDimension(attributes, "width");
    const int height = ReadDimension(attributes, "height");
    // Example: a ruler fitted to 120x14, with width="200" and no height, gets 200x14.
    const Core::C2DSize size(width != -1 ? width : fallback.width, height != -1 ? height : fallback.height);
    graphics.SetSize(size);
    // A dimension is left to the layout only when the skin did not give it, and for height only
    // when autoHeight also allows it.
    return handler.AddWidgetElement(widget, attributes, false, size, width == -1, autoHeight && height == -1,
                                    true);
}

// The colour, pen and smoothing of a plotted line, and its style: styled when "graph_style" is exactly the
// keyword, else plain.
template <class Graph>
void ReadLineAttributes(const CSkinUIElementsHandler& handler, Graph& graph,
                        const IConstNamedAttributes& attributes, const char* keyword, int styled, int plain)
{
    // The line colour defaults to the current text colour.
    graph.SetColor(ReadColor(attributes, "color", TextColor(handler)));
    graph.SetPenStyle(ReadPenStyleAttribute(attributes, "pen_style"));
    // Example: for a curve graph, graph_style exactly "bargraph" draws bars and any other value
    // draws a curve.
    graph.SetGraphStyle(Containers::IsAttributeEqual(attributes, "graph_style", keyword) ? styled : plain);
    graph.SetAntiAlias(ReadFlag(attributes, "anti_alias"));
}

void ReadGridAttributes(const CSkinUIElementsHandler& handler, Widgets::CGridGraphics& grid,
                        const IConstNamedAttributes& attributes)
{
    const CRGBColor text = TextColor(handler);
    grid.SetOriginColor(ReadColor(attributes, "origin_color", text));
    grid.SetOriginPenStyle(ReadPenStyleAttribute(attributes, "origin_pen_style"));
    // The main colour defaults to the text colour and serves as the subdivision colour's default
    // below; the origin colour also defaults to the text colour.
    const CRGBColor color = ReadColor(attributes, "color", text);
    grid.SetColor(color);
    grid.SetPenStyle(ReadPenStyleAttribute(attributes, "pen_style"));
    grid.SetSubdivColor(ReadColor(attributes, "subdiv_color", color));
    grid.SetSubdivPenStyle(ReadPenStyleAttribute(attributes, "subdiv_pen_style"));
    // Both subdivision counts default to 0.
    grid.SetXSubdivCount(Containers::GetIntAttribute(attributes, "x_subdiv_count", 0));
    grid.SetYSubdivCount(Containers::GetIntAttribute(attributes, "y_subdiv_count", 0));
}

// The text of the labels and their colour.
void ReadLabels(CSkinUIElementsHandler& handler, Widgets::CGUIRulerGraphics& ruler,
                const IConstNamedAttributes& attributes)
{
    // The model factory reads the labels' number format into the label viewer's converter.
    handler.GetModelFactory().ReadValueFormat(ruler.GetLabelViewer().GetConverter(), attributes);
    ruler.SetColor(ReadColor(attributes, "color", TextColor(handler)));
}

// The margin at both ends, the centring ("center" only) and the current font of the labels.
void ReadLabelPlacement(const CSkinUIElementsHandler& handler, Widgets::CGUIRulerGraphics& ruler,
                        const IConstNamedAttributes& attributes, const char* margin, int defaultMargin,
                        const char* align)
{
    // The margin is kept within the layout's pixel range. Its default comes from the caller: 0 for
    // curve scales, and the generic "margin" for a ruler.
    ruler.SetMargin(
        Layout::ClampLayoutPixels(Containers::GetIntAttribute(attributes, margin, defaultMargin)));
    // Labels are centred only for exactly "center"; any other value, or none, leaves them
    // uncentred.
    ruler.SetCentered(Containers::IsAttributeEqual(attributes, align, "center"));
    // The font is the handler's current one at the moment the element opens.
    Graphics::CSharedFont font(handler.CurrentFont());
    ruler.SetFont(font);
}

template <class Ruler>
bool OnCurveScale(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes,
                  const char* margin, const char* align)
{
    bool read = false;
    // Curve scales bind "curve_id" and read their axes without a prefix.
    auto* scale = NewCurveWidget<Ruler>(handler, attributes, read);
    auto& ruler = scale->GetRulerGraphics();
    ReadLabels(handler, ruler, attributes);
    ReadLabelPlacement(handler, ruler, attributes, margin, 0, align);
    const bool placed = PlaceGraph(handler, scale, ruler, attributes);
    return read && placed;
}

} // namespace

int ReadPenStyleAttribute(const IConstNamedAttributes& attributes, const char* name)
{
    static const char* const kStyles[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    // Returns 1 to 4 in table order, so "dot" gives 2; an absent or unknown value gives 0.
    for (int style = 0; style < 4; ++style)
        if (Containers::IsAttributeEqual(attributes, name, kStyles[style]))
            return style + 1;
    return 0;
}

bool OnCurveGraph(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* graph = NewCurveWidget<Widgets::CGUICurveViewer>(handler, attributes, read);
    auto& graphics = graph->GetCurveGraphics();
    ReadLineAttributes(handler, graphics, attributes, "bargraph", Widgets::CCurveGraphics::kBars,
                       Widgets::CCurveGraphics::kCurve);
    // sample_rate defaults to 1.
    graphics.SetSampleRate(Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f));
    const bool exposed = ExposeGraph(handler, attributes, graphics);
    const bool placed = PlaceGraph(handler, graph, graphics, attributes);
    return read && exposed && placed;
}

bool OnXYCurvesGraph(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginGraph(handler, attributes);
    auto& curve = *Model(handler).GetCurvePlaceholder();
    auto* graph = new Widgets::CXYCurvesViewer(curve, curve);
    // Both viewers start on the same placeholder curve and bind separately to "x_curve_id" and
    // "y_curve_id". Their axes are read under "x_curve." and "y_curve.".
    handler.ConnectConstCurve(graph->GetXViewer(), attributes, "x_");
    handler.ConnectConstCurve(graph->GetYViewer(), attributes, "y_");
    const bool xRead = handler.ReadCurveViewerAxes(graph->GetXViewer(), attributes, "x_curve.");
    const bool yRead = handler.ReadCurveViewerAxes(graph->GetYViewer(), attributes, "y_curve.");
    auto& graphics = graph->GetCurvesGraphics();
    // Here the keyword is "curve": exactly "curve" draws a line, and anything else draws dots.
    ReadLineAttributes(handler, graphics, attributes, "curve", Widgets::CXYCurvesGraphics::kCurve,
                       Widgets::CXYCurvesGraphics::kDots);
    // positions_count defaults to 1024.
    graphics.SetPositionsCount(Containers::GetIntAttribute(attributes, "positions_count", 1024));
    const bool exposed = ExposeGraph(handler, attributes, graphics);
    const bool placed = PlaceGraph(handler, graph, graphics, attributes);
    return xRead && yRead && exposed && placed;
}

bool OnSurfaceColorMap2DPlot(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginGraph(handler, attributes);
    auto* map = new Widgets::CGUISurfaceColorMap(*Model(handler).GetSurfacePlaceholder());
    handler.ConnectConstSurface(map->GetViewer(), attributes);
    const bool read = handler.ReadSurfaceViewerAxes(map->GetViewer(), attributes, nullptr);
    auto& drawer = map->GetDrawer();
    // The low colour defaults to black and the high colour to white, not to the text colour.
    drawer.SetLowColor(ReadColor(attributes, "low_color", CRGBColor(0, 0, 0)));
    drawer.SetHighColor(ReadColor(attributes, "high_color", CRGBColor(255, 255, 255)));
    drawer.SetAntiAlias(ReadFlag(attributes, "anti_alias"));
    drawer.SetSampleRate(Containers::GetFloatAttribute(attributes, "sample_rate", 1.0f));
    const bool exposed = ExposeGraph(handler, attributes, drawer);
    const bool placed = PlaceGraph(handler, map, drawer, attributes);
    return read && exposed && placed;
}

bool OnCurveGrid(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* grid = NewCurveWidget<Widgets::CGUICurveGridViewer>(handler, attributes, read);
    ReadGridAttributes(handler, grid->GetGrid(), attributes);
    const bool exposed = ExposeGraph(handler, attributes, grid->GetGrid());
    const bool placed = PlaceGraph(handler, grid, grid->GetGrid(), attributes);
    return read && exposed && placed;
}

bool OnGrid(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    BeginGraph(handler, attributes);
    auto& info = Model(handler).GetParamPlaceholder()->GetInfo();
    // Both axis configs start on the description of the parameter placeholder.
    auto* grid = new Widgets::CGUIGrid(info, info);
    auto& graphics = grid->GetGrid();
    const struct
    {
        const char* prefix;
        const char* binding;
        DataModel::Controls::CParamViewerConfig& config;
        void (Widgets::CGridGraphics::*show)(bool);
    } axes[] = {
        {"x_", "x_param_info_id", grid->GetXConfig(), &Widgets::CGridGraphics::SetXAxisVisible},
        {"y_", "y_param_info_id", grid->GetYConfig(), &Widgets::CGridGraphics::SetYAxisVisible},
    };
    bool bound = false;
    // A grid's axis readings do not count in its result.
    for (const auto& axis : axes)
    {
        // An axis whose binding attribute exists is bound and read under its prefix. An axis
        // without it is hidden instead of being bound to the empty id.
        if (attributes.GetValue(axis.binding) != nullptr)
        {
            handler.ConnectParamInfo(axis.config, attributes, axis.prefix);
            handler.ReadViewerConfig(axis.config, attributes, axis.prefix);
            bound = true;
        }
        else
            (graphics.*axis.show)(false);
    }
    // When neither axis is bound, the only effect is a warning naming the current file; the grid
    // is still built and placed.
    if (!bound)
    {
        Core::CCharString message(handler.GetParser()->GetCurrentFile());
        message.Append(", not connected to any parameter information (x or y)", false);
        handler.Log(kWarning, message.GetText());
    }
    ReadGridAttributes(handler, graphics, attributes);
    const bool exposed = ExposeGraph(handler, attributes, graphics);
    const bool placed = PlaceGraph(handler, grid, graphics, attributes);
    // The result depends only on exposure and placement.
    return exposed && placed;
}

bool OnCurveXScale(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    // The X scale reads h_margin and text_h_align, with a default margin of 0.
    return OnCurveScale<Widgets::CGUIXCurveRuler>(handler, attributes, "h_margin", "text_h_align");
}

bool OnCurveYScale(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    // The Y scale reads v_margin and text_v_align, with a default margin of 0.
    return OnCurveScale<Widgets::CGUIYCurveRuler>(handler, attributes, "v_margin", "text_v_align");
}

bool OnRuler(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* widget = NewParamInfoWidget<Widgets::CGUIRuler>(handler, attributes, read);
    auto& ruler = widget->GetRulerGraphics();
    ReadLabels(handler, ruler, attributes);
    const bool vertical = Containers::IsAttributeEqual(attributes, "orientation", "vertical");
    // Vertical only for exactly "vertical", which gives orientation 1; anything else gives 0.
    ruler.SetOrientation(vertical ? 1 : 0);
    // The generic margin, default 0, stands in for the orientation's own margin: margin="4"
    // without v_margin gives a vertical ruler a margin of 4.
    const int margin = Containers::GetIntAttribute(attributes, "margin", 0);
    ReadLabelPlacement(handler, ruler, attributes, vertical ? "v_margin" : "h_margin", margin,
                       vertical ? "text_v_align" : "text_h_align");
    // Fitting first lets PlaceGraph use the ruler's own size as the fallback, and passing false
    // keeps the layout from changing that height.
    ruler.FitHeightToText();
    const bool placed = PlaceGraph(handler, widget, ruler, attributes, ruler.GetSize(), false);
    return read && placed;
}

bool OnColorScale(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes)
{
    bool read = false;
    auto* scale = NewParamInfoWidget<Widgets::CGUIColorScaleViewer>(handler, attributes, read);
    auto& graphics = scale->GetScaleGraphics();
    graphics.SetLowColor(ReadColor(attributes, "low_color", CRGBColor(0, 0, 0)));
    graphics.SetHighColor(ReadColor(attributes, "high_color", CRGBColor(255, 255, 255)));
    // Orientation is set only for "vertical"; otherwise the graphics keep their own default.
    if (Containers::IsAttributeEqual(attributes, "orientation", "vertical"))
        graphics.SetOrientation(1);
    const bool placed = PlaceGraph(handler, scale, graphics, attributes);
    return read && placed;
}

} // namespace Orvik::SkinEngine
