/*
 * Tests the skin model factory, which reads a model XML file through a skin parser and fills a
 * skin model's dictionary, optionally sharing the objects with a second target model. Most tests
 * write their XML into a temporary folder and build a factory over the fixture's parser, model and
 * message log. They then check which ids exist, what the log counted, and how links, collections,
 * refresh times and collection counts behave afterwards. One test drives the parser by hand and
 * destroys the factory before the model ends, to show what stays unconnected.
 */
#include "skin/language/factory/SkinModelFactory.h"
#include "tools/modelload/StillTimers.h"

#include "core/log/MemMessageLog.h"
#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/language/model/DictionaryObject.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

using namespace KindTypes;

class SkinModelFactoryTest : public testing::Test
{
protected:
    std::string Write(const std::string& text)
    {
        // Every call rewrites the same model.xml; truncation lets a test that loops replace the
        // previous turn's file.
        const std::string path = m_folder.Path() + "/model.xml";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    // Counts messages whose text equals the given one exactly, for cases where the same message
    // must appear a set number of times.
    int Count(const char* text) const
    {
        int count = 0;
        const auto& messages = log.GetMessages();
        for (int i = 0; i < messages.GetSize(); ++i)
            count += messages[i].text.EqualsText(text) ? 1 : 0;
        return count;
    }

    bool Has(const char* id) { return model.GetDictionary()->Find(id) != nullptr; }

    ParamCapture* Param(ISkinModel& owner, const char* id)
    {
        // Lookup with reporting off, so a missing or mistyped id gives null without adding to the
        // log.
        return GetDictionaryObject<ParamCapture>(*owner.GetDictionary(), id, false);
    }

    Orvik::Testing::CTemporaryFolder m_folder;
    CStillTimers timers;
    CoreUtilities::CMemMessageLog log;
    // Declared after timers and log, whose addresses it is constructed with; members are built in
    // declaration order.
    CSkinModel model{&timers, nullptr, &log};
    CSkinParser parser{&log};
};

constexpr const char* kModel = R"(<MODEL>
  <PARAM id="a" max="1"/>
  <PARAM id="b" max="1"/>
  <STRING id="s"/>
</MODEL>)";

TEST_F(SkinModelFactoryTest, ParseAfterAPreParseCreatesEveryObject)
{
    const std::string path = Write(kModel);
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    EXPECT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_FALSE(Has("a")) << "the pre-parse creates nothing";
    EXPECT_TRUE(factory.Parse(path.c_str(), true));
    // "alive" is not in the XML, yet a full parse into the fixture's own model is expected to add
    // it.
    EXPECT_TRUE(Has("a") && Has("b") && Has("s") && Has("alive"));
    EXPECT_TRUE(model.IsEnabled());
}

TEST_F(SkinModelFactoryTest, ABrokenLinkIsReportedByEachPass)
{
    const std::string path = Write(R"(<MODEL><PARAM_LINK from="a"/></MODEL>)");
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    // The link lacks its to attribute; the expected result is that message twice, one fatal
    // message, and a false result from Parse.
    EXPECT_FALSE(factory.Parse(path.c_str(), true)) << "only the full pass fails the element";
    EXPECT_EQ(Count("PARAM_LINK: invalid link, missing to attribute."), 2);
    EXPECT_EQ(Count("Fatal error: model parsing failed"), 1);
}

TEST_F(SkinModelFactoryTest, ParseWithoutPreParseCreatesEveryObjectInOnePass)
{
    const std::string path = Write(kModel);
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    // Passing false skips the pre-parse, so its progress message must never be logged.
    EXPECT_TRUE(factory.Parse(path.c_str(), false));
    EXPECT_TRUE(Has("a") && Has("b") && Has("s"));
    EXPECT_EQ(Count("Pre-Parsing the model..."), 0);
}

