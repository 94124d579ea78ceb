// The parser's state across parses, its handler table, recordings, file attributes and the clean-up of a
// parse cut short.
#include "tests/skin/language/SkinParserFixture.h"

#include "serialization/memory/MemDataObject.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace Orvik::SkinEngine::Testing
{
namespace
{

// A start handler that runs a function and tells a flag when it is destroyed.
class CFunctionStart : public CSkinParser::CStartCommand
{
public:
    // The destroyed flag is optional. With nullptr the destructor reports nothing, so only tests
    // that watch the disposal of a handler pass a flag.
    CFunctionStart(std::function<bool(const Containers::IConstNamedAttributes&)> function,
                   bool* destroyed = nullptr)
        : m_function(std::move(function)), m_pDestroyed(destroyed)
    {
    }
    // Raising the flag lets a test see the moment the parser deletes a handler it was given, for
    // example when it is replaced or when its registration is refused.
    ~CFunctionStart() override
    {
        if (m_pDestroyed != nullptr)
            *m_pDestroyed = true;
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        // The function's result becomes the handler's result, so a test decides whether the parser
        // should go on.
        return m_function(attributes);
    }

private:
    std::function<bool(const Containers::IConstNamedAttributes&)> m_function;
    // The flag is not owned. If it is non-null, it must outlive this handler.
    bool* m_pDestroyed;
};

// The end-element counterpart of CFunctionStart. It has no destruction flag.
class CFunctionEnd : public CSkinParser::CEndCommand
{
public:
    explicit CFunctionEnd(std::function<bool()> function) : m_function(std::move(function)) {}
    bool Execute() override { return m_function(); }

private:
    std::function<bool()> m_function;
};

// Takes ownership of a string the parser handed out and frees it with delete[], so the text must
// have been allocated as an array. A null result becomes "(null)", which lets a test compare a
// missing answer as ordinary text.
std::string TakeText(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("(null)");
}

// Checks what one parser keeps between two parses on the same object. Variables, templates and
// definitions from the first parse are gone in the second: $v$ stays literal, and T and D are
// reported as unknown tags. The answer that late.xml does not exist is cached, so writing the file
// does not help until ClearFileExistsCache is called. After that the include is read, and its CELL
// value "late" is the last value seen.
TEST_F(SkinParserTest, ParsesShareOnlyHandlersAndTheFileCache)
{
    // The first parse fails only because late.xml is missing at this point. The same failure also
    // puts the missing answer into the file cache.
    EXPECT_FALSE(ParseText("<SKIN><VARIABLE id=\"v\" value=\"1\"/><TEMPLATE id=\"T\"><CELL/></TEMPLATE>"
                           "<DEFINE><D base_type=\"ROW\"/></DEFINE><INCLUDE file=\"late.xml\"/></SKIN>"));
    EXPECT_EQ(1, CountMessages("late.xml: file does not exist"));
    Write("late.xml", "<CELL v=\"late\"/>");
    // The log and the recorded events are cleared so that the counts below concern only the second
    // parse.
    log.Clear();
    counter.events.clear();

    const std::string second = "<SKIN><CELL v=\"$v$\"/><T/><D/><INCLUDE file=\"late.xml\"/></SKIN>";
    // The second parse still fails, even though late.xml is now on disk.
    EXPECT_FALSE(ParseText(second));
    // $v$ reaches the handler unreplaced because the VARIABLE from the first parse did not survive
    // into this one.
    EXPECT_EQ((std::vector<std::string>{"$v$"}), counter.values);
    EXPECT_EQ(1, CountMessages("Skipping 'T': unknown tag"));
    EXPECT_EQ(1, CountMessages("Skipping 'D': unknown tag"));
    // The missing answer stays cached until the owner clears the cache.
    EXPECT_EQ(1, CountMessages("late.xml: file does not exist")) << AllMessages();

    parser.ClearFileExistsCache();
    // With the cache cleared, the same text now parses, and the included CELL is handled after the
    // skin's own CELL.
    EXPECT_TRUE(ParseText(second));
    EXPECT_EQ("late", counter.values.back());
}

// Registering a second CELL handler deletes the first one. A registration under a null name is
// refused and still deletes the handler it was given. ResetElementHandlers removes every CELL
// handler, so calls stays at 10 and CELL becomes an unknown tag, while VARIABLE is still handled
// without any "Skipping" message.
TEST_F(SkinParserTest, HandlersAreReplacedAndReset)
{
    bool firstDestroyed = false;
    bool nullNameDestroyed = false;
    int calls = 0;
    parser.RegisterStartElementHandler(
        "CELL", new CFunctionStart([&](const auto&) { return ++calls, true; }, &firstDestroyed));
    EXPECT_FALSE(firstDestroyed);
    parser.RegisterStartElementHandler("CELL",
                                       new CFunctionStart([&](const auto&) { return calls += 10, true; }));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(parser.RegisterStartElementHandler(
        nullptr, new CFunctionStart([](const auto&) { return true; }, &nullNameDestroyed)));
    EXPECT_TRUE(nullNameDestroyed);

    EXPECT_TRUE(ParseText("<SKIN><CELL/></SKIN>"));
    // The count is 10 rather than 11: only the replacement handler ran.
    EXPECT_EQ(10, calls);

    parser.ResetElementHandlers();
    EXPECT_TRUE(ParseText("<SKIN><VARIABLE id=\"x\" value=\"1\"/><CELL/></SKIN>"));
    EXPECT_EQ(10, calls);
    EXPECT_EQ(1, CountMessages("Skipping 'CELL': unknown tag"));
    EXPECT_EQ(0, CountMessages("Skipping 'VARIABLE'"));
}

// Two StartRecording calls made inside one start handler keep the first attribute set:
// StopRecording hands back &first and never &second. The elements between RECORD's start and its
// end go only into the recording, so the counter saw nothing but SKIN during the parse.
TEST_F(SkinParserTest, RecordingKeepsTheFirstStartAndHandsTheAttributesBack)
{
    Containers::CNamedAttributes first;
    Containers::CNamedAttributes second;
    std::unique_ptr<IParsedTemplate> recorded;
    Containers::INamedAttributes* handedBack = &second;
    // With nothing being recorded, StopRecording returns null and also overwrites the out pointer
    // with null, even though it pointed at second before.
    EXPECT_EQ(nullptr, parser.StopRecording(&handedBack));
    EXPECT_EQ(nullptr, handedBack);

    parser.RegisterStartElementHandler("RECORD", new CFunctionStart(
                                                     [&](const auto&)
                                                     {
                                                         parser.StartRecording(&first);
                                                         parser.StartRecording(&second);
                                                         return true;
                                                     }));
    parser.RegisterEndElementHandler("RECORD", new CFunctionEnd(
                                                   [&]
                                                   {
                                                       recorded.reset(parser.StopRecording(&handedBack));
                                                       return true;
                                                   }));
    EXPECT_TRUE(ParseText("<SKIN><RECORD><ROW><CELL v=\"$item$\"/></ROW><CELL v=\"x\"/></RECORD></SKIN>"));
    EXPECT_EQ(&first, handedBack);
    ASSERT_NE(nullptr, recorded);
    // The recorded ROW and CELL elements never reached the counter's handlers during the parse.
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "-SKIN"}), counter.events);

    // Replayed like a collection item, by a parser that checks no root element.
    parser.SetRootElementName("");
    // On replay, the parameter item=7 replaces $item$, while the literal "x" passes through
    // unchanged.
    Containers::CNamedAttributes parameters;
    parameters.SetValue("item", "7");
    // No instance is returned to resume: the whole body is replayed at once, as the events show.
    EXPECT_EQ(nullptr, recorded->Instantiate(parameters, parser));
    EXPECT_EQ(
        (std::vector<std::string>{"+SKIN", "-SKIN", "+ROW", "+CELL", "-CELL", "-ROW", "+CELL", "-CELL"}),
        counter.events);
    EXPECT_EQ((std::vector<std::string>{"7", "x"}), counter.values);
}

