/*
 * Holds XmlNestingDepth to the depth TinyXML really builds. On every input, valid or not, the scan
 * must report at least the parser's depth, and it must match the parser exactly on text the parser
 * accepts. Inputs come from three sources: random runs of tricky markup fragments, random
 * well-formed documents, and one-byte mutations of either. Each input goes through
 * PadXmlTextForParsing before both the parser and the scan see it. Fixed cases pin how comments,
 * CDATA, character references and UTF-8 lead bytes hide markup. Other tests check the scan's limit
 * cutoff and HasWholeUtf8Characters on samples.
 */
#include "serialization/xml/XmlTextChecks.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

using namespace Orvik::Serialization;

namespace
{

// Counts element levels under a node, skipping text, comment and other non-element nodes.
// "<r><a><b/></a></r>" gives 3, an empty document gives 0, and sibling roots give the deeper of
// the two.
int DepthBelow(const TiXmlNode& node)
{
    int deepest = 0;
    for (const TiXmlElement* child = node.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        deepest = std::max(deepest, 1 + DepthBelow(*child));
    return deepest;
}

// How deep the parser itself went: it links every element it enters, also when it stops on an error.
int ParserDepth(const std::string& padded, bool& error, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING)
{
    // This setting is static on TiXmlBase, so it holds for every later parse in the process, not
    // just this document.
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    document.SetTabSize(0);
    // With TIXML_DEFAULT_ENCODING the parser picks the encoding itself from a byte-order mark or
    // declaration; TIXML_ENCODING_LEGACY makes it read byte by byte.
    document.Parse(padded.c_str(), nullptr, encoding);
    error = document.Error();
    return DepthBelow(document);
}

int ScannedDepth(const std::string& padded)
{
    // A limit of 1 << 20 (1048576) is far above any depth these inputs reach, so the scan is never
    // cut short here.
    return XmlNestingDepth(padded.c_str(), 1 << 20);
}

// Fragments that exercise every way the parser's tokenizing can differ from a naive reading of the text:
// markup inside attribute values, comments, CDATA and unknown nodes, character references and UTF-8
// lead bytes that swallow markup, unquoted values, the encoding a declaration selects, byte-order marks.
const std::vector<std::string> kFragments = {
    "<a>",
    "</a>",
    "<b x='1'>",
    "</b>",
    "<c/>",
    "<c />",
    "<d y=\"</a><a>\">",
    "<d y='/>'>",
    "</d>",
    "<e z=v/>",
    "<e z=v>",
    "</e>",
    "text",
    " ",
    "\n",
    "\r\n",
    "&amp;",
    "&#x41;",
    "&#65;",
    "&#x1<a x;",
    "&#1<a>#;",
    "&#x;",
    "&#;",
    "&",
    "<!-- <a> -->",
    "<!-- </a>",
    "-->",
    "<![CDATA[<a>]]>",
    "<![CDATA[",
    "]]>",
    "<?xml version='1.0' encoding='UTF-8'?>",
    "<?xml version=\"1.0\" encoding=\"latin1\"?>",
    "<?xml encoding='utf-8' x='>'?>",
    "<?XML version='</a>'?>",
    "<?pi <a> ?>",
    "<!DOCTYPE x [<!ELEMENT a>]>",
    "\xc3<a>",
    "\xe2<a>",
    "\xf0<a><a>",
    "\xef\xbb\xbf",
    "\xef\xbf\xbe",
    "<a\n>",
    "< a>",
    "<_x>",
    "</_x>",
    "'",
    "\"",
    ">",
    "/>",
    "<",
    "</",
    "<\xc3\xa9>",
    "</\xc3\xa9>",
    "<a b='1' b='2'>",
    "<a b=\"x\"c='y'>",
    "<a/ >",
    "<1>",
    "</1>",
    "<a:b>",
    "</a:b>",
};

std::string RandomText(std::mt19937& random)
{
    // Picks 1 to 40 fragments uniformly, with repeats; the result is mostly not well formed and
    // serves the lower-bound check.
    std::uniform_int_distribution<std::size_t> fragment(0, kFragments.size() - 1);
    std::uniform_int_distribution<int> count(1, 40);
    std::string text;
    for (int i = count(random); i > 0; --i)
        text += kFragments[fragment(random)];
    return text;
}

// A well-formed document whose content mixes every kind of node with markup-like text inside.
std::string RandomElement(std::mt19937& random, int depth)
{
    // The names include a colon, non-ASCII bytes, a hyphen and a dot, and several attribute values
    // and leaves contain text that looks like tags.
    static const std::vector<std::string> names = {"a", "b", "_x", "a:b", "\xc3\xa9", "n-1.z"};
    static const std::vector<std::string> attributes = {
        "", " x='1'", " y=\"</a><a>\"", " z=v", " w='/>'", " q='&amp;&#60;a&#62;'", " s = 'x' t=\"y\""};
    static const std::vector<std::string> leaves = {"text",
                                                    " ",
                                                    "\r\n",
                                                    "&amp;&lt;a&gt;",
                                                    "&#65;&#x42;",
                                                    "<!-- <a> </a> -->",
                                                    "<![CDATA[<a></b>]]>",
                                                    "<?pi <a> ?>",
                                                    "<!DOCTYPE <a>",
                                                    "\xc3\xa9",
                                                    "a > b"};
    auto pick = [&random](const std::vector<std::string>& from)
    { return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]; };
    const std::string name = pick(names);
    const std::string start = "<" + name + pick(attributes);
    // Depth 0, or a one-in-six chance, gives an empty element, which ends the recursion. An
    // element called with depth d therefore nests at most d + 1 levels.
    if (depth == 0 || std::uniform_int_distribution<int>(0, 5)(random) == 0)
        return start + "/>";
    std::string content;
    // Between 0 and 3 children, each with equal chance either a leaf string or a nested element
    // one level shallower.
    for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i)
        content += std::uniform_int_distribution<int>(0, 1)(random) == 0 ? pick(leaves)
                                                                         : RandomElement(random, depth - 1);
    return start + ">" + content + "</" + name + ">";
}

