/*
 * Tests that broken or refused skins fail to load through the fixture's Open, show exactly one
 * parsing alert and leave no light widgets or queued opens behind. The same window must then load
 * a good skin. The tests also check that huge sizes and counts are clamped, and that a direct
 * factory Parse logs its passes in order.
 */
#include "skin/language/collections/SkinCollection.h"
#include "tests/skin/ui/SkinFixture.h"

#include <algorithm>

namespace Orvik::SkinEngine::Testing
{
namespace
{

using BadSkinTest = SkinWindowTest;

// Broken skins fail to load (or load what they can) without crashing, and leave the window reusable: the
// next good skin loads with clean stacks.
TEST_F(BadSkinTest, BrokenSkinsFailCleanlyAndTheNextSkinLoads)
{
    // Each text is expected to fail the load: an unclosed element, a TABLE_ROW outside a TABLE, an
    // unknown element, a root other than SKIN, out-of-range numbers in an unterminated skin, and
    // an empty file.
    const char* broken[] = {
        R"(<SKIN><ROW><BOX/></SKIN>)",
        R"(<SKIN><ROW><TABLE_ROW><BOX/></TABLE_ROW></ROW></SKIN>)",
        R"(<SKIN><NOT_SKIN/></SKIN><SKIN/>)",
        R"(<ROW/>)",
        R"(<SKIN width="99999999999" height="-99999999999"><ROW margin="2147483647" spacing="2147483647">
            <BOX w="2147483647" h="2147483647"/><BOX w="2147483647" h="2147483647"/></ROW>
            <COLLECTION id="many" count="99999999"><BOX/></COLLECTION>)",
        "",
    };
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        // Clears the alerts recorded so far, so the count below holds only this load's alerts.
        Cocoa::Script::Reset();
        EXPECT_FALSE(Open("broken.xml", text));
        EXPECT_FALSE(m_skin->IsLoaded());
        EXPECT_TRUE(m_skin->GetSkinData().GetLightWidgets().empty());
        EXPECT_EQ(m_skin->GetFactory().GetHandler().GetQueuedOpenCount(), 0);
        // There is one alert per failed load, whatever the number of errors inside it.
        ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
        EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, "Skin Parsing Error");

        // The second box sits at 4 (the first box's width) + 1 (spacing) = 5, so "5,0 4x4" shows
        // that no margin, spacing or widget from the broken skin carried over.
        ASSERT_TRUE(
            Open("good.xml", R"(<SKIN><ROW spacing="1"><BOX w="4" h="4"/><BOX w="4" h="4"/></ROW></SKIN>)"));
        EXPECT_EQ(Rect(*LightWidget(1)), "5,0 4x4");
        // Closes the good skin so that the next broken text opens into an empty window.
        Close();
    }
}

TEST_F(BadSkinTest, ATableRowOutsideATableFailsWithItsMessage)
{
    // The alert text lists the element's own error first, then the fatal line that ends the parse.
    EXPECT_FALSE(Open("row.xml", R"(<SKIN><ROW><TABLE_ROW/></ROW></SKIN>)"));
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    EXPECT_EQ(Cocoa::Script::AlertsShown()[0].informative,
              "There were errors while parsing the skin:\n- error: Cannot TABLE_ROW element outside a TABLE "
              "element.\n- error: Fatal error: skin parsing failed");
}

TEST_F(BadSkinTest, HugeSizesAndCountsAreBounded)
{
    // Margin 2147483647, spacing -2147483647 and count 2147483647 must neither fail the load nor
    // wrap the size to zero or below.
    ASSERT_TRUE(Open("huge.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="many.count"/>
        <ROW margin="2147483647" spacing="-2147483647"><BOX w="30000" h="2"/><BOX w="30000" h="2"/></ROW>
        <COLLECTION id="many" count="2147483647"><BOX w="1" h="1"/></COLLECTION></SKIN>)"));
    // The exposed count reads back as CSkinCollection::kMaxCount, not as the requested 2147483647.
    EXPECT_EQ(Param("many.count")->GetValue(), static_cast<float>(CSkinCollection::kMaxCount));
    EXPECT_GT(m_skin->GetSize().width, 0);
    EXPECT_GT(m_skin->GetSize().height, 0);
}

TEST_F(BadSkinTest, ParseRunsThePreParseFirstAndLogsBothPasses)
{
    m_skin->SetReportMessages(false);
    const std::string path = Write("passes.xml", "<SKIN/>");
    CSkinUIFactory& factory = m_skin->GetFactory();
    // Calls the factory's Parse directly rather than Open, so the log holds only the passes of
    // this one parse.
    ASSERT_TRUE(factory.Parse(path.c_str()));
    const auto& messages = m_skin->GetMessageLog().GetMessages();
    std::vector<std::string> texts;
    for (int i = 0; i < messages.GetSize(); ++i)
        texts.push_back(messages[i].text.GetText());
    ASSERT_GE(texts.size(), 2u);
    // The pre-parse comes first and widget building comes last, with the skin parse somewhere
    // between them.
    EXPECT_EQ(texts.front(), "Pre-Parsing the model...");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Parsing the skin..."), texts.end());
    EXPECT_EQ(texts.back(), "Building widgets...");
    // Empties the log, factory and skin data that the direct Parse filled.
    m_skin->GetMessageLog().Clear();
    factory.Reset();
    m_skin->GetSkinData().Clear();
}

// A name the model already holds cannot be exposed again: the element fails, and with it the load.
TEST_F(BadSkinTest, ARefusedExposureFailsTheLoad)
{
    // In both skins a PARAM takes the id that the exposed object would get, once for a row's
    // spacing and once for the skin's own h_margin.
    for (
        const char* skin : {
            R"(<SKIN><EXPOSED_OBJECTS object_ids="r.spacing"/><PARAM id="r.spacing" min="0" max="1" default="0"/>
                <ROW id="r"/></SKIN>)",
            R"(<SKIN id="w" light_mode="false" width="10" height="10"><EXPOSED_OBJECTS object_ids="w.h_margin"/>
                <PARAM id="w.h_margin" min="0" max="1" default="0"/></SKIN>)",
        })
    {
        SCOPED_TRACE(skin);
        EXPECT_FALSE(Open("refused.xml", skin));
        EXPECT_FALSE(m_skin->IsLoaded());
        // After each refused load, a good skin still opens in the same window.
        ASSERT_TRUE(Open("good.xml", R"(<SKIN><ROW><BOX w="4" h="4"/></ROW></SKIN>)"));
        Close();
    }
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