// The public state stores rootFilePath and currentFile. Deserializing sets the current file, and
// serializing again gives back the same root path, trailing slash included. An empty data object
// fails to deserialize and leaves the current file as an empty string rather than the earlier
// "main.xml".
TEST_F(SkinParserTest, PublicStateCarriesTheRootDirectoryToAReplayParser)
{
    Serialization::CMemDataObject stored;
    stored.WriteString("rootFilePath", (folder.Path() + "/").c_str());
    stored.WriteString("currentFile", "main.xml");
    ASSERT_TRUE(parser.GetPublicState().DeSerialize(stored));
    EXPECT_STREQ("main.xml", parser.GetCurrentFile());

    Serialization::CMemDataObject copy;
    ASSERT_TRUE(parser.GetPublicState().Serialize(copy));
    char* root = nullptr;
    // ReadString allocates the text, and TakeText frees it after the comparison.
    ASSERT_TRUE(copy.ReadString("rootFilePath", root));
    EXPECT_EQ(folder.Path() + "/", TakeText(root));

    Serialization::CMemDataObject empty;
    // The failed read still resets the current file.
    EXPECT_FALSE(parser.GetPublicState().DeSerialize(empty));
    EXPECT_STREQ("", parser.GetCurrentFile());
}

// The variant searches and file attributes, resolved against a root directory set through the public state.
class SkinParserFileAttributeTest : public SkinParserTest
{
protected:
    // Each file-attribute test starts with the root directory set to the temporary folder, with a
    // trailing slash, so attribute values resolve inside that folder.
    void SetUp() override
    {
        Serialization::CMemDataObject stored;
        stored.WriteString("rootFilePath", (folder.Path() + "/").c_str());
        stored.WriteString("currentFile", "main.xml");
        ASSERT_TRUE(parser.GetPublicState().DeSerialize(stored));
    }

