// Hostile and broken skins: each gives messages and a failed parse, never a crash, a hang or memory that
// grows without bound.
#include "tests/skin/language/SkinParserFixture.h"

#include <filesystem>

namespace Orvik::SkinEngine::Testing
{
namespace
{

TEST_F(SkinParserTest, IncludeCyclesAreReportedOnce)
{
    Write("a.xml", "<ROW><INCLUDE file=\"b.xml\"/></ROW>");
    Write("b.xml", "<CELL><INCLUDE file=\"a.xml\"/></CELL>");
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE file=\"a.xml\"/><INCLUDE file=\"main.xml\"/></SKIN>"));
    EXPECT_EQ(1, CountMessages("a.xml: recursive INCLUDE, file not read.")) << AllMessages();
    EXPECT_EQ(1, CountMessages("main.xml: recursive INCLUDE, file not read.")) << AllMessages();
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+ROW", "+CELL", "-CELL", "-ROW", "-SKIN"}), counter.events);
}

TEST_F(SkinParserTest, IncludeChainsStopBelow32Levels)
{
    // Each file includes the next; spelling the same file differently would also end here.
    for (int level = 1; level <= 40; ++level)
        Write("f" + std::to_string(level) + ".xml",
              "<CELL><INCLUDE file=\"f" + std::to_string(level + 1) + ".xml\"/></CELL>");
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE file=\"f1.xml\"/></SKIN>"));
    EXPECT_EQ(1, CountMessages("f33.xml: INCLUDE nested deeper than 32 levels, file not read."))
        << AllMessages();
    EXPECT_EQ(1 + 32, counter.starts);
    EXPECT_EQ(counter.starts, counter.ends);
}

TEST_F(SkinParserTest, IncludeOfTheSameFileUnderAnotherSpellingIsBounded)
{
    // Every level spells the path longer, so no two open files have the same name.
    std::filesystem::create_directory(folder / "sub");
    Write("self.xml", "<CELL><VARIABLE id=\"p\" value=\"$p$sub/../\" override=\"true\"/>"
                      "<INCLUDE file=\"$p$self.xml\"/></CELL>");
    EXPECT_FALSE(ParseText("<SKIN><VARIABLE id=\"p\" value=\"\"/><INCLUDE file=\"self.xml\"/></SKIN>"));
    EXPECT_EQ(1, CountMessages("INCLUDE nested deeper than 32 levels")) << AllMessages();
}

TEST_F(SkinParserTest, OnlyRegularFilesAreRead)
{
    // An empty file attribute names the root directory itself; a device would never end.
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE_ONCE file=\"\"/><INCLUDE file=\"../../../../../../../dev/zero\"/>"
                           "<CELL/></SKIN>"));
    EXPECT_EQ(2, CountMessages(": not a regular file, file not read.")) << AllMessages();
    EXPECT_EQ(2, counter.starts);
    EXPECT_FALSE(parser.Parse(folder.Path().c_str()));
}

TEST_F(SkinParserTest, TemplateUsingItselfStopsAfter256Instantiations)
{
    EXPECT_FALSE(ParseText("<SKIN><TEMPLATE id=\"T\"><CELL><T/></CELL></TEMPLATE><T/><ROW/></SKIN>"));
    EXPECT_EQ(1,
              CountMessages("Recursion detected: 'T has been recursively instantiated more than 256 times."));
    // SKIN, 256 CELLs, and the ROW after the template: the parse goes on.
    EXPECT_EQ(1 + 256 + 1, counter.starts);
    EXPECT_EQ(counter.starts, counter.ends);
}

TEST_F(SkinParserTest, TemplateRecursionThroughItsPlaceholderIsBounded)
{
    // The instance after the placeholder is replayed only when the enclosing instance resumes.
    EXPECT_FALSE(ParseText("<SKIN><TEMPLATE id=\"T\"><CELL><TEMPLATE_INNER_CONTENT/></CELL><T/></TEMPLATE>"
                           "<T/><ROW/></SKIN>"));
    EXPECT_EQ(1, CountMessages("Recursion detected: 'T")) << AllMessages();
    EXPECT_EQ(counter.starts, counter.ends);
    EXPECT_EQ("-SKIN", counter.events.back());
    EXPECT_EQ("+ROW", counter.events[counter.events.size() - 3]);
}

