/*
 * Tests how skin XML builds graph widgets: curve graphs, XY curve graphs, surface color maps,
 * grids, rulers and curve scales. It checks both widget state and the pixels each one draws in the
 * test window. SkinGraphsTest wraps each body with shared objects (a ramp curve, an x*y surface
 * and a 0..10 parameter) and reads pixels relative to a widget's position. A test-only RUN element
 * calls a graph opener directly by name and stores its result, along with the model ids present
 * afterwards, in the global s_run, which tests read after a failed load. The last test calls the
 * pen style reader on bare attribute sets.
 */
#include "platform/appkit/testing/WindowDriver.h"
#include "skin/ui/elements/GraphElements.h"
#include "tests/skin/ui/SkinFixture.h"
#include "widgets/graphs/ColorScale.h"
#include "widgets/graphs/CurveGraph.h"
#include "widgets/graphs/CurveRulers.h"
#include "widgets/graphs/Grid.h"
#include "widgets/graphs/Ruler.h"
#include "widgets/graphs/SurfaceColorMap.h"
#include "widgets/graphs/XYCurvesGraph.h"

#include <cstdio>
#include <sstream>

namespace Orvik::SkinEngine::Testing
{
namespace
{

namespace Widgets = DataModel::GUIWidgets;

// Keeps only the low 24 bits and prints six uppercase hex digits, so 0x12AB34CD becomes "AB34CD";
// the buffer fits six digits plus the terminator.
std::string Hex(uint32_t pixel)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06X", pixel & 0xFFFFFFu);
    return text;
}

// A test element that runs the graph opener named by "opener" and records its result and which of the ids
// of "look_for" (separated by ';') the model held right after it: a failed load keeps no objects.
struct COpenerRun
{
    // Whatever the opener returned, or false when no opener name matched.
    bool result = false;
    // Each id of look_for that the dictionary held, followed by ';', in look_for order.
    std::string found;
};
// Global because the parser creates the command; it is reset at each RUN element.
COpenerRun s_run;

class COpenerStart : public virtual CSkinParser::CStartCommand
{
public:
    explicit COpenerStart(CSkinUIElementsHandler& handler) : m_handler(&handler) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        // Maps element names to the graph opener functions; each takes the handler and the
        // attributes and reports success.
        const struct
        {
            const char* name;
            bool (*open)(CSkinUIElementsHandler&, const IConstNamedAttributes&);
        } openers[] = {
            {"CURVE_GRAPH", &OnCurveGraph},
            {"XY_CURVES_GRAPH", &OnXYCurvesGraph},
            {"GRID", &OnGrid},
            {"SURFACE_COLORMAP_2DPLOT", &OnSurfaceColorMap2DPlot},
            {"CURVE_GRID", &OnCurveGrid},
        };
        s_run = COpenerRun();
        // Every entry is compared, but since the names differ at most one opener runs; an unknown
        // or missing opener name leaves result false.
        for (const auto& opener : openers)
            if (Containers::IsAttributeEqual(attributes, "opener", opener.name))
                s_run.result = opener.open(*m_handler, attributes);
        // A missing look_for attribute reads as an empty list, so found stays empty.
        std::stringstream ids(attributes.GetValue("look_for") != nullptr ? attributes.GetValue("look_for")
                                                                         : "");
        for (std::string id; std::getline(ids, id, ';');)
            if (m_handler->GetSkinUI()->GetSkinModel().GetDictionary()->Find(id.c_str()) != nullptr)
                s_run.found += id + ";";
        // The element's outcome is the opener's, so a failing opener fails the whole Open.
        return s_run.result;
    }

private:
    CSkinUIElementsHandler* m_handler;
};

void RegisterOpenerElement(CSkinUIElementsHandler& handler, CSkinParser& parser)
{
    parser.RegisterStartElementHandler("RUN", new COpenerStart(handler));
    parser.RegisterEndElementHandler("RUN", new CBoxEnd(handler));
}

// A ramp from 0 to 1 over 0..1, a plane whose level is x*y, and a parameter description 0..10.
constexpr const char* kObjects = R"(<PARAM id="level" min="0" max="10" default="5"/>
    <FORMULA_CURVE id="ramp" formula="x" x_max="1" y_max="1"/>
    <FORMULA_SURFACE id="plane" formula="x*y" x_max="1" y_max="1" z_max="1"/>)";