    // Strips the folder prefix and its slash so that results compare as paths relative to the
    // folder. rfind at position 0 is a starts-with test. For example, folder "/tmp/x" and
    // "/tmp/x/knob.png" give "knob.png". Text outside the folder, including "(null)", is returned
    // unchanged.
    std::string Relative(char* path) const
    {
        const std::string text = TakeText(path);
        return text.rfind(folder.Path() + "/", 0) == 0 ? text.substr(folder.Path().size() + 1) : text;
    }
};

// With the parts {"image", "_over"}, the search prefers knob_over.png and falls back to the plain
// knob.png. It gives null when neither file exists.
TEST_F(SkinParserFileAttributeTest, VariantSearchTakesTheFirstFileThatExists)
{
    struct Case
    {
        std::vector<std::string> files;
        const char* expected;
    };
    const Case cases[] = {
        {{"knob.png", "knob_over.png"}, "knob_over.png"},
        {{"knob.png"}, "knob.png"},
        {{}, "(null)"},
    };
    Containers::CNamedAttributes attributes;
    attributes.SetValue("image", "knob.png");
    CSkinParser::CTextParts parts;
    parts.SetSize(2, false);
    parts[0] = "image";
    parts[1] = "_over";
    for (const Case& current : cases)
    {
        // Every case starts from the same empty state: both candidate files are removed, and only
        // the ones the case lists are written again.
        for (const char* name : {"knob.png", "knob_over.png"})
            std::filesystem::remove(folder / name);
        for (const std::string& name : current.files)
            Write(name, "");
        // Without this call, answers cached during the previous case would be reused, and the case
        // would check stale results.
        parser.ClearFileExistsCache();
        EXPECT_EQ(current.expected, Relative(parser.FindVariantFileAttribute(attributes, parts)));
    }

    // An attribute that names the whole variant wins without a look at the disk.
    attributes.SetValue("image_over", "given.png");
    EXPECT_EQ("given.png", Relative(parser.FindVariantFileAttribute(attributes, parts)));
}

// Suffixes are tried longest first. While only knob_on.png exists, it is the answer. Once
// knob_over_on.png is written, the joined suffix "_over_on" wins over "_on".
TEST_F(SkinParserFileAttributeTest, SuffixVariantsAreTriedLongestFirst)
{
    Containers::CNamedAttributes attributes;
    attributes.SetValue("image", "knob.png");
    CSkinParser::CTextParts parts;
    parts.SetSize(1, false);
    parts[0] = "image";
    CSkinParser::CTextParts suffixes;
    suffixes.SetSize(2, false);
    suffixes[0] = "_over";
    suffixes[1] = "_on";
    Write("knob_on.png", "");
    EXPECT_EQ("knob_on.png",
              Relative(parser.FindVariantFileAttributeWithSuffix(attributes, parts, suffixes)));
    Write("knob_over_on.png", "");
    // The first search may have cached knob_over_on.png as missing, so the cache is cleared before
    // the file can be found.
    parser.ClearFileExistsCache();
    EXPECT_EQ("knob_over_on.png",
              Relative(parser.FindVariantFileAttributeWithSuffix(attributes, parts, suffixes)));

    // Without suffix parts only the whole join is looked up.
    const CSkinParser::CTextParts none;
    parts.SetSize(2, false);
    parts[1] = "_on";
    // Even though knob_on.png is still on disk, the result is null.
    EXPECT_EQ("(null)", Relative(parser.FindVariantFileAttributeWithSuffix(attributes, parts, none)));
}