TEST_F(SkinModelFactoryTest, ATargetModelReceivesTheObjectsButNoAliveParameter)
{
    CSkinModel target(&timers, nullptr, &log);
    target.GetExposure()->AddExposedName("*");
    model.GetExposure()->AddExposedName("*");
    auto* clash = new DataModel::Objects::CCaptureParam();
    // Put into the target first, so that the model's "taken" parameter clashes with it.
    ASSERT_TRUE(target.AddParam("taken", clash, 1, 1));
    const std::string path = Write(R"(<MODEL>
  <PARAM id="p" max="1" persistent="true" exposed="true"/>
  <PARAM id="taken"/>
</MODEL>)");
    CSkinModelFactory factory(&log, &parser, &model, &target);
    EXPECT_FALSE(factory.Parse(path.c_str(), false)) << "the target already holds one id";
    EXPECT_TRUE(Has("p"));
    EXPECT_FALSE(Has("alive"));
    // Both models return the same object for "p": the target receives the factory's object rather
    // than a copy.
    EXPECT_EQ(Param(target, "p"), Param(model, "p"));
    EXPECT_EQ(Param(target, "taken"), clash) << "the target keeps its own object";
    EXPECT_NE(target.GetPersistentObjects()->Find("p"), nullptr);
    EXPECT_NE(model.GetPersistentObjects()->Find("p"), nullptr);
    EXPECT_NE(model.GetExposedObjects()->Find("p"), nullptr);
    EXPECT_EQ(target.GetExposedObjects()->Find("p"), nullptr) << "exposure stays in the factory's own model";
    // The target's dictionary holds borrowed entries: it must let go before the model that owns them.
    target.Clear();
}

TEST_F(SkinModelFactoryTest, ModelRefreshTimeReachesObjectsAlreadyInTheModel)
{
    // Lives in the test body, and both proxies below are built on its address.
    DataModel::Objects::CCaptureParam source;
    auto* fast = new DataModel::Objects::CCaptureParamTimerProxy(&source, &timers);
    auto* slow = new DataModel::Objects::CCaptureParamTimerProxy(&source, &timers);
    ASSERT_TRUE(model.AddParamTimerProxy("fast", fast, 1, 1));
    ASSERT_TRUE(model.AddParamTimerProxy("slow", slow, 1, 1));
    // The expectations show that the proxy under "slow" takes slow_refresh_time and the other
    // takes refresh_time_ms, although both were added before parsing.
    const std::string path = Write(R"(<MODEL refresh_time_ms="100" slow_refresh_time="250"/>)");
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    EXPECT_TRUE(factory.Parse(path.c_str(), false));
    EXPECT_EQ(fast->GetRefreshTime(), 100);
    EXPECT_EQ(slow->GetRefreshTime(), 250);
    // Clears the model while source, which both proxies point to, is still alive.
    model.Clear();
}

TEST_F(SkinModelFactoryTest, DestroyingTheFactoryBeforeModelEndLeavesObjectsUnconnected)
{
    model.GetExposure()->AddExposedName("*");
    {
        CSkinModelFactory factory(&log, &parser, &model, nullptr);
        Containers::CNamedAttributes none;
        // Starts the model by hand and feeds elements straight to the parser; the model's end is
        // never reached, so the link below is never completed.
        factory.OnModelStart(none);
        Containers::CNamedAttributes from;
        from.SetValue("id", "from");
        from.SetValue("max", "1");
        // "from" defaults to 1 while "to" stays at 0, so any value reaching "to" would prove that
        // the link ran.
        from.SetValue("default", "1");
        EXPECT_TRUE(parser.OnStartElement("PARAM", from));
        Containers::CNamedAttributes to;
        to.SetValue("id", "to");
        to.SetValue("max", "1");
        EXPECT_TRUE(parser.OnStartElement("PARAM", to));
        Containers::CNamedAttributes link;
        link.SetValue("from", "from");
        link.SetValue("to", "to");
        EXPECT_TRUE(parser.OnStartElement("PARAM_LINK", link));
        // Item factories handed over while nothing is pending are destroyed (no leak under the sanitizers).
        EXPECT_TRUE(factory.SetCollectionItemFactory(nullptr));
    }
    ASSERT_TRUE(Has("from") && Has("to"));
    EXPECT_FLOAT_EQ(Param(model, "to")->GetValue(), 0.0f);
    Param(model, "from")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Param(model, "to")->GetValue(), 0.0f);
    // The model never became enabled, because its end was never parsed.
    EXPECT_FALSE(model.IsEnabled());
}