class SkinGraphsTest : public SkinWindowTest
{
protected:
    bool OpenGraphs(const std::string& name, const std::string& body)
    {
        // Puts kObjects ahead of the body inside the SKIN root, so every test can refer to level,
        // ramp and plane.
        return Open(name, std::string("<SKIN>") + kObjects + body + "</SKIN>");
    }
    template <class Widget> Widget* Graph(size_t index) { return dynamic_cast<Widget*>(LightWidget(index)); }
    // What the window shows at (x, y) of the light widget, as RRGGBB.
    std::string Pixel(size_t index, int x, int y)
    {
        // The position is truncated to int and the offset is added, so Pixel(0, 5, 18) reads the
        // window at the widget's origin plus (5, 18).
        const Core::C2DPoint at = LightWidget(index)->GetPosition();
        return Hex(
            Cocoa::Testing::WindowPixel(m_window, static_cast<int>(at.x) + x, static_cast<int>(at.y) + y));
    }
};

// Keywords are exact: "Bargraph" draws the polyline, "Curve" dots, "FALSE" keeps anti-aliasing on.
TEST_F(SkinGraphsTest, GraphStylesAndFlagsTakeOnlyTheirExactTexts)
{
    // Each pair gives lowercase texts first and capitalised ones second; only the lowercase ones
    // take effect, and the others fall back to the defaults.
    ASSERT_TRUE(OpenGraphs("keywords.xml", R"(<ROW text_color="#00FF00">
        <CURVE_GRAPH curve_id="ramp" graph_style="bargraph" anti_alias="false" x_positions_count="5" width="20" height="20"/>
        <CURVE_GRAPH curve_id="ramp" graph_style="Bargraph" anti_alias="FALSE" x_positions_count="5" width="20" height="20"/>
        <XY_CURVES_GRAPH x_curve_id="ramp" y_curve_id="ramp" graph_style="curve" anti_alias="false"/>
        <XY_CURVES_GRAPH x_curve_id="ramp" y_curve_id="ramp" graph_style="Curve" anti_alias="FALSE"/>
        <SURFACE_COLORMAP_2DPLOT surface_id="plane" anti_alias="false"/>
        <SURFACE_COLORMAP_2DPLOT surface_id="plane" anti_alias="FALSE"/>
        </ROW>)"));
    auto* bars = Graph<Widgets::CGUICurveViewer>(0);
    auto* line = Graph<Widgets::CGUICurveViewer>(1);
    ASSERT_TRUE(bars != nullptr && line != nullptr);
    EXPECT_FALSE(bars->GetCurveGraphics().IsAntiAlias());
    EXPECT_TRUE(line->GetCurveGraphics().IsAntiAlias());
    // At the second step (x 5, value 0.25) a bar rises from the bottom; the line passes 5 pixels higher.
    EXPECT_EQ(Pixel(0, 5, 18), "00FF00");
    EXPECT_EQ(Pixel(1, 5, 18), "000000");

    auto* joined = Graph<Widgets::CXYCurvesViewer>(2);
    auto* dots = Graph<Widgets::CXYCurvesViewer>(3);
    ASSERT_TRUE(joined != nullptr && dots != nullptr);
    EXPECT_EQ(joined->GetCurvesGraphics().GetGraphStyle(), Widgets::CXYCurvesGraphics::kCurve);
    EXPECT_EQ(dots->GetCurvesGraphics().GetGraphStyle(), Widgets::CXYCurvesGraphics::kDots);
    EXPECT_FALSE(joined->GetCurvesGraphics().GetAntiAlias());
    EXPECT_TRUE(dots->GetCurvesGraphics().GetAntiAlias());
    // No positions count is given to this XY graph, so it uses 1024.
    EXPECT_EQ(joined->GetCurvesGraphics().GetPositionsCount(), 1024);

    auto* smooth = Graph<Widgets::CGUISurfaceColorMap>(5);
    ASSERT_NE(smooth, nullptr);
    // The map at index 4 got the lowercase "false" and draws without anti-aliasing.
    EXPECT_FALSE(Graph<Widgets::CGUISurfaceColorMap>(4)->GetDrawer().GetAntiAlias());
    EXPECT_TRUE(smooth->GetDrawer().GetAntiAlias());
}

// The curve takes "color", else the text colour; the map runs from "low_color" to "high_color".
TEST_F(SkinGraphsTest, GraphsDrawInTheirColours)
{
    ASSERT_TRUE(OpenGraphs("colours.xml", R"(<ROW text_color="#00FF00">
        <CURVE_GRAPH curve_id="ramp" color="#FF0000" anti_alias="false" width="20" height="20"/>
        <CURVE_GRAPH curve_id="ramp" anti_alias="false" width="20" height="20"/>
        <SURFACE_COLORMAP_2DPLOT surface_id="plane" low_color="#0000FF" high_color="#FFFF00" width="20" height="20"/>
        <SURFACE_COLORMAP_2DPLOT surface_id="plane" width="20" height="20"/>
        </ROW>)"));
    ASSERT_NE(LightWidget(3), nullptr);
    // The ramp runs from the bottom left corner to the top right one.
    EXPECT_EQ(Pixel(0, 0, 19), "FF0000");
    EXPECT_EQ(Pixel(0, 10, 9), "FF0000");
    // The second curve has no color attribute, so it draws in the row's text colour.
    EXPECT_EQ(Pixel(1, 10, 9), "00FF00");
    // The level x*y is 0 along the left and bottom edges and 1 at the top right corner.
    EXPECT_EQ(Pixel(2, 0, 19), "0000FF");
    EXPECT_EQ(Pixel(2, 0, 0), "0000FF");
    // At the top right, red only has to reach F0, while green and blue must match exactly.
    const std::string high = Pixel(2, 19, 0);
    EXPECT_GE(std::stoul(high.substr(0, 2), nullptr, 16), 0xF0u) << high;
    EXPECT_EQ(high.substr(2), "FF00");
    // Without low_color and high_color, the low corner is black and the high corner has equal red,
    // green and blue.
    EXPECT_EQ(Pixel(3, 0, 19), "000000") << "black by default";
    EXPECT_EQ(Pixel(3, 19, 0).substr(2), Pixel(3, 19, 0).substr(0, 2) + Pixel(3, 19, 0).substr(0, 2))
        << "a grey towards white";
}

// A grid's lines take "color", its subdivisions "subdiv_color", else the colour of the lines; without
// either, both take the text colour. The origin lines (through the default, 5 of 0..10) take "origin_color".
TEST_F(SkinGraphsTest, GridSubdivisionsDefaultToTheLineColour)
{
    // Three positions and one subdivision per axis over a 21-pixel square give step lines at
    // pixels 0, 10 and 20.
    const std::string axes =
        R"(x_param_info_id="level.info" y_param_info_id="level.info" x_positions_count="3"
        y_positions_count="3" x_subdiv_count="1" width="21" height="21")";
    ASSERT_TRUE(OpenGraphs("grids.xml", R"(<ROW text_color="#00FF00">
        <GRID color="#FF0000" origin_color="#FFFFFF" )" +
                                            axes + R"(/>
        <GRID )" + axes + R"(/>
        <GRID color="#FF0000" subdiv_color="#0000FF" )" +
                                            axes + R"(/>
        <CURVE_GRID curve_id="ramp" color="#FF0000" x_positions_count="3" y_positions_count="3"
            x_subdiv_count="1" width="21" height="21"/>
        </ROW>)"));
    ASSERT_NE(LightWidget(3), nullptr);
    // Step lines at 0, 10 and 20, subdivisions between them at 5 and 15 (x only).
    EXPECT_EQ(Pixel(0, 0, 5), "FF0000");
    EXPECT_EQ(Pixel(0, 5, 3), "FF0000");
    // The default 5 of 0..10 maps to pixel 5 / 10 * 20 = 10, so the origin lines at x 10 and y 10
    // are white.
    EXPECT_EQ(Pixel(0, 10, 3), "FFFFFF");
    EXPECT_EQ(Pixel(0, 3, 10), "FFFFFF");
    // The point (3, 3) is off every line and keeps the black background.
    EXPECT_EQ(Pixel(0, 3, 3), "000000");
    // Grid 1 has no colours at all, so its step, subdivision and origin lines all take the green
    // text colour.
    EXPECT_EQ(Pixel(1, 0, 5), "00FF00");
    EXPECT_EQ(Pixel(1, 5, 3), "00FF00");
    EXPECT_EQ(Pixel(1, 10, 3), "00FF00");
    EXPECT_EQ(Pixel(2, 0, 5), "FF0000");
    // Grid 2's subdivision takes subdiv_color blue, while its step line stays red.
    EXPECT_EQ(Pixel(2, 5, 3), "0000FF");
    // The curve grid's subdivision has no subdiv_color, so it takes the red line colour.
    EXPECT_EQ(Pixel(3, 5, 3), "FF0000");
}

