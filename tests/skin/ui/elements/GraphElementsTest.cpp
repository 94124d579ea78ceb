/*
 * Tests how the skin UI handler reads axis settings for curve viewers and surface color maps,
 * using a test-only AXES element that is registered as a table extension. The element's start
 * command builds one of the two widgets and asks the handler to read its axes under an optional
 * prefix. It then copies the resulting zoom, reverse and orientation values into the global s_seen
 * before placing the widget. Because s_seen is filled before placement and outlives the load,
 * tests can inspect what was read even when opening the skin fails.
 */
#include "tests/datamodel/support/ConvertText.h"
#include "tests/skin/ui/SkinFixture.h"
#include "widgets/graphs/CurveGraph.h"
#include "widgets/graphs/SurfaceColorMap.h"

namespace Orvik::SkinEngine::Testing
{
namespace
{

using DataModel::GUIWidgets::CGUICurveViewer;
using DataModel::GUIWidgets::CGUISurfaceColorMap;

// A test element that reads the axes of a curve viewer ("kind" absent) or of a surface viewer ("kind" =
// "surface") under the "prefix" attribute and records what the reading gave (a failed load keeps no
// widgets); the widget is placed like any other, so the skin owns it.
struct CAxesSeen
{
    // Holds the combined result of the handler's axis reader; stays false until an AXES element
    // runs.
    bool read = false;
    // Slot 0 is x, 1 is y and 2 is z; the z slot is filled only on the surface branch.
    float zoom[3] = {};
    bool reverse[3] = {};
    // Set only on the curve branch, so it stays false for surfaces.
    bool vertical = false;
};
// Global because the parser, not the test, creates the start command; it is reset at each AXES
// element, so after a skin with several it holds the last one.
CAxesSeen s_seen;

// Copies one axis's zoom and reverse flag into slot index of s_seen.
void See(const DataModel::Controls::IParamViewerConfig& axis, int index)
{
    s_seen.zoom[index] = axis.GetZoom();
    s_seen.reverse[index] = axis.IsReverse();
}

class CAxesStart : public virtual CSkinParser::CStartCommand
{
public:
    explicit CAxesStart(CSkinUIElementsHandler& handler) : m_handler(&handler) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        m_handler->BeginElement();
        m_handler->PushTextStyle(attributes);
        ISkinModel& model = m_handler->GetSkinUI()->GetSkinModel();
        const char* prefix = attributes.GetValue("prefix");
        GUI::ILightWidget* widget = nullptr;
        // Reset first so values from an earlier element or test cannot show up in this element's
        // record.
        s_seen = CAxesSeen();
        // Only the exact text "surface" builds a color map; any other kind, or none, builds a
        // curve viewer.
        if (Containers::IsAttributeEqual(attributes, "kind", "surface"))
        {
            auto* map = new CGUISurfaceColorMap(*model.GetSurfacePlaceholder());
            // The values are copied right after reading, whatever the reader returned, so a failed
            // read still leaves what it applied visible in s_seen.
            s_seen.read = m_handler->ReadSurfaceViewerAxes(map->GetViewer(), attributes, prefix);
            See(map->GetViewer().GetXConfig(), 0);
            See(map->GetViewer().GetYConfig(), 1);
            See(map->GetViewer().GetZConfig(), 2);
            widget = map;
        }
        else
        {
            auto* graph = new CGUICurveViewer(*model.GetCurvePlaceholder());
            s_seen.read = m_handler->ReadCurveViewerAxes(graph->GetViewer(), attributes, prefix);
            See(graph->GetViewer().GetXConfig(), 0);
            See(graph->GetViewer().GetYConfig(), 1);
            s_seen.vertical = graph->GetViewer().IsVertical();
            widget = graph;
        }
        // Placement is attempted even after a failed read; the element succeeds only when both
        // reading and placement do.
        const bool placed =
            m_handler->AddWidgetElement(widget, attributes, false, Core::C2DSize(10, 10), false, false, true);
        return s_seen.read && placed;
    }

private:
    CSkinUIElementsHandler* m_handler;
};

// Registers AXES so that its start tag runs CAxesStart and its end tag runs CBoxEnd.
void RegisterAxesElement(CSkinUIElementsHandler& handler, CSkinParser& parser)
{
    parser.RegisterStartElementHandler("AXES", new CAxesStart(handler));
    parser.RegisterEndElementHandler("AXES", new CBoxEnd(handler));
}

class SkinGraphElementsTest : public SkinWindowTest
{
protected:
    // The dynamic_cast yields null when the widget at index has another type, so callers check for
    // null before use.
    template <class Widget> Widget* Graph(size_t index) { return dynamic_cast<Widget*>(LightWidget(index)); }
};

// The curve prefix goes before each axis prefix, in the attributes and in the exposed ids; the orientation
// attribute itself takes no prefix.
TEST_F(SkinGraphElementsTest, CurveAxesReadUnderTheirPrefixAndExposeTheOrientation)
{
    // With prefix "x_curve.", g reads x_curve.x_zoom (2) and ignores the bare x_zoom (3); h has no
    // prefix, so its bare x_zoom of 3 applies.
    CSkinUIElementsHandler::SetTableExtension(&RegisterAxesElement);
    ASSERT_TRUE(Open("curve-axes.xml", R"(<SKIN>
        <EXPOSED_OBJECTS object_ids="g.x_curve.orientation;g.x_curve.x_zoom;h.orientation"/>
        <AXES id="g" prefix="x_curve." x_curve.x_zoom="2" x_curve.y_reverse="true" x_zoom="3"
            orientation="vertical"/>
        <AXES id="h" x_zoom="3" y_reverse="true" orientation="Vertical"/></SKIN>)"));
    EXPECT_TRUE(s_seen.read);
    auto* prefixed = Graph<CGUICurveViewer>(0);
    auto* plain = Graph<CGUICurveViewer>(1);
    ASSERT_TRUE(prefixed != nullptr && plain != nullptr);
    EXPECT_FLOAT_EQ(prefixed->GetViewer().GetXConfig().GetZoom(), 2.0f);
    EXPECT_TRUE(prefixed->GetViewer().GetYConfig().IsReverse());
    EXPECT_TRUE(prefixed->GetViewer().IsVertical());
    EXPECT_FLOAT_EQ(plain->GetViewer().GetXConfig().GetZoom(), 3.0f);
    EXPECT_TRUE(plain->GetViewer().GetYConfig().IsReverse());
    EXPECT_FALSE(plain->GetViewer().IsVertical()) << "only the exact text \"vertical\" counts";

    ASSERT_NE(Param("g.x_curve.x_zoom"), nullptr);
    // The exposed orientation is a boolean whose default is 1 because g was read as vertical; h's
    // "Vertical" gives a default of 0.
    ModelTypes::ParamCapture* orientation = Param("g.x_curve.orientation");
    ASSERT_NE(orientation, nullptr);
    const auto& info = orientation->GetInfo();
    EXPECT_STREQ(info.GetName(), "g.x_curve.orientation");
    EXPECT_EQ(info.GetType(), DataModel::Objects::kParamTypeBool);
    EXPECT_FLOAT_EQ(info.GetMax(), 1.0f);
    EXPECT_FLOAT_EQ(info.GetDefault(), 1.0f);
    EXPECT_EQ(DataModel::Testing::ConvertText(*info.GetValueToText(), 0.0f), "horizontal");
    // Writing 0 through the exposed parameter turns the live viewer horizontal.
    orientation->SetValue(0.0f);
    EXPECT_FALSE(prefixed->GetViewer().IsVertical());
    ASSERT_NE(Param("h.orientation"), nullptr);
    EXPECT_FLOAT_EQ(Param("h.orientation")->GetInfo().GetDefault(), 0.0f);
}

// A refused exposure fails the reading but leaves nothing unread; the surface reads all three axes.
TEST_F(SkinGraphElementsTest, AxisReadersReadEverythingWhenAnExposureIsRefused)
{
    CSkinUIElementsHandler::SetTableExtension(&RegisterAxesElement);
    // The PARAM elements already take the ids that the readers would expose, so each of those
    // exposures is refused.
    const std::string head = R"(<SKIN><EXPOSED_OBJECTS object_ids="c.orientation;s.x_zoom"/>
        <PARAM id="c.orientation"/><PARAM id="s.x_zoom"/>)";
    EXPECT_FALSE(Open("refused-curve.xml",
                      head + R"(<AXES id="c" x_zoom="2" y_zoom="3" orientation="vertical"/></SKIN>)"));
    // The read reports failure, yet y_zoom 3 and the vertical orientation were still applied, so
    // the reader continued past the refusal.
    EXPECT_FALSE(s_seen.read);
    EXPECT_FLOAT_EQ(s_seen.zoom[1], 3.0f);
    EXPECT_TRUE(s_seen.vertical);
    Close();
    EXPECT_FALSE(
        Open("refused-surface.xml",
             head + R"(<AXES id="s" kind="surface" x_zoom="2" y_zoom="3" z_reverse="true"/></SKIN>)"));
    // On the surface, the x and y zooms and the z reverse flag are all applied despite the refused
    // x_zoom exposure.
    EXPECT_FALSE(s_seen.read);
    EXPECT_FLOAT_EQ(s_seen.zoom[0], 2.0f);
    EXPECT_FLOAT_EQ(s_seen.zoom[1], 3.0f);
    EXPECT_TRUE(s_seen.reverse[2]);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
