/*
 * Checks what reading a skin ahead of its load collects, and how a group's or cell's attributes
 * turn into the starting values of its exposed properties. PreParse returns an exposure that
 * answers which ids the skin refers to, or null when the file is not well-formed XML, in which
 * case one parsing alert is shown. The attribute tests expose one property per load through
 * EXPOSED_OBJECTS, read it as a model parameter and close before the next case.
 */
#include "tests/skin/ui/SkinFixture.h"

namespace Orvik::SkinEngine::Testing
{
namespace
{

using PreParseTest = SkinWindowTest;

TEST_F(PreParseTest, CollectsTheIdsTheSkinRefersTo)
{
    const std::string path = Write("refs.xml", R"(<SKIN>
        <IMAGE_PARAM_KNOB param_id="gain"/><XY_PARAM_PAD x_param_id="px" z_param_id="pz"/>
        <TEXT string_id="title"/><CURVE_GRAPH/><IMAGE_ACTION_BUTTON action="go"/>
        <VIEW_3D id="view" persistent_viewpoint="true"/><VIEW_3D id="other" persistent_viewpoint="yes"/>
        <ROW><PARAM_TEXT param_id="inner"/></ROW></SKIN>)");
    // Ids nested inside a ROW count as well, as "inner" shows.
    ISkinModelExposure* exposure = m_skin->PreParse(path.c_str());
    ASSERT_NE(exposure, nullptr);
    // A VIEW_3D whose persistent_viewpoint is "true" exposes its transform properties under its
    // id, for example view.transform.tx and view.transform.rz.
    for (const char* name :
         {"gain", "px", "pz", "title", "go", "inner", "view.transform.tx", "view.transform.rz"})
        EXPECT_TRUE(exposure->IsExposed(name)) << name;
    // "py" is never given, CURVE_GRAPH names no id, "yes" does not turn on the viewpoint of
    // "other", and a view's own id is not exposed.
    for (const char* name : {"py", "curve_id", "other.transform.tx", "view"})
        EXPECT_FALSE(exposure->IsExposed(name)) << name;
    // A successful pre-parse logs nothing and shows no alert.
    EXPECT_EQ(m_skin->GetMessageLog().GetCount(), 0);
    EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());

    // The unclosed ROW makes the file malformed.
    EXPECT_EQ(m_skin->PreParse(Write("bad.xml", "<SKIN><ROW></SKIN>").c_str()), nullptr);
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, "Skin Parsing Error");
}

// How the attributes of a group land in the exposed properties (the values the exposures start with).
TEST_F(PreParseTest, GroupAttributesAreReadAsExactTexts)
{
    struct Case
    {
        // Text inserted into the ROW tag.
        const char* attributes;
        const char* property;
        // Expected starting value: "Left" differs from "left" and reads as 1, like "center"; "x"
        // for flex gives 0; margin sets h_margin unless v_margin overrides it; only "false" turns
        // display off.
        float value;
    } cases[] = {
        {R"(h_align="left")", "h_align", 0},   {R"(h_align="Left")", "h_align", 1},
        {R"(h_align="center")", "h_align", 1}, {R"(v_align="bottom")", "v_align", 2},
        {R"(flex="2.5")", "flex", 2.5f},       {R"(flex="x")", "flex", 0},
        {R"(margin="3")", "h_margin", 3},      {R"(margin="3" v_margin="5")", "v_margin", 5},
        {R"(display="no")", "display", 1},     {R"(display="false")", "display", 0},
        {"", "internal_h_align", 1},           {R"(internal_v_align="top")", "internal_v_align", 0},
        {R"(spacing="-7")", "spacing", -7},    {"", "layout_type", 0},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.property);
        const std::string name = std::string("g.") + c.property;
        const std::string file = "group" + std::to_string(index++) + ".xml";
        // Each case writes its own file and asks for g.<property> on a ROW with id g inside a
        // COLUMN.
        ASSERT_TRUE(Open(file, "<SKIN><EXPOSED_OBJECTS object_ids=\"" + name + "\"/><COLUMN><ROW id=\"g\" " +
                                   c.attributes + "/></COLUMN></SKIN>"));
        ASSERT_NE(Param(name.c_str()), nullptr);
        EXPECT_FLOAT_EQ(Param(name.c_str())->GetValue(), c.value);
        Close();
    }
}

TEST_F(PreParseTest, ACellTakesItsLayoutTypeFromItsAttribute)
{
    // With no attribute a CELL reads 1; "Row" matches no type and so also gives 1, unlike "row",
    // which gives 0.
    for (const auto& [attribute, type] :
         std::vector<std::pair<std::string, float>>{{"", 1},
                                                    {R"(layout_type="row")", 0},
                                                    {R"(layout_type="layer_stack")", 2},
                                                    {R"(layout_type="Row")", 1}})
    {
        SCOPED_TRACE(attribute);
        ASSERT_TRUE(Open("cell.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="c.layout_type"/><CELL id="c" )" +
                                         attribute + "/></SKIN>"));
        EXPECT_EQ(Param("c.layout_type")->GetValue(), type);
        Close();
    }
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
