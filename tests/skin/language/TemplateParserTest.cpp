// Recording and replay of template bodies, and the stored forms of templates and definitions.
#include "skin/language/TemplateParser.h"
#include "core/log/MemMessageLog.h"
#include "serialization/memory/MemDataObject.h"
#include "skin/language/DefineParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

// Writes each event as "+NAME k=v" (attributes in the order given by the recorded element's set) or "-NAME".
class CEventList : public IParserElementHandler
{
public:
    // Only the keys a and b are read, always in that fixed order, and any other attribute is left
    // out of the event.
    bool OnStartElement(const char* name, Containers::INamedAttributes& attributes) override
    {
        std::string event = std::string("+") + name;
        for (const char* key : {"a", "b"})
            if (const char* value = attributes.GetValue(key))
                event += std::string(" ") + key + "=" + value;
        events.push_back(event);
        return true;
    }
    bool OnEndElement(const char* name) override
    {
        events.push_back(std::string("-") + name);
        return true;
    }

    std::vector<std::string> events;
};

// Each pair goes through SetValue in list order.
Containers::CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
        attributes.SetValue(name, value);
    return attributes;
}

// Records <TEMPLATE id="T" a="default"><ROW a="$a$"><TEMPLATE_INNER_CONTENT/></ROW><CELL
// b="$b$"/></TEMPLATE>.
void RecordSample(CTemplateParser& recorder)
{
    // StartTemplate takes the id, and its other attributes serve as defaults for the parameters.
    // Here a defaults to "default", as the replayed ROW shows.
    ASSERT_TRUE(recorder.StartTemplate(Attributes({{"id", "T"}, {"a", "default"}})));
    recorder.RecordStartElement("ROW", Attributes({{"a", "$a$"}}));
    // The placeholder is recorded like any other element. At instantiation, the replay pauses
    // there.
    recorder.RecordStartElement("TEMPLATE_INNER_CONTENT", Attributes({}));
    recorder.RecordEndElement("TEMPLATE_INNER_CONTENT");
    recorder.RecordEndElement("ROW");
    recorder.RecordStartElement("CELL", Attributes({{"b", "$b$"}}));
    recorder.RecordEndElement("CELL");
    recorder.EndTemplate();
}

// Instantiate replays up to the placeholder and returns an instance for the rest, so the handler
// has seen only +ROW at that point. $a$ takes the template default and $b$ takes the given
// parameter. GetInstanceCount stays 0 while the instance is paused. Resume replays the rest
// without any placeholder events.
TEST(TemplateParserTest, ReplayStopsAtThePlaceholderUntilResumed)
{
    CoreUtilities::CMemMessageLog log;
    CTemplateParser recorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", &log);
    RecordSample(recorder);
    IParsedTemplate* found = recorder.GetTemplatesMap().FindTemplate("T");
    ASSERT_NE(nullptr, found);

    CEventList handler;
    std::unique_ptr<IParsedTemplateInstance> rest(found->Instantiate(Attributes({{"b", "given"}}), handler));
    ASSERT_NE(nullptr, rest);
    EXPECT_EQ((std::vector<std::string>{"+ROW a=default"}), handler.events);
    EXPECT_EQ(0, found->GetInstanceCount());
    EXPECT_TRUE(rest->Resume());
    EXPECT_EQ((std::vector<std::string>{"+ROW a=default", "-ROW", "+CELL b=given", "-CELL"}), handler.events);
    EXPECT_EQ(0, log.GetCount());
}

// A second StartTemplate for id T is refused and logged. The body recorded after that refusal goes
// nowhere, and a template without an id is refused too. The stored T is unchanged: its replay
// still pauses after +ROW.
TEST(TemplateParserTest, DuplicateAndMissingIdsAreRefused)
{
    CoreUtilities::CMemMessageLog log;
    CTemplateParser recorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", &log);
    RecordSample(recorder);
    EXPECT_FALSE(recorder.StartTemplate(Attributes({{"id", "T"}})));
    // The refused body is not recorded anywhere.
    recorder.RecordStartElement("IMAGE", Attributes({}));
    recorder.RecordEndElement("IMAGE");
    recorder.EndTemplate();
    EXPECT_FALSE(recorder.StartTemplate(Attributes({{"a", "1"}})));
    ASSERT_EQ(2, log.GetCount());
    EXPECT_STREQ("'T': template already defined.", log.GetMessages()[0].text.GetText());
    EXPECT_STREQ("id attribute missing in template definition.", log.GetMessages()[1].text.GetText());

    CEventList handler;
    std::unique_ptr<IParsedTemplateInstance> rest(
        recorder.GetTemplatesMap().FindTemplate("T")->Instantiate(Attributes({}), handler));
    // Destroying the paused instance without calling Resume replays nothing more.
    rest.reset();
    EXPECT_EQ((std::vector<std::string>{"+ROW a=default"}), handler.events);
}

// TakeTemplate removes the template from the map and passes ownership to the caller. Afterwards
// the id can neither be found nor taken again, and the second take returns null.
TEST(TemplateParserTest, TakenTemplatesLeaveTheMap)
{
    CTemplateParser recorder("REPEAT", nullptr, nullptr);
    ASSERT_TRUE(recorder.StartTemplate(Attributes({{"id", "RepeatTemplate"}})));
    recorder.EndTemplate();
    std::unique_ptr<IParsedTemplate> taken(recorder.GetTemplatesMap().TakeTemplate("RepeatTemplate"));
    EXPECT_NE(nullptr, taken);
    EXPECT_EQ(nullptr, recorder.GetTemplatesMap().FindTemplate("RepeatTemplate"));
    EXPECT_EQ(nullptr, recorder.GetTemplatesMap().TakeTemplate("RepeatTemplate"));
}

