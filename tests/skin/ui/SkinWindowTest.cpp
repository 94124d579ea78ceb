/*
 * Checks the skin window end to end: how rows place boxes, which properties are exposed and how
 * changing one moves widgets, the window's opacity and loaded exposures, the report boxes that a
 * load shows for errors, warnings and information, the stacking of native views, and state that
 * persists across closes, failed loads and serialization. Each test opens skin text through the
 * fixture into the 400 x 300 host and reads back widget rectangles, model parameters and scripted
 * alerts.
 */
#include "serialization/memory/MemDataObject.h"
#include "tests/skin/ui/SkinFixture.h"

namespace Orvik::SkinEngine::Testing
{
namespace
{

TEST_F(SkinWindowTest, RowOfTwoWidgetsTakesItsMarginsAndSpacing)
{
    // Worked layout: the first box sits at x 5; the second at 5 + 20 + 3 = 28; the inner height is
    // the taller box, 16; the first box is centred at 4 + (16 - 10) / 2 = 7; the skin is 5 + 20 +
    // 3 + 30 + 5 = 63 wide and 4 + 16 + 4 = 24 high.
    ASSERT_TRUE(Open("row.xml", R"(<SKIN><ROW h_margin="5" v_margin="4" spacing="3">
        <BOX w="20" h="10"/><BOX w="30" h="16"/></ROW></SKIN>)"));
    ASSERT_NE(LightWidget(1), nullptr);
    // Centred vertically in the row's inner height of 16.
    EXPECT_EQ(Rect(*LightWidget(0)), "5,7 20x10");
    EXPECT_EQ(Rect(*LightWidget(1)), "28,4 30x16");
    EXPECT_EQ(m_skin->GetSize().width, 63);
    EXPECT_EQ(m_skin->GetSize().height, 24);
    EXPECT_TRUE(m_skin->IsLoaded());
}

TEST_F(SkinWindowTest, ExposesLayoutPropertiesOnlyWhenTheSkinAsksForThem)
{
    const char* rows = R"(<ROW id="r" spacing="3"><BOX w="20" h="10"/><BOX w="30" h="10"/></ROW>)";
    ASSERT_TRUE(Open("quiet.xml", std::string("<SKIN>") + rows + "</SKIN>"));
    // Without EXPOSED_OBJECTS none of these ids reach the model dictionary.
    EXPECT_EQ(Model().GetDictionary()->Find("r.spacing"), nullptr);
    EXPECT_EQ(Model().GetDictionary()->Find("r.h_margin"), nullptr);
    EXPECT_EQ(Model().GetDictionary()->Find("window.opacity"), nullptr);
    Close();

    ASSERT_TRUE(Open("asked.xml",
                     std::string(R"(<SKIN><EXPOSED_OBJECTS object_ids="r.spacing"/>)") + rows + "</SKIN>"));
    // Asking for r.spacing exposes that property alone, not the row's other ones.
    EXPECT_EQ(Model().GetDictionary()->Find("r.h_margin"), nullptr);
    ModelTypes::ParamCapture* spacing = Param("r.spacing");
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->GetValue(), 3.0f);
    EXPECT_STREQ(spacing->GetInfo().GetName(), "Spacing");
    // 20 + 3 = 23 before the change; setting spacing to 10 relays out at once, giving 20 + 10 =
    // 30.
    EXPECT_EQ(Rect(*LightWidget(1)), "23,0 30x10");
    spacing->SetValue(10.0f);
    EXPECT_EQ(Rect(*LightWidget(1)), "30,0 30x10");
}

TEST_F(SkinWindowTest, WindowOpacityAndLoadedAreExposedWhenAskedFor)
{
    // "50%" reads as 0.5 for both the value and the default; the link copies window.loaded into
    // "copy", which reads 1 once the load finishes.
    ASSERT_TRUE(Open("window.xml", R"(<SKIN window.opacity="50%"><PARAM_LINK from="window.loaded" to="copy"/>
        <PARAM id="copy" min="0" max="1" default="0"/><EXPOSED_OBJECTS object_ids="window.opacity"/></SKIN>)"));
    ModelTypes::ParamCapture* opacity = Param("window.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_FLOAT_EQ(opacity->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(opacity->GetInfo().GetDefault(), 0.5f);
    ASSERT_NE(Model().GetDictionary()->Find("window.loaded"), nullptr);
    EXPECT_EQ(Param("copy")->GetValue(), 1.0f);
    Close();
    EXPECT_FALSE(m_skin->IsLoaded());
}

// The exact text of the report box, with the flags the SKIN element sets.
TEST_F(SkinWindowTest, ReportsAnUnknownIdentifierAsAnErrorAndFailsTheLoad)
{
    EXPECT_FALSE(Open("unknown.xml", R"(<SKIN><PARAM id="p" min="0" max="1" default="0"/>
        <PARAM_LINK from="nothing" to="p"/></SKIN>)"));
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    const auto& alert = Cocoa::Script::AlertsShown()[0];
    EXPECT_EQ(alert.message, "Skin Parsing Error");
    // The error lines come first, and the fatal line closes the report.
    EXPECT_EQ(alert.informative, "There were errors while parsing the skin:\n"
                                 "- error: nothing: Unknown identifier (object does not exist).\n"
                                 "- error: Fatal error: skin parsing failed");
    EXPECT_FALSE(m_skin->IsLoaded());
    EXPECT_FALSE(m_skin->IsCreated());
    EXPECT_TRUE(m_skin->GetSkinData().GetLightWidgets().empty());
    // After the report the message log reads empty.
    EXPECT_EQ(m_skin->GetMessageLog().GetCount(), 0);
}

TEST_F(SkinWindowTest, WarningsAndInformationFollowTheSkinFlags)
{
    // The unknown tag is logged as information, the persistent request for an unknown id as a
    // warning.
    const char* body = R"(<UNKNOWN_THING/><PERSISTENT_OBJECTS object_ids="missing"/></SKIN>)";
    struct Case
    {
        const char* flags;
        const char* title; // empty: no box
        const char* text;
    } cases[] = {
        {R"(show_warnings="false")", "", ""},
        {"", "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: missing: cannot make object persistent "
         "(already persistent or unknown object)."},
        {R"(show_warnings="no" show_info="yes")", "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: missing: cannot make object persistent "
         "(already persistent or unknown object)."},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Cocoa::Script::Reset();
        const std::string name = "flags" + std::to_string(index++) + ".xml";
        ASSERT_TRUE(Open(name, std::string("<SKIN ") + c.flags + ">" + body));
        // An empty title means no box is expected.
        if (*c.title == 0)
            EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());
        else
        {
            ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
            EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, c.title);
            EXPECT_EQ(Cocoa::Script::AlertsShown()[0].informative, c.text);
        }
        Close();
    }

    // Warnings off, information on: the information box lists the information only.
    Cocoa::Script::Reset();
    ASSERT_TRUE(Open("info.xml", std::string(R"(<SKIN show_warnings="false" show_info="true">)") + body));
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    const auto& info = Cocoa::Script::AlertsShown()[0];
    EXPECT_EQ(info.message, "Skin Parsing Info");
    EXPECT_EQ(
        info.informative.rfind("Information logged during skin parsing:\n- Pre-Parsing the model...", 0), 0u);
    EXPECT_NE(info.informative.find("\n- Skipping 'UNKNOWN_THING': unknown tag"), std::string::npos);
    EXPECT_EQ(info.informative.find("warning"), std::string::npos);
    EXPECT_EQ(info.informative.substr(info.informative.size() - 26), "\n- Skin parsing successful");
}

TEST_F(SkinWindowTest, NativeViewsOpenInDocumentOrderEachAboveThePreviousOne)
{
    // light_mode="false" makes these widgets native; their x positions are 0, 12 and 26.
    ASSERT_TRUE(Open("native.xml", R"(<SKIN light_mode="false"><ROW spacing="2">
        <NATIVE_BOX w="10" h="10"/><NATIVE_BOX w="12" h="10"/><NATIVE_BOX w="14" h="10"/></ROW></SKIN>)"));
    const auto& widgets = m_skin->GetSkinData().GetWidgets();
    ASSERT_EQ(widgets.size(), 3u);
    Cocoa::id subviews = GUI::OSX::kSubviews(m_skin->GetNativeView());
    ASSERT_EQ(GUI::OSX::kCount(subviews), 3u);
    // AppKit orders subviews from back to front, so matching document order puts each view above
    // the one before it.
    for (Cocoa::NSUInteger i = 0; i < 3; ++i)
        EXPECT_EQ(GUI::OSX::kObjectAtIndex(subviews, i),
                  dynamic_cast<GUI::IWidget*>(widgets[i])->GetNativeView());
    EXPECT_EQ(Rect(*dynamic_cast<GUI::IWidget*>(widgets[2])), "26,0 14x10");
}

TEST_F(SkinWindowTest, SavedStateSurvivesReopeningAndAFailedLoad)
{
    const char* good =
        R"(<SKIN><EXPOSED_OBJECTS object_ids="level;list.count"/><PARAM id="level" min="0" max="10" default="1" persistent="true"/>
        <COLLECTION id="list" count="1" max_count="5" persistent="true"><BOX/></COLLECTION></SKIN>)";
    ASSERT_TRUE(Open("good.xml", good));
    ASSERT_NE(Param("level"), nullptr);
    ASSERT_NE(Param("list.count"), nullptr);
    Param("level")->SetValue(7.0f);
    Param("list.count")->SetValue(3.0f);
    Close();
    EXPECT_FALSE(m_skin->IsLoaded());

    // The broken file fails the load; its default of 2 must not replace the saved 7.
    EXPECT_FALSE(Open(
        "broken.xml",
        R"(<SKIN><EXPOSED_OBJECTS object_ids="level"/><PARAM id="level" min="0" max="10" default="2" persistent="true"/>
        <ROW></SKIN>)"));
    EXPECT_FALSE(m_skin->IsCreated());

    ASSERT_TRUE(Reopen("good.xml"));
    // Values set before Close come back when the good file loads again.
    EXPECT_EQ(Param("level")->GetValue(), 7.0f);
    EXPECT_EQ(Param("list.count")->GetValue(), 3.0f);
    EXPECT_EQ(m_skin->GetSkinData().GetLightWidgets().size(), 0u);

    // The state written while open holds the current values; read back into a fresh window it applies at
    // the next load.
    Serialization::CMemDataObject data;
    // Serialized while open, so the current values are written.
    ASSERT_TRUE(m_skin->Serialize(data));
    Close();
    m_skin = std::make_unique<CGUISkinWindow>();
    // Read into a window that has never loaded; the values apply at the next Open.
    ASSERT_TRUE(m_skin->DeSerialize(data));
    ASSERT_TRUE(Reopen("good.xml"));
    EXPECT_EQ(Param("level")->GetValue(), 7.0f);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