std::string RandomDocument(std::mt19937& random)
{
    // Four prologs: none, a byte-order mark alone, a declaration alone, or both with an explicit
    // utf-8 encoding.
    static const std::vector<std::string> prologs = {"", "\xef\xbb\xbf", "<?xml version=\"1.0\"?>",
                                                     "\xef\xbb\xbf<?xml version='1.0' encoding='utf-8'?>\n"};
    const std::string& prolog =
        prologs[std::uniform_int_distribution<std::size_t>(0, prologs.size() - 1)(random)];
    // The root gets depth 1 to 8, so documents nest at most 9 elements deep.
    return prolog + RandomElement(random, std::uniform_int_distribution<int>(1, 8)(random));
}

std::string Mutated(std::string text, std::mt19937& random)
{
    // Empty text returns early; otherwise size() - 1 would wrap around and give an invalid
    // position range.
    if (text.empty())
        return text;
    std::uniform_int_distribution<std::size_t> position(0, text.size() - 1);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> kind(0, 2);
    // Makes one edit at a random position. It overwrites a byte with 1 to 255 (never 0, which
    // would cut the C string), deletes a byte, or inserts one of the 12 markup characters listed.
    switch (kind(random))
    {
    case 0:
        text[position(random)] = static_cast<char>(byte(random));
        break;
    case 1:
        text.erase(position(random), 1);
        break;
    default:
        text.insert(position(random), 1, "<>/'\"&;=!?-["[std::uniform_int_distribution<int>(0, 11)(random)]);
        break;
    }
    return text;
}

bool DeclarationMaySelectEncoding(const std::string& text)
{
    // Text starting with the UTF-8 byte-order mark counts as not steered by a declaration.
    if (text.rfind("\xef\xbb\xbf", 0) == 0)
        return false;
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // This is a conservative test. "<?xml" anywhere, in any case, even inside a comment or
    // attribute, leaves the text out of the exact comparison.
    return lower.find("<?xml") != std::string::npos;
}

} // namespace