TEST_F(SkinParserTest, TemplatesThatBranchIntoThemselvesStopAtTheParseBudget)
{
    // Each instance makes two more: without a budget, 2^256 replays. The recursion warnings fill the log; the
    // first error, from the instance budget, is still reported past the message limit, and the element budget
    // ends the parse (the CELL after the template is not read).
    EXPECT_FALSE(ParseText("<SKIN><TEMPLATE id=\"T\"><T/><T/></TEMPLATE><T/><CELL/></SKIN>"));
    EXPECT_EQ(1, CountMessages("Too many messages"));
    EXPECT_EQ(1, CountMessages("'T': too many template instances in one parse, not instantiated."));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "-SKIN"}), counter.events);

    // Six templates each using the next ten times, without recursion: 10^5 instances of the last.
    std::string text = "<SKIN><TEMPLATE id=\"T6\"/>";
    for (int level = 5; level >= 1; --level)
    {
        text += "<TEMPLATE id=\"T" + std::to_string(level) + "\">";
        for (int copy = 0; copy < 10; ++copy)
            text += "<T" + std::to_string(level + 1) + "/>";
        text += "</TEMPLATE>";
    }
    log.Clear();
    EXPECT_FALSE(ParseText(text + "<T1/></SKIN>"));
    EXPECT_EQ(1, CountMessages("': too many template instances in one parse, not instantiated."))
        << AllMessages();
}

TEST_F(SkinParserTest, FilesThatIncludeOthersTwiceStopAtTheParseBudget)
{
    for (int level = 1; level <= 20; ++level)
    {
        const std::string next = "f" + std::to_string(level + 1) + ".xml";
        Write("f" + std::to_string(level) + ".xml",
              "<ROW><INCLUDE file=\"" + next + "\"/><INCLUDE file=\"" + next + "\"/></ROW>");
    }
    Write("f21.xml", "<CELL/>");
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE file=\"f1.xml\"/></SKIN>"));
    EXPECT_GE(CountMessages(": too many INCLUDEs in one parse, file not read."), 1) << AllMessages();
    EXPECT_EQ(CSkinParser::kMaxFilesRead, counter.starts);
}

TEST_F(SkinParserTest, RepeatCountsOutsideInt32AreInvalid)
{
    EXPECT_FALSE(
        ParseText("<SKIN>\n<REPEAT count=\"1000000000000\"><CELL/></REPEAT>\n"
                  "<REPEAT count=\"0/0\"><CELL/></REPEAT>\n<REPEAT count=\"-1/0\"><CELL/></REPEAT>\n"
                  "<REPEAT count=\"2\" start=\"99999999999\"><CELL v=\"$index$\"/></REPEAT></SKIN>"));
    EXPECT_EQ(1, CountMessages("Line 2:'1000000000000' is an invalid formula.")) << AllMessages();
    EXPECT_EQ(1, CountMessages("Line 3:'0/0' is an invalid formula.")) << AllMessages();
    EXPECT_EQ(1, CountMessages("Line 4:'-1/0' is an invalid formula.")) << AllMessages();
    EXPECT_EQ(1, CountMessages("Line 5:'99999999999' is an invalid formula.")) << AllMessages();
    EXPECT_EQ((std::vector<std::string>{"0", "1"}), counter.values);
}

TEST_F(SkinParserTest, CircularDefinitionsAreDispatchedUnderTheirOwnName)
{
    EXPECT_FALSE(
        ParseText("<SKIN><DEFINE><A base_type=\"B\"/><B base_type=\"A\"/></DEFINE><A><CELL/></A></SKIN>"));
    EXPECT_EQ(1, CountMessages("A: invalid definition, circular base_type chain.")) << AllMessages();
    EXPECT_EQ(1, CountMessages("Skipping 'A': unknown tag")) << AllMessages();
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+CELL", "-CELL", "-SKIN"}), counter.events);
}