// A suffix goes in front of the extension: "/knob.png" with "_down" becomes knob_down.png under
// the root directory. A value without an extension, "fonts/plain", comes back unchanged with no
// suffix added. An explicit image_down attribute takes precedence over both, and a missing
// attribute gives null.
TEST_F(SkinParserFileAttributeTest, FileAttributesInsertTheirSuffixBeforeTheExtension)
{
    Containers::CNamedAttributes attributes;
    attributes.SetValue("image", "/knob.png");
    attributes.SetValue("font", "fonts/plain");
    EXPECT_EQ("knob_down.png", Relative(parser.GetFileAttribute(attributes, "image", "_down", "_down")));
    EXPECT_EQ("fonts/plain", Relative(parser.GetFileAttribute(attributes, "font", "_bold", "_bold")));
    attributes.SetValue("image_down", "pressed.png");
    EXPECT_EQ("pressed.png", Relative(parser.GetFileAttribute(attributes, "image", "_down", "_down")));
    EXPECT_EQ("(null)", Relative(parser.GetFileAttribute(attributes, "cursor", "_down", "_down")));
}

// Parsing a path that contains a doubled slash still makes its folder the root, so "/a.png"
// resolves to the folder plus "/a.png". Parsing a bare file name leaves the root empty, and
// "/a.png" comes back as it was written.
TEST_F(SkinParserTest, RootDirectoryIsTheParsedFilesFolder)
{
    std::string resolved;
    parser.RegisterStartElementHandler(
        "IMAGE", new CFunctionStart(
                     [&](const auto& attributes)
                     {
                         resolved = TakeText(parser.GetFileAttribute(attributes, "file", "", ""));
                         return true;
                     }));
    Write("main.xml", "<SKIN><IMAGE file=\"/a.png\"/></SKIN>");
    ASSERT_TRUE(parser.Parse((folder.Path() + "//main.xml").c_str()));
    EXPECT_EQ(folder.Path() + "/a.png", resolved);

    // A bare file name leaves the root directory empty: files resolve against the working directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const bool parsed = parser.Parse("main.xml");
    // The working directory is restored before the assertion, because a failing ASSERT returns at
    // once and would leave the whole test process in the temporary folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(parsed);
    EXPECT_EQ("/a.png", resolved);
}

// The input ends with a template instance, a local variable, a recording and a REPEAT all still
// open. The next parse sees none of them: $x$ stays literal, T produces no ROW, and REPEAT
// count="1" yields exactly one CELL.
TEST_F(SkinParserTest, AParseCutShortLeavesNothingForTheNextOne)
{
    parser.RegisterStartElementHandler("RECORD", new CFunctionStart(
                                                     [&](const auto&)
                                                     {
                                                         // Recording is started with a null attribute set,
                                                         // which the parser accepts.
                                                         parser.StartRecording(nullptr);
                                                         return true;
                                                     }));
    EXPECT_FALSE(
        ParseText("<SKIN><TEMPLATE id=\"T\"><ROW><TEMPLATE_INNER_CONTENT/></ROW></TEMPLATE>"
                  "<T><ROW><LOCAL_VARIABLE id=\"x\" value=\"1\"/><RECORD><REPEAT count=\"2\"><CELL/>"));
    // The truncated input produces exactly one message of type 0.
    EXPECT_EQ(1, log.GetCountOfType(0)) << AllMessages();
    counter.events.clear();
    log.Clear();

    EXPECT_TRUE(ParseText("<SKIN><CELL v=\"$x$\"/><T/><REPEAT count=\"1\"><CELL v=\"r\"/></REPEAT></SKIN>"));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+CELL", "-CELL", "+CELL", "-CELL", "-SKIN"}),
              counter.events);
    EXPECT_EQ((std::vector<std::string>{"$x$", "r"}), counter.values);
}

// What a parser gives for the file: its result, the events and attribute values its handlers saw, and its
// messages.
std::string ReadWith(CSkinParser& reader, CoreUtilities::CMemMessageLog& readerLog, CElementCounter& seen,
                     const std::string& path)
{
    readerLog.Clear();
    seen.events.clear();
    seen.values.clear();
    std::string all = reader.Parse(path.c_str()) ? "parsed\n" : "failed\n";
    for (const std::string& event : seen.events)
        all += event + " ";
    all += "\n";
    for (const std::string& value : seen.values)
        all += value + " ";
    all += "\n";
    const auto& messages = readerLog.GetMessages();
    for (int index = 0; index < messages.GetSize(); ++index)
        all += std::to_string(messages[index].type) + ": " + messages[index].text.GetText() + "\n";
    return all;
}