TEST(XmlTextChecksTest, NeverReportsLessThanTheParserReachesAndMatchesItOnTextItAccepts)
{
    // The fixed seed makes every failing input reproducible from the run alone.
    std::mt19937 random(20240611);
    int accepted = 0;
    int deepAccepted = 0;
    for (int i = 0; i < 30000; ++i)
    {
        // One in three inputs is a fragment run and the rest are generated documents. Odd
        // iterations are also mutated, so all four mixes occur.
        std::string text = i % 3 == 0 ? RandomText(random) : RandomDocument(random);
        if (i % 2 == 1)
            text = Mutated(text, random);
        const std::string padded = PadXmlTextForParsing(text);
        bool error = false;
        const int parser = ParserDepth(padded, error);
        const int scanned = ScannedDepth(padded);
        // The lower bound must hold on every input, including text the parser rejects partway
        // through.
        ASSERT_GE(scanned, parser) << "text: " << text;
        bool byteWiseError = false;
        const int byteWiseParser = ParserDepth(padded, byteWiseError, TIXML_ENCODING_LEGACY);
        // The third argument makes the scan read byte by byte too, matching the legacy parse. No
        // declaration can change that reading, so equality is required whenever that parse
        // succeeds.
        const int byteWiseScanned = XmlNestingDepth(padded.c_str(), 1 << 20, true);
        ASSERT_GE(byteWiseScanned, byteWiseParser) << "text: " << text;
        if (!byteWiseError)
        {
            ASSERT_EQ(byteWiseParser, byteWiseScanned) << "text: " << text;
        }
        // Which encoding a declaration selects is not worked out by the scan: it takes the deeper of both.
        if (!error && !DeclarationMaySelectEncoding(text))
        {
            ++accepted;
            // Counts accepted documents at least 3 deep, so the coverage checks below show that
            // the nested cases were really exercised.
            deepAccepted += parser >= 3;
            ASSERT_EQ(parser, scanned) << "text: " << text;
        }
    }
    // The fragments must produce enough well-formed and nested documents for the comparison to mean much.
    EXPECT_GT(accepted, 5000);
    EXPECT_GT(deepAccepted, 1000);
}

TEST(XmlTextChecksTest, FollowsTheParserThroughMarkupThatHidesOrFakesElements)
{
    struct Case
    {
        const char* text;
        int parserDepth;
        int scannedDepth;
    };
    // Each case gives the parser's depth, then the scan's. Tag-like text inside attribute values,
    // comments, CDATA and a character reference is not counted. After the byte-order mark, the
    // lone lead byte swallows "<a" in both readings, and unclosed tags still count.
    const Case cases[] = {
        {"<r><a><b/></a></r>", 3, 3},
        {"<r x='</r><r><r>'><a/></r>", 2, 2},
        {"<r><!-- <a><a><a> --><a/></r>", 2, 2},
        {"<r><![CDATA[<a><a><a>]]></r>", 1, 1},
        {"<r>&#x1<a x;</r>", 1, 1},
        {"\xef\xbb\xbf<r>\xc3<a></r>", 1, 1},
        {"<r><a><a><a>", 4, 4},
        {"", 0, 0},
        {"<a></a><b><c><d/></c></b>", 3, 3},
        // In UTF-8 the lead byte swallows "<a"; the scan also counts the reading of other encodings.
        {"<?xml version='1.0' encoding='utf-8'?><r>\xe2<a></a></r>", 1, 2},
        {"<?xml version='1.0' encoding='latin1'?><r>\xe2<a></a></r>", 2, 2},
    };
    for (const Case& c : cases)
    {
        const std::string padded = PadXmlTextForParsing(c.text);
        bool error = false;
        EXPECT_EQ(c.parserDepth, ParserDepth(padded, error)) << c.text;
        EXPECT_EQ(c.scannedDepth, ScannedDepth(padded)) << c.text;
    }
}

TEST(XmlTextChecksTest, StopsOnceTheLimitIsExceeded)
{
    std::string text;
    // 5000 unclosed "<a>" tags nest 5000 deep.
    for (int i = 0; i < 5000; ++i)
        text += "<a>";
    const std::string padded = PadXmlTextForParsing(text);
    // Past the limit, the scan stops and returns limit + 1 (here 11) instead of walking all 5000
    // levels. At a limit equal to the depth, it returns the exact depth.
    EXPECT_EQ(11, XmlNestingDepth(padded.c_str(), 10));
    EXPECT_EQ(5000, XmlNestingDepth(padded.c_str(), 5000));
}

TEST(XmlTextChecksTest, TellsWholeUtf8FromOther8BitText)
{
    struct Case
    {
        const char* text;
        bool whole;
    };
    // Truncated sequences and high bytes followed by ASCII give false; complete multi-byte
    // sequences, with or without a byte-order mark, give true.
    const Case cases[] = {
        {"", true},
        {"plain <a>text</a>", true},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true},
        {"\xef\xbb\xbf<r/>", true},
        {"caf\xe9", false},
        {"\xe9t\xe9", false},
        {"\xc3", false},
        {"\xe2\x82", false},
        {"\xf0\x9f\x8e<", false},
        {"\xc3<a>", false},
        // Bytes the parser takes one by one in any case.
        {"\x80\xbf\xc0\xc1\xf5\xff", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.whole, HasWholeUtf8Characters(c.text)) << c.text;
}