TEST_F(SkinParserTest, MalformedFilesFailWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<SKIN>\n<ROW>\n</SKIN>", "Fatal error line 3: "},
        {"", "Fatal error line 1: "},
        {"\x01\x02\xff\xfe garbage", "Fatal error line 1: "},
        {"<SKIN a=\"1\" a=\"2\"/>", "Fatal error line 1: "},
        {"<SKIN><ROW>", "Fatal error line 1: "},
    };
    for (const Case& current : cases)
    {
        log.Clear();
        EXPECT_FALSE(ParseText(current.text)) << current.text;
        ASSERT_EQ(1, log.GetCount()) << AllMessages();
        EXPECT_EQ(0, log.GetMessages()[0].type);
        const std::string message = log.GetMessages()[0].text.GetText();
        EXPECT_EQ(0u, message.find(current.message)) << message;
        EXPECT_EQ("(main.xml)", message.substr(message.size() - 10)) << message;
    }
}

TEST_F(SkinParserTest, ExternalEntitiesAndDocumentTypesAreNeverRead)
{
    Write("secret.txt", "SECRET");
    const std::string secret = folder / "secret.txt";
    // A document type fetched from the device would never end: the parse returns only because it is not.
    ParseText("<?xml version=\"1.0\"?>\n<!DOCTYPE SKIN SYSTEM \"/dev/zero\" [\n<!ENTITY ext SYSTEM \"" +
              secret + "\">\n]>\n<SKIN><CELL v=\"&ext;\"/>&ext;</SKIN>");
    for (const std::string& value : counter.values)
        EXPECT_EQ(std::string::npos, value.find("SECRET"));
    EXPECT_EQ(0, CountMessages("SECRET"));
}

TEST_F(SkinParserTest, EntityExpansionBombsStopEarly)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE SKIN [\n<!ENTITY e0 \"xxxxxxxxxxxxxxxx\">\n";
    for (int level = 1; level <= 6; ++level)
    {
        const std::string previous = "&e" + std::to_string(level - 1) + ";";
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            text += previous;
        text += "\">\n";
    }
    text += "]>\n<SKIN><CELL v=\"&e6;\"/></SKIN>";
    EXPECT_FALSE(ParseText(text));
    EXPECT_GE(log.GetCountOfType(0), 1) << AllMessages();
    EXPECT_TRUE(counter.values.empty());
}

TEST_F(SkinParserTest, LargeFilesAreReadWithABoundedLog)
{
    // 50 MB: a long run of ignored text and more unknown elements than the log keeps.
    std::string text = "<SKIN>\n";
    const std::string line(1023, 'x');
    for (int index = 0; index < 50 * 1024; ++index)
        text += line + "\n";
    for (int index = 0; index < 2 * CSkinParser::kMaxMessages; ++index)
        text += "<X/>";
    text += "<CELL/></SKIN>";
    EXPECT_TRUE(ParseText(text));
    EXPECT_EQ(CSkinParser::kMaxMessages + 1, log.GetCount());
    EXPECT_EQ(1, CountMessages("Too many messages: the following ones are not reported."));
    EXPECT_EQ(2, counter.starts);

    // The limit holds per parse.
    log.Clear();
    EXPECT_FALSE(ParseText("<SKIN><X/><FAIL/><INCLUDE/></SKIN>"));
    EXPECT_EQ(2, CountMessages("Skipping '")) << AllMessages();
}