TEST_F(SkinModelFactoryTest, CollectionItemsLeaveTheParentWhenTheCountShrinks)
{
    model.GetExposure()->AddExposedName("*");
    // $item_id$ expands to each item's id, giving "list[0].v" and "list[1].v"; each item links the
    // later "master" parameter to its own value.
    const std::string path = Write(R"(<MODEL>
  <COLLECTION id="list" count="2">
    <PARAM id="$item_id$.v" max="1"/>
    <PARAM_LINK from="master" to="$item_id$.v"/>
  </COLLECTION>
  <PARAM id="master" max="1" default="0.75"/>
</MODEL>)");
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    EXPECT_TRUE(factory.Parse(path.c_str(), false));
    ASSERT_TRUE(Has("list[1].v"));
    EXPECT_FLOAT_EQ(Param(model, "list[1].v")->GetValue(), 0.75f) << "item links reach the parent's objects";
    auto* list = GetDictionaryObject<DataModel::ICollection>(*model.GetDictionary(), "list", false);
    ASSERT_NE(list, nullptr);
    // Shrinking removes the dropped item's objects from the dictionary, and growing back creates
    // new items that are linked again to "master".
    list->SetCount(1);
    EXPECT_TRUE(Has("list[0].v"));
    EXPECT_FALSE(Has("list[1].v"));
    list->SetCount(3);
    EXPECT_TRUE(Has("list[2].v"));
    EXPECT_FLOAT_EQ(Param(model, "list[2].v")->GetValue(), 0.75f);
}

// A collection without a name, or whose name was taken, is still the model's: its items link to a
// parameter written after it, so they must let go of it before the model destroys it (newest first).
TEST_F(SkinModelFactoryTest, CollectionsTheModelOnlyOwnsLetGoOfLaterObjectsWhenItIsCleared)
{
    // Covers a collection with no id and one whose id is already taken by a parameter; the test
    // passes if clearing the model in that order does not fail.
    for (const char* id : {"", "master"})
    {
        SCOPED_TRACE(id);
        const std::string path = Write(std::string(R"(<MODEL>
  <PARAM id="master" max="1" default="0.25"/>
  <COLLECTION id=")") + id + R"(" count="2">
    <PARAM id="$item_id$.v" max="1"/>
    <PARAM_LINK from="later" to="$item_id$.v"/>
  </COLLECTION>
  <PARAM id="later" max="1" default="0.75"/>
</MODEL>)");
        {
            CSkinModelFactory factory(&log, &parser, &model, nullptr);
            // The result is ignored: the taken id may make the parse fail, but the model must
            // still clear cleanly.
            factory.Parse(path.c_str(), false);
        }
        model.Clear();
        // Resets the parser's element handlers before the next turn builds a new factory over the
        // same parser.
        parser.ResetElementHandlers();
    }
}

TEST_F(SkinModelFactoryTest, SavedCollectionCountsAreClampedToTheCollectionRange)
{
    model.GetExposure()->AddExposedName("*");
    const std::string path = Write(R"(<MODEL>
  <COLLECTION id="list" count="2" min_count="1" max_count="4" persistent="true"/>
</MODEL>)");
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    EXPECT_TRUE(factory.Parse(path.c_str(), false));
    auto* list = GetDictionaryObject<DataModel::ICollection>(*model.GetDictionary(), "list", false);
    ASSERT_NE(list, nullptr);
    // With min_count 1 and max_count 4: 9 becomes 4, -5 and 0 become 1, and 3 is kept.
    for (const auto& [asked, expected] : std::vector<std::pair<int, int>>{{9, 4}, {-5, 1}, {0, 1}, {3, 3}})
    {
        list->SetCount(asked);
        EXPECT_EQ(list->GetCount(), expected) << asked;
    }
}

} // namespace
} // namespace Orvik::SkinEngine