// Only the axes whose binding attribute is present draw lines; with none the grid warns and is built all
// the same. An empty id still counts as present: its binding then fails at linking.
TEST_F(SkinGraphsTest, GridAxesFollowTheirBindingAttributes)
{
    // Opened through Write and m_skin->Open, not OpenGraphs, so that the root can carry
    // show_warnings; the written path also starts the expected warning text.
    const std::string path = Write("axes.xml", std::string(R"(<SKIN show_warnings="true">)") + kObjects +
                                                   R"(<ROW text_color="#00FF00">
        <GRID y_param_info_id="level.info" y_positions_count="3" width="21" height="21"/>
        <GRID width="21" height="21"/></ROW></SKIN>)");
    ASSERT_TRUE(m_skin->Open(m_host, path.c_str(), true));
    ASSERT_NE(LightWidget(1), nullptr);
    // Grid 0 binds only y, so its horizontal top line is drawn and no vertical line is.
    EXPECT_EQ(Pixel(0, 5, 0), "00FF00");
    EXPECT_EQ(Pixel(0, 0, 5), "000000") << "no vertical lines";
    // Grid 1 binds no axis and draws nothing, yet it is still built.
    EXPECT_EQ(Pixel(1, 5, 0), "000000");
    EXPECT_EQ(Pixel(1, 10, 10), "000000");
    const std::string warning = path + ", not connected to any parameter information (x or y)";
    EXPECT_TRUE(HasMessage(*m_skin, 1, warning));
    size_t warnings = 0;
    // Counts every occurrence of the warning across all alerts shown; only the grid without axes
    // should produce one.
    for (const auto& alert : Cocoa::Script::AlertsShown())
        for (size_t at = alert.informative.find(warning); at != std::string::npos;
             at = alert.informative.find(warning, at + 1))
            ++warnings;
    EXPECT_EQ(warnings, 1u) << "the grid with a y axis does not warn";
    Close();

    // Clears the recorded alerts so the second skin's check starts from none.
    Cocoa::Script::Reset();
    const std::string empty =
        Write("empty.xml", std::string(R"(<SKIN show_warnings="true">)") + kObjects +
                               R"(<GRID x_param_info_id="" width="21" height="21"/></SKIN>)");
    // An empty x_param_info_id counts as present, so the grid does not warn; its binding then
    // fails with an unknown identifier, and the Open fails.
    EXPECT_FALSE(m_skin->Open(m_host, empty.c_str(), true));
    EXPECT_TRUE(HasMessage(*m_skin, 0, ": Unknown identifier (object does not exist)."));
    EXPECT_FALSE(HasMessage(*m_skin, 1, empty + ", not connected to any parameter information (x or y)"));
}