TEST_F(SkinParserTest, DeeplyNestedTemplateBodiesAreReplayed)
{
    // A body as deep as a file may nest, replayed around the instance element's children.
    constexpr int kDepth = CSkinParser::kMaxElementDepth - 3;
    std::string open;
    std::string close;
    for (int index = 0; index < kDepth; ++index)
    {
        open += "<ROW>";
        close += "</ROW>";
    }
    EXPECT_TRUE(ParseText("<SKIN><TEMPLATE id=\"DEEP\">" + open + "<TEMPLATE_INNER_CONTENT/>" + close +
                          "</TEMPLATE><DEEP><CELL/></DEEP><DEEP/></SKIN>"));
    EXPECT_EQ(1 + 2 * kDepth + 1, counter.starts) << AllMessages();
    EXPECT_EQ(counter.starts, counter.ends);
    EXPECT_EQ(0, log.GetCount()) << AllMessages();
}

TEST_F(SkinParserTest, FilesNestedTooDeeplyStopBeingRead)
{
    // One million levels: read no further than the limit, quickly and in little memory.
    std::string text = "<SKIN>\n";
    for (int index = 0; index < 1000000; ++index)
        text += "<ROW>";
    EXPECT_FALSE(ParseText(text));
    EXPECT_EQ(CSkinParser::kMaxElementDepth, counter.starts);
    ASSERT_EQ(1, log.GetCount()) << AllMessages();
    EXPECT_EQ("Fatal error line 2: elements nested deeper than 4096 levels (main.xml)",
              std::string(log.GetMessages()[0].text.GetText()));

    // The includer goes on after an included file that was cut.
    log.Clear();
    counter.starts = 0;
    Write("deep.xml", text.substr(7));
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE file=\"deep.xml\"/><CELL/></SKIN>"));
    EXPECT_EQ(1 + CSkinParser::kMaxElementDepth + 1, counter.starts);
    EXPECT_EQ(1, CountMessages("elements nested deeper than 4096 levels (deep.xml)")) << AllMessages();
}

// Values that multiply each other stop at the value limit, without computing the product; the refused
// element's end reaches no handler, while its children and the rest of the file are read.
TEST_F(SkinParserTest, ValuesLongerThanTheLimitRefuseTheirElement)
{
    std::string text = "<SKIN><VARIABLE id=\"v0\" value=\"0123456789\"/>";
    for (int i = 1; i <= 6; ++i)
    {
        text += "<VARIABLE id=\"v" + std::to_string(i) + "\" value=\"";
        for (int copy = 0; copy < 10; ++copy)
            text += "$v" + std::to_string(i - 1) + "$";
        text += "\"/>";
    }
    // v4 holds 10^5 characters: refused; v5 and v6 then hold their references unreplaced.
    EXPECT_FALSE(
        ParseText(text + "<ROW a=\"$v3$$v3$$v3$$v3$$v3$$v3$$v3$\"><CELL/></ROW><ROW a=\"$v3$\"/></SKIN>"));
    EXPECT_EQ(
        1, CountMessages("'VARIABLE': the value of 'value' is longer than 65536 bytes, element not built."))
        << AllMessages();
    EXPECT_EQ(1, CountMessages("'ROW': the value of 'a' is longer than 65536 bytes, element not built."));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+CELL", "-CELL", "+ROW", "-ROW", "-SKIN"}), counter.events);
}

// Parsers that share a budget stop together, and say so once.
TEST_F(SkinParserTest, ParsersSharingABudgetStopTogether)
{
    CParseBudget budget;
    budget.maxElementEvents = 5;
    parser.ShareBudget(&budget);
    EXPECT_FALSE(ParseText("<SKIN><ROW><CELL/><CELL/><CELL/><CELL/></ROW></SKIN>"));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+ROW", "+CELL", "-CELL", "+CELL", "-CELL", "+CELL", "-CELL",
                                        "-ROW", "-SKIN"}),
              counter.events);
    EXPECT_EQ(1, CountMessages("Too many elements: more than 5 in one skin")) << AllMessages();

    CoreUtilities::CMemMessageLog otherLog;
    CSkinParser other(&otherLog);
    other.ShareBudget(&budget);
    Containers::CNamedAttributes none;
    EXPECT_FALSE(other.OnStartElement("CELL", none));
    EXPECT_EQ(otherLog.GetCount(), 0);
    parser.ShareBudget(nullptr);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