// One parser reads file after file, at every include level, whatever the file before declared and however
// its reading ended: each reads as it would with a new parser.
TEST_F(SkinParserTest, EveryFileReadsAsWithANewParser)
{
    std::string deep;
    // This produces kMaxElementDepth + 1 ROW start tags that are never closed.
    for (int index = 0; index <= CSkinParser::kMaxElementDepth; ++index)
        deep += "<ROW>";
    // Declares the entity e and a default for CELL's v attribute. The text ends in "]>" so that it
    // can follow "<!DOCTYPE NAME [".
    const std::string declarations = "<!ENTITY e \"declared\"><!ATTLIST CELL v CDATA \"default\">]>\n";
    Write("declares.xml", "<!DOCTYPE ROW [" + declarations + "<ROW><CELL/><CELL v=\"&e;\"/></ROW>");
    Write("uses.xml", "<ROW><CELL/><CELL v=\"&e;\"/></ROW>");
    Write("broken.xml", "<ROW><CELL v=\"1\">");
    Write("deep.xml", deep);
    const std::string skins[] = {
        "<SKIN><INCLUDE file=\"declares.xml\"/><INCLUDE file=\"uses.xml\"/><INCLUDE file=\"broken.xml\"/>"
        "<INCLUDE file=\"uses.xml\"/><INCLUDE file=\"deep.xml\"/><INCLUDE file=\"uses.xml\"/></SKIN>",
        "<!DOCTYPE SKIN [" + declarations + "<SKIN><CELL/><CELL v=\"&e;\"/></SKIN>",
        "<SKIN><CELL/><CELL v=\"&e;\"/></SKIN>",
        "<SKIN>" + deep,
        "<SKIN><ROW><INCLUDE file=\"uses.xml\"/></ROW><CELL/></SKIN>",
    };
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (size_t index = 0; index < std::size(skins); ++index)
    {
        paths.push_back(Write("skin" + std::to_string(index) + ".xml", skins[index]));
        CoreUtilities::CMemMessageLog freshLog;
        CSkinParser fresh(&freshLog);
        fresh.SetRootElementName("SKIN");
        CElementCounter seen;
        for (const char* name : {"SKIN", "ROW", "CELL"})
            seen.Register(fresh, name);
        expected.push_back(ReadWith(fresh, freshLog, seen, paths.back()));
    }
    // The files themselves tell apart what the readers could carry over.
    EXPECT_NE(std::string::npos, expected[0].find("+CELL -CELL +CELL -CELL -ROW +ROW")) << expected[0];
    // With the declarations in place, the bare CELL gets the default value and the entity expands
    // to "declared".
    EXPECT_NE(std::string::npos, expected[1].find("default declared")) << expected[1];
    // The same body without the declarations never yields "declared", so a parser that carried
    // them over would differ here.
    EXPECT_EQ(std::string::npos, expected[2].find("declared")) << expected[2];

    // A second round lets whatever the last file left behind reach the first file again.
    for (int round = 0; round < 2; ++round)
    {
        for (size_t index = 0; index < paths.size(); ++index)
            EXPECT_EQ(expected[index], ReadWith(parser, log, counter, paths[index])) << paths[index];
    }
}

// The events show T's ROW wrapping the CELL. The inner T end inside UNDEFINE does not resume the
// instance, so the CELL still lands before -ROW.
TEST_F(SkinParserTest, DefinitionsInsideAnInstanceDoNotResumeIt)
{
    // The end of an element named like a template inside UNDEFINE belongs to the undefinition, not to the
    // open instance.
    EXPECT_TRUE(ParseText("<SKIN><TEMPLATE id=\"T\"><ROW><TEMPLATE_INNER_CONTENT/></ROW></TEMPLATE>"
                          "<T><UNDEFINE><T/></UNDEFINE><CELL/></T></SKIN>"));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+ROW", "+CELL", "-CELL", "-ROW", "-SKIN"}), counter.events);
}

// The refused DEFINE makes the parse fail, and neither a start nor an end of ROW reaches the
// counter. The CELL after it is still handled.
TEST_F(SkinParserTest, ChildrenOfAFailedDefinitionReachNoEndHandler)
{
    // ROW is a registered element: defining it is refused, and its end is not handed to the ROW handler.
    EXPECT_FALSE(ParseText("<SKIN><DEFINE><ROW base_type=\"CELL\"/></DEFINE><CELL/></SKIN>"));
    EXPECT_EQ(1, CountMessages("ROW: you cannot redefine reserved elements."));
    EXPECT_EQ((std::vector<std::string>{"+SKIN", "+CELL", "-CELL", "-SKIN"}), counter.events);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