// One orientation attribute turns both curve viewers; each has its own exposure afterwards.
TEST_F(SkinGraphsTest, XYCurvesGraphExposesBothOrientationsApart)
{
    // The "xy.*" pattern asks for every exposure under the xy id.
    ASSERT_TRUE(OpenGraphs("xy.xml", R"(<EXPOSED_OBJECTS object_ids="xy.*"/>
        <XY_CURVES_GRAPH id="xy" x_curve_id="ramp" y_curve_id="ramp" orientation="vertical"
            x_curve.y_zoom="2" positions_count="64" width="30" height="20"/>)"));
    auto* graph = Graph<Widgets::CXYCurvesViewer>(0);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->GetXViewer().IsVertical());
    EXPECT_TRUE(graph->GetYViewer().IsVertical());
    // The x_curve. prefix makes y_zoom 2 apply only to the x curve's viewer; the y viewer keeps 1.
    EXPECT_FLOAT_EQ(graph->GetXViewer().GetYConfig().GetZoom(), 2.0f);
    EXPECT_FLOAT_EQ(graph->GetYViewer().GetYConfig().GetZoom(), 1.0f);
    ModelTypes::ParamCapture* x = Param("xy.x_curve.orientation");
    ModelTypes::ParamCapture* y = Param("xy.y_curve.orientation");
    ASSERT_TRUE(x != nullptr && y != nullptr);
    // No shared orientation id exists; each viewer is exposed under its own curve prefix.
    EXPECT_EQ(Param("xy.orientation"), nullptr);
    // Writing one viewer's orientation leaves the other unchanged, in both directions.
    x->SetValue(0.0f);
    EXPECT_FALSE(graph->GetXViewer().IsVertical());
    EXPECT_TRUE(graph->GetYViewer().IsVertical());
    y->SetValue(0.0f);
    x->SetValue(1.0f);
    EXPECT_TRUE(graph->GetXViewer().IsVertical());
    EXPECT_FALSE(graph->GetYViewer().IsVertical());

    // The extra pixels of the x curve's value axis along the width, recorded before the size was set.
    auto* extra = Model().GetDictionary()->Find("xy.x_extra_pixels");
    ASSERT_NE(extra, nullptr);
    auto* pixels = static_cast<ModelTypes::ConstParamCapture*>(
        extra->GetInterface(Runtime::TypeIds::kConstParamCapture));
    ASSERT_NE(pixels, nullptr);
    // The value equals the 30-pixel width, while the default stays 0.
    EXPECT_FLOAT_EQ(pixels->GetValue(), 30.0f);
    EXPECT_FLOAT_EQ(pixels->GetInfo().GetDefault(), 0.0f);
    ASSERT_NE(Param("xy.positions_count"), nullptr);
    // The positions_count attribute of 64 becomes the exposed value.
    EXPECT_FLOAT_EQ(Param("xy.positions_count")->GetValue(), 64.0f);
    EXPECT_NE(Param("xy.graph_style"), nullptr);
    EXPECT_NE(Param("xy.anti_alias"), nullptr);
}