// After a serialize and deserialize round trip, the placeholder replays as an ordinary element.
// Nothing pauses, so Instantiate returns null. $b$ stays literal because the template sets no
// default for b and the call passes no parameter.
TEST(TemplateParserTest, StoredTemplatesReplayWithThePlaceholderAsAnOrdinaryElement)
{
    CTemplateParser recorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    RecordSample(recorder);
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(recorder.GetTemplatesMap().Serialize(stored));

    CTemplateParser restored("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    ASSERT_TRUE(restored.GetTemplatesMap().DeSerialize(stored));
    CEventList handler;
    EXPECT_EQ(nullptr, restored.GetTemplatesMap().FindTemplate("T")->Instantiate(Attributes({}), handler));
    EXPECT_EQ((std::vector<std::string>{"+ROW a=default", "+TEMPLATE_INNER_CONTENT",
                                        "-TEMPLATE_INNER_CONTENT", "-ROW", "+CELL b=$b$", "-CELL"}),
              handler.events);

    // A template already there is kept; a broken stored form fails.
    ASSERT_TRUE(restored.GetTemplatesMap().DeSerialize(stored));
    Serialization::CMemDataObject broken;
    // A stored form that claims one item but holds none fails, and so does an empty object.
    broken.WriteInt("itemsCount", 1);
    EXPECT_FALSE(restored.GetTemplatesMap().DeSerialize(broken));
    Serialization::CMemDataObject empty;
    EXPECT_FALSE(restored.GetTemplatesMap().DeSerialize(empty));
}

// A second Define of A is logged and merged: its label is added while base_type B is kept.
// ApplyDefinition fills in only the attributes the element lacks and returns the next base type,
// so a caller walks the chain A, then B, then IMAGE. The element keeps its own image value and its
// base_type ends up as "B".
TEST(DefineParserTest, DefinitionsMergeChainAndStore)
{
    CoreUtilities::CMemMessageLog log;
    CDefineParser definitions(&log);
    definitions.Define("A", Attributes({{"base_type", "B"}, {"image", "a.png"}}));
    definitions.Define("B", Attributes({{"base_type", "IMAGE"}, {"image", "b.png"}, {"size", "2"}}));
    definitions.Define("A", Attributes({{"label", "L"}}));
    ASSERT_EQ(1, log.GetCount());
    EXPECT_STREQ("A: this element has already been defined. The new definition overrides the previous one.",
                 log.GetMessages()[0].text.GetText());

    Containers::CNamedAttributes element = Attributes({{"image", "own.png"}});
    EXPECT_STREQ("B", definitions.ApplyDefinition("A", element));
    EXPECT_STREQ("IMAGE", definitions.ApplyDefinition("B", element));
    EXPECT_STREQ("own.png", element.GetValue("image"));
    EXPECT_STREQ("L", element.GetValue("label"));
    EXPECT_STREQ("2", element.GetValue("size"));
    EXPECT_STREQ("B", element.GetValue("base_type"));
    EXPECT_FALSE(definitions.HasCircularChain("A"));

    Serialization::CMemDataObject stored;
    ASSERT_TRUE(definitions.Serialize(stored));
    // B is predefined with TEXT. After DeSerialize, B is still TEXT while A comes from the stored
    // form, so existing definitions are kept over stored ones.
    CDefineParser restored(nullptr);
    restored.Define("B", Attributes({{"base_type", "TEXT"}}));
    ASSERT_TRUE(restored.DeSerialize(stored));
    EXPECT_STREQ("B", restored.GetBaseType("A"));
    EXPECT_STREQ("TEXT", restored.GetBaseType("B"));

    definitions.Undefine("A");
    // Undefining a name that was never defined is accepted without any error.
    definitions.Undefine("never defined");
    EXPECT_EQ(nullptr, definitions.GetBaseType("A"));
    Serialization::CMemDataObject empty;
    EXPECT_FALSE(restored.DeSerialize(empty));
}

// The loop defines L0 through L(kMaxChain), each pointing to the next. From L0 the chain has
// kMaxChain + 1 links and is reported as circular, while from L1 it has exactly kMaxChain links
// and is not. For example, with kMaxChain = 3, L0 gives 4 links and is flagged, and L1 gives 3 and
// is not.
TEST(DefineParserTest, CircularAndOverlongChainsAreFound)
{
    CDefineParser definitions(nullptr);
    definitions.Define("A", Attributes({{"base_type", "B"}}));
    definitions.Define("B", Attributes({{"base_type", "A"}}));
    EXPECT_TRUE(definitions.HasCircularChain("A"));
    for (int index = 0; index <= CDefineParser::kMaxChain; ++index)
        definitions.Define(("L" + std::to_string(index)).c_str(),
                           Attributes({{"base_type", ("L" + std::to_string(index + 1)).c_str()}}));
    EXPECT_TRUE(definitions.HasCircularChain("L0"));
    EXPECT_FALSE(definitions.HasCircularChain("L1"));
}

} // namespace
} // namespace Orvik::SkinEngine