// A ruler is one line of its label text high; its width follows the layout unless given. The curve
// scales keep their own direction whatever the orientation.
TEST_F(SkinGraphsTest, RulersFitTheirTextAndScalesKeepTheirDirection)
{
    ASSERT_TRUE(OpenGraphs("rulers.xml", R"(<ROW>
        <RULER param_info_id="level.info"/>
        <TEXT value="0.00"/>
        <RULER param_info_id="level.info" width="50" orientation="vertical" margin="3" text_v_align="center"/>
        <RULER param_info_id="level.info" margin="3" h_margin="4" font_size="30" height="12"/>
        <CURVE_XSCALE curve_id="ramp" orientation="vertical" width="40" height="15"/>
        <CURVE_YSCALE curve_id="ramp" width="30" height="40"/>
        </ROW>)"));
    auto* plain = Graph<Widgets::CGUIRuler>(0);
    auto* vertical = Graph<Widgets::CGUIRuler>(2);
    auto* big = Graph<Widgets::CGUIRuler>(3);
    auto* xScale = Graph<Widgets::CGUIXCurveRuler>(4);
    auto* yScale = Graph<Widgets::CGUIYCurveRuler>(5);
    ASSERT_TRUE(plain != nullptr && vertical != nullptr && big != nullptr && xScale != nullptr &&
                yScale != nullptr);
    EXPECT_GT(plain->GetSize().height, 0);
    // With no height given, the ruler takes one line of text, the same height as the TEXT element
    // beside it.
    EXPECT_EQ(plain->GetSize().height, LightWidget(1)->GetSize().height);
    EXPECT_EQ(plain->GetSize().width, 0) << "left to the layout";
    // In these expectations, orientation 0 is horizontal and 1 is vertical.
    EXPECT_EQ(plain->GetRulerGraphics().GetOrientation(), 0);
    EXPECT_EQ(vertical->GetSize().width, 50);
    EXPECT_EQ(vertical->GetSize().height, plain->GetSize().height);
    EXPECT_EQ(vertical->GetRulerGraphics().GetOrientation(), 1);
    // An explicit height of 12 wins over the height font_size 30 would need.
    EXPECT_EQ(big->GetSize().height, 12);
    // The x scale's viewer turns vertical, but its ruler stays horizontal; the y scale's ruler is
    // vertical with no orientation given.
    EXPECT_TRUE(xScale->GetViewer().IsVertical());
    EXPECT_EQ(xScale->GetRulerGraphics().GetOrientation(), 0);
    EXPECT_EQ(yScale->GetRulerGraphics().GetOrientation(), 1);
    EXPECT_FALSE(plain->IsMouseSensitive());
}

// A refused exposure fails the element while the others are made; nothing is built that nobody asked for.
TEST_F(SkinGraphsTest, ExposuresAreMadeWhenAskedForAndEachCounts)
{
    CSkinUIElementsHandler::SetTableExtension(&RegisterOpenerElement);
    // The PARAM takes c.anti_alias, so that exposure is refused; the other three ids are still
    // found, which shows they were made.
    const std::string ids = "c.orientation;c.x_extra_pixels;c.y_extra_pixels;c.anti_alias";
    EXPECT_FALSE(
        OpenGraphs("refused.xml", R"(<EXPOSED_OBJECTS object_ids="c.*;ramp"/><PARAM id="c.anti_alias"/>
        <RUN opener="CURVE_GRAPH" id="c" curve_id="ramp" look_for=")" +
                                      ids + R"("/>)"));
    EXPECT_FALSE(s_run.result);
    EXPECT_EQ(s_run.found, ids + ";");
    EXPECT_TRUE(HasMessage(
        *m_skin, 0, "'c.anti_alias' : this object identifier already exists, use another identifier."));
    Close();

    const struct
    {
        const char* opener;
        const char* attributes;
    } unasked[] = {
        {"CURVE_GRAPH", R"(curve_id="ramp")"},
        {"XY_CURVES_GRAPH", R"(x_curve_id="ramp" y_curve_id="ramp")"},
        {"SURFACE_COLORMAP_2DPLOT", R"(surface_id="plane")"},
        {"CURVE_GRID", R"(curve_id="ramp")"},
        {"GRID", R"(x_param_info_id="level.info")"},
    };
    // Gives each skin in the loop its own file name.
    int index = 0;
    for (const auto& entry : unasked)
    {
        SCOPED_TRACE(entry.opener);
        // Ids the openers could expose under g; EXPOSED_OBJECTS names only ramp, plane and
        // level.info, so none of them may appear.
        const std::string look = "g.orientation;g.x_curve.orientation;g.x_extra_pixels;g.y_extra_pixels;"
                                 "g.anti_alias;g.graph_style;g.positions_count;g.x_zoom";
        ASSERT_TRUE(OpenGraphs(
            "unasked" + std::to_string(index++) + ".xml",
            std::string(R"(<EXPOSED_OBJECTS object_ids="ramp;plane;level.info"/><RUN id="g" opener=")") +
                entry.opener + "\" " + entry.attributes + " look_for=\"" + look + "\"/>"));
        EXPECT_TRUE(s_run.result);
        EXPECT_EQ(s_run.found, "");
        Close();
    }
}

// Only the exact lowercase names map to styles 1 to 4; other texts, including capitalised and
// empty values, and a missing attribute all give 0.
TEST(SkinPenStyleTest, NamesAreExactAndAnythingElseIsSolid)
{
    const struct
    {
        const char* value;
        int style;
    } cases[] = {{"dash", 1}, {"dot", 2},   {"dash_dot", 3}, {"dash_dot_dot", 4},
                 {"Dash", 0}, {"solid", 0}, {"", 0}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.value);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("pen_style", entry.value);
        EXPECT_EQ(ReadPenStyleAttribute(attributes, "pen_style"), entry.style);
    }
    EXPECT_EQ(ReadPenStyleAttribute(Containers::CNamedAttributes(), "pen_style"), 0);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
