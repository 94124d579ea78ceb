/*
 * Tests CXmlDataObject, which stores named items as XML under one root element in one of three
 * layouts chosen by the constructor's mode number. Mode 0 gives each item an element named after
 * it. Mode 1 uses elements named by kind (BOOL, INTEGER, OBJECT and so on) that carry a name
 * attribute. Mode 2 puts plain values on the parent as attributes and objects in nested elements.
 * Each test writes items through the IWriteDataStream calls, then prints them with GetText or
 * parses text or files back in, and compares the result with exact expected text or with the
 * values first written. Helpers free the buffers the object returns, and a fixture gives each file
 * test its own temporary folder.
 */
#include "serialization/xml/XmlDataObject.h"

#include "serialization/memory/MemDataObject.h"
#include "tests/serialization/SampleObject.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <string>

using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CSampleObject;

namespace
{

// Every printed document starts with this declaration, so each expected text is this prefix
// followed by the root element.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// GetText returns a buffer the caller owns; unique_ptr<char[]> frees it with delete[] even when
// the expectation fails. A null buffer gives the empty string, so the comparison reports a
// mismatch instead of crashing.
std::string TextOf(const CXmlDataObject& xml)
{
    char* text = nullptr;
    EXPECT_TRUE(xml.GetText(text));
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string();
}

// Gives "(missing)" when the read fails and "(null)" when it succeeds without a buffer, so either
// case appears as a visible mismatch and not as an empty text.
std::string ReadStringItem(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "(missing)";
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("(null)");
}

// Parse takes a pointer and an explicit length, not a terminated string, so the text needs no
// trailing zero.
bool ParseText(CXmlDataObject& xml, const std::string& text)
{
    return xml.Parse(text.data(), static_cast<int>(text.size()));
}

// Writes a fixed set of items, one of each kind, in the order of the kinds.
void WriteOneOfEach(IWriteDataStream& stream)
{
    CSampleObject nested;
    nested.number = 5;
    // The order of these writes fixes the order of children or attributes in the expected texts
    // below.
    EXPECT_TRUE(stream.WriteBool("b", true));
    EXPECT_TRUE(stream.WriteInt("i", -42));
    EXPECT_TRUE(stream.WriteFloat("f", 0.1f));
    EXPECT_TRUE(stream.WriteDouble("d", 0.1));
    // The value holds every character that markup must escape, so the expected texts show &lt;,
    // &gt;, &amp; and &quot;.
    EXPECT_TRUE(stream.WriteString("s", "a <b> & \"c\""));
    const unsigned char abc[] = {'a', 'b', 'c'};
    // The three bytes 'a', 'b', 'c' are stored as the Base64 text "YWJj".
    EXPECT_TRUE(stream.WriteData("data", abc, 3));
}

// Fixture for the file tests: every test gets a fresh temporary folder, and PathOf joins a file
// name onto it with operator/.
class TempDir : public ::testing::Test
{
protected:
    std::string PathOf(const char* name) const { return m_folder / name; }

    Orvik::Testing::CTemporaryFolder m_folder{"orvik-xml"};
};

using XmlFileTest = TempDir;

} // namespace

TEST(XmlDataObjectTest, NewDocumentHoldsDeclarationAndEmptyRoot)
{
    // With no items the root has no children and no attributes, so it prints self-closed.
    CXmlDataObject xml("Preset", 0);
    EXPECT_EQ(kDeclaration + "<Preset />", TextOf(xml));
}

TEST(XmlDataObjectTest, StoresEachItemKindInTheFormOfEachMode)
{
    struct Case
    {
        int mode;
        std::string body;
    };
    // The same six writes in each layout. In mode 2 every value sits on the root, which then
    // self-closes, and the string attribute is printed in single quotes with its inner double
    // quotes still escaped.
    const Case cases[] = {
        {0, "<root><b>1</b><i>-42</i><f>0.10000000149</f><d>0.10000000000000000555</d>"
            "<s>a &lt;b&gt; &amp; &quot;c&quot;</s><data>YWJj</data></root>"},
        {1, "<root><BOOL name=\"b\">1</BOOL><INTEGER name=\"i\">-42</INTEGER><FLOAT "
            "name=\"f\">0.10000000149</FLOAT>"
            "<DOUBLE name=\"d\">0.10000000000000000555</DOUBLE><STRING name=\"s\">a &lt;b&gt; &amp; "
            "&quot;c&quot;</STRING>"
            "<DATA name=\"data\">YWJj</DATA></root>"},
        {2, "<root b=\"1\" i=\"-42\" f=\"0.10000000149\" d=\"0.10000000000000000555\" "
            "s='a &lt;b&gt; &amp; &quot;c&quot;' data=\"YWJj\" />"},
    };
    for (const Case& c : cases)
    {
        CXmlDataObject xml("root", c.mode);
        WriteOneOfEach(xml);
        EXPECT_EQ(kDeclaration + c.body, TextOf(xml)) << "mode " << c.mode;
    }
}

TEST(XmlDataObjectTest, StoresObjectsAsNestedElementsInEachMode)
{
    // Only number is set; the other fields keep their defaults, which show up as 0 and empty texts
    // in the expected output.
    CSampleObject leaf;
    leaf.number = 5;
    struct Case
    {
        int mode;
        std::string body;
    };
    // Mode 2 still gives the object its own element, named "o", with the object's fields as
    // attributes of that element.
    const Case cases[] = {
        {0,
         "<root><o><flag>0</flag><number>5</number><ratio>0</ratio><precise>0</precise><text></text><bytes>"
         "</bytes></o></root>"},
        {1,
         "<root><OBJECT name=\"o\"><BOOL name=\"flag\">0</BOOL><INTEGER name=\"number\">5</INTEGER>"
         "<FLOAT name=\"ratio\">0</FLOAT><DOUBLE name=\"precise\">0</DOUBLE><STRING name=\"text\"></STRING>"
         "<DATA name=\"bytes\"></DATA></OBJECT></root>"},
        {2, "<root><o flag=\"0\" number=\"5\" ratio=\"0\" precise=\"0\" text=\"\" bytes=\"\" /></root>"},
    };
    for (const Case& c : cases)
    {
        CXmlDataObject xml("root", c.mode);
        EXPECT_TRUE(xml.WriteObject("o", leaf));
        EXPECT_EQ(kDeclaration + c.body, TextOf(xml)) << "mode " << c.mode;
    }
}

TEST(XmlDataObjectTest, PrintsFloatsWithElevenAndDoublesWithTwentySignificantDigits)
{
    struct FloatCase
    {
        float value;
        const char* text;
    };
    // Eleven significant digits with trailing zeros dropped. For example 1e20f is
    // 100000002004087734272; eleven digits give 1.0000000200e+20, and dropping zeros leaves
    // "1.00000002e+20". Whole values print without a point, and -0.0f keeps its sign.
    const FloatCase floats[] = {
        {0.1f, "0.10000000149"},     {0.5f, "0.5"},         {-2.0f, "-2"}, {1e20f, "1.00000002e+20"},
        {3e-8f, "2.9999998929e-08"}, {123456.0f, "123456"}, {0.0f, "0"},   {-0.0f, "-0"},
    };
    for (const FloatCase& c : floats)
    {
        CXmlDataObject xml("r", 2);
        ASSERT_TRUE(xml.WriteFloat("v", c.value));
        EXPECT_EQ(kDeclaration + "<r v=\"" + c.text + "\" />", TextOf(xml)) << c.text;
    }
    struct DoubleCase
    {
        double value;
        const char* text;
    };
    // Twenty significant digits, again with trailing zeros dropped; 1.0/3.0 shows the binary error
    // in its last digits.
    const DoubleCase doubles[] = {
        {0.1, "0.10000000000000000555"},       {0.5, "0.5"},         {1.0 / 3.0, "0.33333333333333331483"},
        {1e300, "1.0000000000000000525e+300"}, {-1234.5, "-1234.5"},
    };
    for (const DoubleCase& c : doubles)
    {
        CXmlDataObject xml("r", 2);
        ASSERT_TRUE(xml.WriteDouble("v", c.value));
        EXPECT_EQ(kDeclaration + "<r v=\"" + c.text + "\" />", TextOf(xml)) << c.text;
    }
}

TEST(XmlDataObjectTest, FloatsAndDoublesReadBackExactly)
{
    // A fixed seed makes every run test the same 2000 bit patterns.
    std::mt19937 random(12345);
    std::uniform_int_distribution<uint32_t> bits32;
    std::uniform_int_distribution<uint64_t> bits64;
    CXmlDataObject xml("r", 0);
    for (int i = 0; i < 2000; ++i)
    {
        // Random bit patterns cover subnormals, negative zero and every exponent, which chosen
        // decimal values would miss.
        uint32_t floatBits = bits32(random);
        float f;
        std::memcpy(&f, &floatBits, sizeof f);
        uint64_t doubleBits = bits64(random);
        double d;
        std::memcpy(&d, &doubleBits, sizeof d);
        // NaN and infinity are tested elsewhere; an iteration is skipped when either of its two
        // values is not finite.
        if (!std::isfinite(f) || !std::isfinite(d))
            continue;
        // Each pass overwrites the same two items, so the document never grows.
        ASSERT_TRUE(xml.WriteFloat("f", f));
        ASSERT_TRUE(xml.WriteDouble("d", d));
        float readF = 0.0f;
        double readD = 0.0;
        ASSERT_TRUE(xml.ReadFloat("f", readF));
        ASSERT_TRUE(xml.ReadDouble("d", readD));
        // Bits are compared rather than values, so 0.0 read for -0.0, or a last-bit rounding
        // error, fails.
        EXPECT_EQ(floatBits, std::bit_cast<uint32_t>(readF));
        EXPECT_EQ(doubleBits, std::bit_cast<uint64_t>(readD));
    }
}

namespace
{

// A numeric punctuation that would turn 1234.5 into "1.234,5".
class CCommaDecimals : public std::numpunct<char>
{
protected:
    // Decimal comma, point as thousands separator, groups of three: streams formatting 1234.5
    // under this locale would print "1.234,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Switches the C and C++ locales of the process for a scope.
class ScopedLocale
{
public:
    // A C++ locale alone, or the named locale for both when it is installed.
    explicit ScopedLocale(const std::locale& locale)
        : m_previousC(std::setlocale(LC_ALL, nullptr)), m_previous(std::locale::global(locale))
    {
        // The member order matters: m_previousC is initialised first, so the C locale name is
        // saved before std::locale::global, which also switches the C locale whenever the new
        // locale has a name.
        m_active = true;
    }
    explicit ScopedLocale(const char* name)
        : m_previousC(std::setlocale(LC_ALL, nullptr)), m_previous(std::locale())
    {
        // setlocale returns null for a locale that is not installed; nothing then changes and
        // IsActive stays false, so the caller can skip.
        if (std::setlocale(LC_ALL, name) != nullptr)
        {
            std::locale::global(std::locale(name));
            m_active = true;
        }
    }
    // The C++ locale is restored first because restoring a named global locale also resets the C
    // locale; the saved C name is then put back on top of it.
    ~ScopedLocale()
    {
        std::locale::global(m_previous);
        std::setlocale(LC_ALL, m_previousC.c_str());
    }
    bool IsActive() const { return m_active; }

private:
    // A copy is kept because the string setlocale returns may be overwritten by the next setlocale
    // call.
    std::string m_previousC;
    std::locale m_previous;
    bool m_active = false;
};

void ExpectClassicNumbers()
{
    CXmlDataObject xml("r", 2);
    ASSERT_TRUE(xml.WriteDouble("d", 1234.5));
    ASSERT_TRUE(xml.WriteFloat("f", -0.25f));
    ASSERT_TRUE(xml.WriteInt("i", 1234567));
    EXPECT_EQ(kDeclaration + "<r d=\"1234.5\" f=\"-0.25\" i=\"1234567\" />", TextOf(xml));
    // Parsing into the same object replaces the written document with this text, whose root
    // carries its values as attributes.
    const std::string text = "<r d=\"1.5e3\" f=\"0,5\" i=\"1.234\" />";
    ASSERT_TRUE(ParseText(xml, text));
    double d = 0.0;
    float f = 0.0f;
    int i = 0;
    EXPECT_TRUE(xml.ReadDouble("d", d));
    EXPECT_TRUE(xml.ReadFloat("f", f));
    EXPECT_TRUE(xml.ReadInt("i", i));
    EXPECT_EQ(1500.0, d);
    EXPECT_EQ(0.0f, f) << "a comma ends the number";
    EXPECT_EQ(1, i) << "a point is no digit grouping";
}

} // namespace

TEST(XmlDataObjectTest, ValuesThatAreNotFiniteReadBackThroughText)
{
    // Both signs of NaN and of infinity, each written and read in all three modes.
    const double values[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int mode = 0; mode < 3; ++mode)
    {
        for (const double value : values)
        {
            CXmlDataObject written("r", mode);
            ASSERT_TRUE(written.WriteDouble("d", value));
            // Casting a NaN or infinite double to float gives a NaN or infinity of float.
            ASSERT_TRUE(written.WriteFloat("f", static_cast<float>(value)));
            const std::string text = TextOf(written);
            CXmlDataObject read("r", mode);
            ASSERT_TRUE(ParseText(read, text)) << text;
            double d = 0.0;
            float f = 0.0f;
            ASSERT_TRUE(read.ReadDouble("d", d));
            ASSERT_TRUE(read.ReadFloat("f", f));
            // NaN compares unequal to itself, so NaN cases check only that NaN came back.
            if (std::isnan(value))
            {
                EXPECT_TRUE(std::isnan(d)) << text;
                EXPECT_TRUE(std::isnan(f)) << text;
            }
            else
            {
                EXPECT_EQ(d, value) << text;
                EXPECT_EQ(f, static_cast<float>(value)) << text;
            }
        }
    }
    // The stored words, and what the reader also takes.
    CXmlDataObject xml("r", 0);
    // Written values print as these lower-case words.
    xml.WriteDouble("d", -std::numeric_limits<double>::infinity());
    xml.WriteFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(kDeclaration + "<r><d>-inf</d><f>nan</f></r>", TextOf(xml));
    // The reader skips leading blanks, accepts an optional sign, ignores letter case, takes
    // "infinity", and reads "nanx" as NaN by ignoring the text after the number.
    ASSERT_TRUE(ParseText(xml, "<r><a> INF</a><b>+Inf</b><c>-NaN</c><d>infinity</d><e>nanx</e></r>"));
    const char* names[] = {"a", "b", "c", "d", "e"};
    // HUGE_VAL is positive infinity for double.
    const double expected[] = {HUGE_VAL, HUGE_VAL, NAN, HUGE_VAL, NAN};
    for (int i = 0; i < 5; ++i)
    {
        double d = 0.0;
        ASSERT_TRUE(xml.ReadDouble(names[i], d));
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(d)) << names[i];
        else
            EXPECT_EQ(d, expected[i]) << names[i];
    }
}

TEST(XmlDataObjectTest, TextThatWouldNotPrintBackIsRefused)
{
    // The parser takes this malformed declaration, but prints it in a form it cannot read again: loading it
    // would lose the document at its next save.
    const char* texts[] = {
        "<?xml versionCoun=n&gt;tneh<?xml name><value></value></_.1>",
    };
    // If the text ever loads, the inner block shows whether its printed form loads back to the
    // same text, giving more detail than the final expectation alone.
    for (const char* text : texts)
    {
        CXmlDataObject xml("r", 0);
        const bool loaded = ParseText(xml, text);
        if (loaded)
        {
            // Whatever does load must print to text that loads to the same text.
            const std::string printed = TextOf(xml);
            CXmlDataObject again("r", 0);
            ASSERT_TRUE(ParseText(again, printed)) << text;
            EXPECT_EQ(TextOf(again), printed) << text;
        }
        EXPECT_FALSE(loaded) << text;
    }
}

TEST(XmlDataObjectTest, NumbersIgnoreTheProcessLocale)
{
    {
        // This locale has no name, so only C++ formatting changes while the C locale stays as it
        // was; the braces restore both before the next scope.
        const ScopedLocale comma(std::locale(std::locale::classic(), new CCommaDecimals));
        ExpectClassicNumbers();
    }
    // A named locale changes both the C and the C++ locale, covering printf-style and stream-based
    // conversions.
    const ScopedLocale german("de_DE.UTF-8");
    if (!german.IsActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    ExpectClassicNumbers();
}

TEST(XmlDataObjectTest, WritingAgainReplacesTheItemAndMovesItToTheEnd)
{
    for (int mode : {0, 1})
    {
        CXmlDataObject xml("r", mode);
        ASSERT_TRUE(xml.WriteInt("a", 1));
        ASSERT_TRUE(xml.WriteInt("b", 2));
        // Writing an existing name removes the old item and appends the new one, so "a" follows
        // "b" in the output.
        ASSERT_TRUE(xml.WriteInt("a", 3));
        const std::string expected =
            mode == 0 ? "<r><b>2</b><a>3</a></r>"
                      : "<r><INTEGER name=\"b\">2</INTEGER><INTEGER name=\"a\">3</INTEGER></r>";
        EXPECT_EQ(kDeclaration + expected, TextOf(xml));
        // Writing a different kind under the same name also replaces the item.
        ASSERT_TRUE(xml.WriteString("a", "x"));
        int value = 0;
        EXPECT_TRUE(xml.ReadInt("b", value));
        EXPECT_EQ("x", ReadStringItem(xml, "a"));
    }
}

// Items are kept as text, so each read parses that text as the kind asked for: the integer 3 reads
// as float 3, double 3 and string "3".
TEST(XmlDataObjectTest, ItemsReadAsWhateverKindIsAsked)
{
    for (int mode : {0, 1, 2})
    {
        CXmlDataObject xml("r", mode);
        ASSERT_TRUE(xml.WriteInt("n", 3));
        float f = 0.0f;
        double d = 0.0;
        bool b = false;
        EXPECT_TRUE(xml.ReadFloat("n", f));
        EXPECT_TRUE(xml.ReadDouble("n", d));
        EXPECT_EQ(3.0f, f);
        EXPECT_EQ(3.0, d);
        EXPECT_EQ("3", ReadStringItem(xml, "n"));
        // A null string is stored as the empty text.
        ASSERT_TRUE(xml.WriteString("null", nullptr));
        EXPECT_EQ("", ReadStringItem(xml, "null"));
        ASSERT_TRUE(xml.WriteString("one", "1"));
        EXPECT_TRUE(xml.ReadBool("one", b));
        EXPECT_TRUE(b);
    }
}

TEST(XmlDataObjectTest, NumberReadsTakeTheLongestNumberAndKeepTheValueWithoutOne)
{
    struct Case
    {
        const char* text;
        int expectedInt;
        bool expectedBool;
    };
    // Reads parse the longest leading integer after blanks, so "12abc" gives 12 and "3.7" gives 3.
    // With no number, or one too large for int, the read still returns true and the output keeps
    // 99. Bool reads use the same parse: 0 gives false, any other parsed number gives true, and no
    // number keeps the preset true.
    const Case cases[] = {
        {"12abc", 12, true}, {"  -7", -7, true}, {"abc", 99, true},
        {"", 99, true},      {"2", 2, true},     {"0", 0, false},
        {"1", 1, true},      {"3.7", 3, true},   {"99999999999", 99, true},
    };
    for (const Case& c : cases)
    {
        CXmlDataObject xml("r", 0);
        ASSERT_TRUE(xml.WriteString("v", c.text));
        int i = 99;
        bool b = true;
        EXPECT_TRUE(xml.ReadInt("v", i)) << c.text;
        EXPECT_TRUE(xml.ReadBool("v", b)) << c.text;
        EXPECT_EQ(c.expectedInt, i) << c.text;
        EXPECT_EQ(c.expectedBool, b) << c.text;
    }
}

TEST(XmlDataObjectTest, MissingItemsReadFalseAndLeaveOutputsAlone)
{
    CXmlDataObject xml("r", 0);
    CSampleObject object;
    object.number = 11;
    ASSERT_TRUE(xml.WriteObject("o", object));
    int i = 5;
    bool b = true;
    float f = 1.5f;
    double d = 2.5;
    // The pointers are set to a local address that is never freed, so the test can see that failed
    // reads leave them unchanged.
    char* text = reinterpret_cast<char*>(&i);
    unsigned char* data = reinterpret_cast<unsigned char*>(&i);
    int length = 17;
    CSampleObject target;
    EXPECT_FALSE(xml.ReadInt("x", i));
    EXPECT_FALSE(xml.ReadBool("x", b));
    EXPECT_FALSE(xml.ReadFloat("x", f));
    EXPECT_FALSE(xml.ReadDouble("x", d));
    EXPECT_FALSE(xml.ReadString("x", text));
    EXPECT_FALSE(xml.ReadData("x", data, length));
    EXPECT_FALSE(xml.ReadObject("x", target));
    EXPECT_EQ(5, i);
    EXPECT_TRUE(b);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(reinterpret_cast<char*>(&i), text);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&i), data);
    EXPECT_EQ(17, length);
    // An object item has no value text: number reads fail, a string read gives the empty text.
    EXPECT_FALSE(xml.ReadInt("o", i));
    EXPECT_EQ("", ReadStringItem(xml, "o"));
}

TEST(XmlDataObjectTest, DataItemsDecodeLeniently)
{
    struct Case
    {
        const char* text;
        bool hasArray;
        std::string bytes;
    };
    // Decoding is lenient. "YWJ", not a multiple of four characters, reads true with a null array
    // and length 0. The empty text gives a non-null array of length 0. Padding in the middle does
    // not stop decoding, so "YQ==YWI=" gives "a" then "ab".
    const Case cases[] = {
        {"YWJj", true, "abc"}, {"YWJ", false, ""}, {"", true, ""}, {"YQ==YWI=", true, "aab"}};
    for (int mode : {0, 2})
    {
        for (const Case& c : cases)
        {
            CXmlDataObject xml("r", mode);
            ASSERT_TRUE(xml.WriteString("v", c.text));
            unsigned char* data = nullptr;
            int length = -1;
            EXPECT_TRUE(xml.ReadData("v", data, length)) << c.text;
            std::unique_ptr<unsigned char[]> owned(data);
            EXPECT_EQ(c.hasArray, data != nullptr) << c.text;
            EXPECT_EQ(static_cast<int>(c.bytes.size()), length) << c.text;
            if (data != nullptr)
            {
                EXPECT_EQ(c.bytes,
                          std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length)));
            }
        }
    }
}

TEST(XmlDataObjectTest, ObjectReadsFindChildElementsOnly)
{
    // In mode 2 "n" is an attribute: HasItem finds it, but ReadObject looks only at child
    // elements.
    CXmlDataObject xml("r", 2);
    ASSERT_TRUE(xml.WriteInt("n", 1));
    CSampleObject target;
    EXPECT_TRUE(xml.HasItem("n"));
    EXPECT_FALSE(xml.ReadObject("n", target));
}

TEST(XmlDataObjectTest, WriteObjectReportsTheObjectsResultAndKeepsItsElement)
{
    CSampleObject failing;
    // With serializeResult false the object's Serialize reports failure; WriteObject returns that
    // result but leaves the element it added.
    failing.serializeResult = false;
    CXmlDataObject xml("r", 0);
    EXPECT_FALSE(xml.WriteObject("o", failing));
    EXPECT_TRUE(xml.HasItem("o"));
}

TEST(XmlDataObjectTest, RemoveItemAndClear)
{
    CXmlDataObject xml("r", 2);
    CSampleObject object;
    ASSERT_TRUE(xml.WriteInt("a", 1));
    ASSERT_TRUE(xml.WriteObject("o", object));
    // Removing a name that is not there still returns true.
    EXPECT_TRUE(xml.RemoveItem("missing"));
    EXPECT_FALSE(xml.HasItem("missing"));
    EXPECT_TRUE(xml.RemoveItem("a"));
    EXPECT_FALSE(xml.HasItem("a"));
    EXPECT_TRUE(xml.HasItem("o"));
    ASSERT_TRUE(xml.WriteInt("b", 2));
    // Clear removes every item but keeps the root element, in mode 2 as well as in mode 1 below.
    xml.Clear();
    EXPECT_EQ(kDeclaration + "<r />", TextOf(xml));

    CXmlDataObject elements("r", 1);
    ASSERT_TRUE(elements.WriteInt("a", 1));
    ASSERT_TRUE(elements.WriteObject("o", object));
    elements.Clear();
    EXPECT_EQ(kDeclaration + "<r />", TextOf(elements));
}

TEST(XmlDataObjectTest, NestedObjectsRoundTripThroughTextInEveryMode)
{
    const CSampleObject original = CSampleObject::Make(3, 12);
    for (int mode : {0, 1, 2})
    {
        CXmlDataObject writer("state", mode);
        ASSERT_TRUE(writer.WriteObject("root", original));
        const std::string text = TextOf(writer);

        // The reader starts with a different root name; Parse takes the root from the text, so
        // ReadObject finds "root" and the reprint equals the written text byte for byte.
        CXmlDataObject reader("other", mode);
        ASSERT_TRUE(ParseText(reader, text)) << text;
        CSampleObject copy;
        EXPECT_TRUE(reader.ReadObject("root", copy));
        EXPECT_EQ(12, copy.Depth());
        EXPECT_TRUE(copy == original) << "mode " << mode;
        EXPECT_EQ(text, TextOf(reader));
    }
}

TEST(XmlDataObjectTest, NamesThatAreNotXmlNamesAreEscapedAndReadBackExactly)
{
    struct Case
    {
        const char* name;
        const char* stored;
    };
    // A name that is not an XML name gets the prefix "_." and each byte that may not appear
    // becomes "_" plus two upper-case hex digits, so "[" becomes _5B and a blank _20. "0" and ""
    // are escaped only because they cannot start a name. A name already starting with "_." has its
    // "_" escaped so it cannot pass as an escaped name. Valid names are stored unchanged.
    const Case cases[] = {
        {"0", "_.0"},
        {"", "_."},
        {"list[0].gain", "_.list_5B0_5D.gain"},
        {"a b", "_.a_20b"},
        {"_.x", "_._5F.x"},
        {"ItemsCount", "ItemsCount"},
        {"Preset12", "Preset12"},
        {"a<b>&\"c\"", "_.a_3Cb_3E_26_22c_22"},
    };
    for (const Case& c : cases)
    {
        for (int mode : {0, 2})
        {
            CXmlDataObject writer("r", mode);
            ASSERT_TRUE(writer.WriteString(c.name, "v"));
            const std::string text = TextOf(writer);
            const std::string expected = mode == 0
                                             ? "<r><" + std::string(c.stored) + ">v</" + c.stored + "></r>"
                                             : "<r " + std::string(c.stored) + "=\"v\" />";
            EXPECT_EQ(kDeclaration + expected, text);

            CXmlDataObject reader("r", mode);
            ASSERT_TRUE(ParseText(reader, text)) << text;
            EXPECT_EQ("v", ReadStringItem(reader, c.name)) << c.name;
            // RemoveItem and HasItem escape the name the same way, so they find the escaped
            // element or attribute.
            EXPECT_TRUE(reader.RemoveItem(c.name));
            EXPECT_FALSE(reader.HasItem(c.name)) << c.name;
        }
    }
}

TEST(XmlDataObjectTest, TextInOther8BitEncodingsKeepsItsBytes)
{
    // Latin-1 texts: a lead byte followed by markup would swallow it if the text were read as UTF-8.
    const char* values[] = {"caf\xe9", "\xe9", "\xe9&<>\"'", "\xf0", "\xc3", "mixed \xc3\xa9 and \xe9"};
    for (int mode : {0, 1, 2})
    {
        for (const char* value : values)
        {
            CXmlDataObject writer("r", mode);
            ASSERT_TRUE(writer.WriteString("s", value));
            // The item name carries the same kind of Latin-1 byte, so names are checked as well as
            // values.
            ASSERT_TRUE(writer.WriteString("na\xefve", value));
            ASSERT_TRUE(writer.WriteInt("n", 5));
            CXmlDataObject reader("r", mode);
            ASSERT_TRUE(ParseText(reader, TextOf(writer))) << value;
            EXPECT_EQ(value, ReadStringItem(reader, "s"));
            EXPECT_EQ(value, ReadStringItem(reader, "na\xefve"));
            int n = 0;
            EXPECT_TRUE(reader.ReadInt("n", n));
            EXPECT_EQ(5, n);
        }
    }
    // A UTF-8 byte order mark before Latin-1 text does not change the bytes that come back.
    const std::string withMark = "\xef\xbb\xbf<r><s>caf\xe9</s></r>";
    CXmlDataObject xml("r", 0);
    ASSERT_TRUE(ParseText(xml, withMark));
    EXPECT_EQ("caf\xe9", ReadStringItem(xml, "s"));
}

TEST(XmlDataObjectTest, Utf8TextReadsCharacterReferencesAsUtf8)
{
    // Under the utf-8 declaration the decimal and hex references to character 233 both come back
    // as the two UTF-8 bytes C3 A9, matching the literal bytes after them.
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><r><s>&#233;t&#xE9; \xc3\xa9</s></r>";
    CXmlDataObject xml("r", 0);
    ASSERT_TRUE(ParseText(xml, text));
    EXPECT_EQ("\xc3\xa9t\xc3\xa9 \xc3\xa9", ReadStringItem(xml, "s"));
}

TEST(XmlDataObjectTest, MalformedEscapedNamesNameNoItem)
{
    CXmlDataObject xml("r", 0);
    // "_G1" is not a hex pair and "_4" has only one digit, so those elements decode to no item
    // name; "_41" decodes to "A", giving the name "cA".
    const std::string text = "<r><_.a_G1>1</_.a_G1><_.b_4>2</_.b_4><_.c_41>3</_.c_41></r>";
    ASSERT_TRUE(ParseText(xml, text));
    int value = 0;
    EXPECT_FALSE(xml.ReadInt("a_G1", value));
    EXPECT_FALSE(xml.HasItem("b_4"));
    EXPECT_TRUE(xml.ReadInt("cA", value));
    EXPECT_EQ(3, value);
}

TEST(XmlDataObjectTest, BrokenTextIsRefusedAndLeavesNoCurrentElement)
{
    // Cases cover empty text, a declaration with no root, an unclosed or mismatched element, a
    // duplicate attribute, a name starting with a digit, a bad hex reference, unterminated
    // comment, attribute and CDATA, and a lone UTF-8 lead byte.
    const char* texts[] = {
        "",
        "garbage",
        "<?xml version=\"1.0\" ?>",
        "<r><a>1</a>",
        "<r><a>1</b></r>",
        "<r a='1' a='2'/>",
        "<r><0>x</0></r>",
        "<r><a>&#x4G;</a></r>",
        "<r><!-- unterminated </r>",
        "<r x=\"unterminated />",
        "<r>\xf0",
        "<r><![CDATA[ never closed </r>",
    };
    for (const char* text : texts)
    {
        CXmlDataObject xml("r", 0);
        EXPECT_FALSE(ParseText(xml, text)) << text;
        // After a failed parse there is no current element: writes, lookups, reads and removes all
        // fail, and reads leave their output alone.
        EXPECT_FALSE(xml.WriteInt("a", 1)) << text;
        EXPECT_FALSE(xml.HasItem("a"));
        int value = 4;
        EXPECT_FALSE(xml.ReadInt("a", value));
        EXPECT_EQ(4, value);
        EXPECT_FALSE(xml.RemoveItem("a"));
        // Clear leaves a document with no declaration and no root, so the text is empty until
        // AddRootElement gives it a fresh root to write into.
        xml.Clear();
        EXPECT_EQ("", TextOf(xml)) << text;
        xml.AddRootElement("fresh");
        EXPECT_TRUE(xml.WriteInt("a", 1));
        EXPECT_EQ(kDeclaration + "<fresh><a>1</a></fresh>", TextOf(xml));
    }
}

TEST(XmlDataObjectTest, EveryTruncationOfAValidTextIsRefused)
{
    CXmlDataObject writer("state", 0);
    ASSERT_TRUE(writer.WriteObject("root", CSampleObject::Make(1, 3)));
    const std::string text = TextOf(writer);
    // rootEnd is the length through the closing root tag; every shorter prefix lacks that tag and
    // must be refused.
    const std::size_t rootEnd = text.rfind("</state>") + std::string("</state>").size();
    for (std::size_t length = 0; length < rootEnd; ++length)
    {
        CXmlDataObject reader("r", 0);
        EXPECT_FALSE(reader.Parse(text.data(), static_cast<int>(length))) << length;
    }
    CXmlDataObject reader("r", 0);
    EXPECT_TRUE(reader.Parse(text.data(), static_cast<int>(text.size())));
    // A length that includes the terminating zero is accepted too.
    EXPECT_TRUE(reader.Parse(text.c_str(), static_cast<int>(text.size() + 1)))
        << "a trailing zero is harmless";
    // A null pointer and a negative length are both refused.
    EXPECT_FALSE(reader.Parse(nullptr, 10));
    EXPECT_FALSE(reader.Parse(text.data(), -1));
}

TEST(XmlDataObjectTest, DeeplyNestedTextIsRefusedWithoutExhaustingTheStack)
{
    // 1024 nested elements are the most accepted, 1025 are refused, and 200000 checks that refusal
    // comes before the stack runs out.
    for (int depth : {1024, 1025, 200000})
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        CXmlDataObject xml("r", 0);
        EXPECT_EQ(depth <= 1024, ParseText(xml, text)) << depth;
        // Unclosed elements nest just as deeply while the parser reads them.
        EXPECT_FALSE(ParseText(xml, text.substr(0, text.size() / 2))) << depth;
    }
}

TEST_F(XmlFileTest, SaveAndLoadKeepEveryItem)
{
    const CSampleObject original = CSampleObject::Make(2, 4);
    CXmlDataObject writer("Bank", 0);
    ASSERT_TRUE(writer.WriteObject("Preset0", original));
    ASSERT_TRUE(writer.WriteString("empty", ""));
    ASSERT_TRUE(writer.WriteString("blanks", "  two  blanks  "));
    ASSERT_TRUE(writer.WriteString("white", " \t "));
    // A data item with no bytes reads back as a null pointer and length 0; the preset non-null
    // pointer and length 5 show that both outputs are overwritten.
    ASSERT_TRUE(writer.WriteData("nothing", nullptr, 0));
    ASSERT_TRUE(writer.WriteString("lines", "one\ntwo\r\nthree"));
    ASSERT_TRUE(writer.WriteString("latin", "caf\xe9"));
    ASSERT_TRUE(writer.SaveFile(PathOf("bank.xml").c_str()));

    CXmlDataObject reader("other", 0);
    ASSERT_TRUE(reader.LoadFile(PathOf("bank.xml").c_str()));
    CSampleObject copy;
    EXPECT_TRUE(reader.ReadObject("Preset0", copy));
    EXPECT_TRUE(copy == original);
    EXPECT_EQ("", ReadStringItem(reader, "empty"));
    EXPECT_EQ("  two  blanks  ", ReadStringItem(reader, "blanks"));
    // White space alone does not survive the library's reader.
    EXPECT_EQ("", ReadStringItem(reader, "white"));
    EXPECT_EQ("one\ntwo\r\nthree", ReadStringItem(reader, "lines"));
    EXPECT_EQ("caf\xe9", ReadStringItem(reader, "latin"));
    unsigned char* data = reinterpret_cast<unsigned char*>(&copy);
    int length = 5;
    EXPECT_TRUE(reader.ReadData("nothing", data, length));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);
}

TEST_F(XmlFileTest, EveryByteValueSurvivesAFileRoundTrip)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    CXmlDataObject writer("r", 0);
    // All 256 byte values go through Base64, so the file must give back each byte unchanged.
    ASSERT_TRUE(writer.WriteData("d", reinterpret_cast<const unsigned char*>(bytes.data()), 256));
    // The string starts after byte zero, which would end it at once; saving must still succeed
    // with control bytes in a string.
    ASSERT_TRUE(writer.WriteString("s", bytes.c_str() + 1));
    ASSERT_TRUE(writer.SaveFile(PathOf("bytes.xml").c_str()));
    CXmlDataObject reader("r", 0);
    ASSERT_TRUE(reader.LoadFile(PathOf("bytes.xml").c_str()));
    unsigned char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(reader.ReadData("d", data, length));
    std::unique_ptr<unsigned char[]> owned(data);
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length)));
}

TEST_F(XmlFileTest, LoadFileAcceptsAnyRootAndRefusesWhatCannotBeRead)
{
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before LoadFile reads it.
        std::ofstream(PathOf("crlf.xml"))
            << "<?xml version=\"1.0\"?>\r\n<Other>\r\n  <v>7</v>\r\n</Other>\r\n";
        CXmlDataObject xml("r", 0);
        // The file's root "Other" is accepted even though the object was built with "r"; CRLF line
        // ends and indentation do not hide the item.
        ASSERT_TRUE(xml.LoadFile(PathOf("crlf.xml").c_str()));
        int value = 0;
        EXPECT_TRUE(xml.ReadInt("v", value));
        EXPECT_EQ(7, value);
    }
    std::ofstream(PathOf("truncated.xml")) << "<?xml version=\"1.0\"?><r><v>7</v>";
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::ofstream(PathOf("deep.xml")) << deep;
    std::filesystem::create_directory(PathOf("folder"));
    // A missing file, a truncated document, nesting too deep and a directory all fail, and each
    // leaves no root until AddRootElement adds one.
    for (const char* name : {"missing.xml", "truncated.xml", "deep.xml", "folder"})
    {
        CXmlDataObject xml("r", 0);
        EXPECT_FALSE(xml.LoadFile(PathOf(name).c_str())) << name;
        EXPECT_FALSE(xml.WriteInt("a", 1));
        xml.AddRootElement("fresh");
        EXPECT_TRUE(xml.WriteInt("a", 1));
        EXPECT_EQ(kDeclaration + "<fresh><a>1</a></fresh>", TextOf(xml));
    }
    CXmlDataObject xml("r", 0);
    EXPECT_FALSE(xml.LoadFile(nullptr));
}

TEST_F(XmlFileTest, SaveFileFailsWhenTheFileCannotBeWritten)
{
    CXmlDataObject xml("r", 0);
    EXPECT_FALSE(xml.SaveFile(PathOf("no/such/folder/x.xml").c_str()));
    EXPECT_FALSE(xml.SaveFile(m_folder.Path().c_str()));
    EXPECT_FALSE(xml.SaveFile(nullptr));
    // Writes to /dev/full fail for lack of space, so SaveFile must check its write and close
    // results to return false here.
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(xml.SaveFile("/dev/full")) << "a write error must not be reported as success";
    }
}

namespace
{

// The expected file sits in the test data directory given to the build.
const std::string kFixture = std::string(ORVIK_TEST_DATA_DIR) + "/serialization/preset.xml";

// A small ISerializable whose fields map to one integer and one string item.
class CGuiState : public ISerializable
{
public:
    int width = 0;
    std::string skin;
    bool Serialize(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("width", width) && stream.WriteString("skin", skin.c_str());
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* text = nullptr;
        // ReadString runs only when ReadInt succeeded; the text is freed with delete[] to match
        // how the stream allocates it.
        const bool ok = stream.ReadInt("width", width) && stream.ReadString("skin", text);
        skin = text != nullptr ? text : "";
        delete[] text;
        return ok;
    }
};

std::string FileBytes(const std::string& path)
{
    // Binary mode keeps line ends as stored, so the comparison is byte for byte; a missing file
    // gives the empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(XmlFileTest, SavesTheStoredFormByteForByte)
{
    // Any change to number format, escaping, name escaping, indentation or line ends changes the
    // saved bytes and fails this test until the fixture file is updated.
    CXmlDataObject xml("Preset", 0);
    ASSERT_TRUE(xml.WriteInt("version", 3));
    ASSERT_TRUE(xml.WriteString("name", "  Wide <Chorus> & \"More\""));
    ASSERT_TRUE(xml.WriteFloat("gain", 0.5f));
    ASSERT_TRUE(xml.WriteDouble("ratio", 0.1));
    ASSERT_TRUE(xml.WriteBool("bypass", true));
    const unsigned char blob[] = {'a', 'b', 'c'};
    ASSERT_TRUE(xml.WriteData("blob", blob, 3));
    ASSERT_TRUE(xml.WriteString("empty", ""));
    ASSERT_TRUE(xml.WriteInt("0", 7));
    ASSERT_TRUE(xml.WriteFloat("list[0].gain", -0.25f));
    CGuiState gui;
    gui.width = 640;
    gui.skin = "default.xml";
    ASSERT_TRUE(xml.WriteObject("GUI", gui));
    // A memory data object is written as a nested object too, like any other ISerializable.
    CMemDataObject state;
    ASSERT_TRUE(state.WriteFloat("x", 0.5f));
    ASSERT_TRUE(xml.WriteObject("state", state));
    ASSERT_TRUE(xml.SaveFile(PathOf("preset.xml").c_str()));
    EXPECT_EQ(FileBytes(kFixture), FileBytes(PathOf("preset.xml")));
}

TEST(XmlDataObjectTest, ReadsEveryItemOfTheStoredForm)
{
    // The object is built with another root name; LoadFile takes the fixture's root, and every
    // item written above reads back from it.
    CXmlDataObject xml("other", 0);
    ASSERT_TRUE(xml.LoadFile(kFixture.c_str()));
    int version = 0;
    float gain = 0.0f;
    double ratio = 0.0;
    bool bypass = false;
    int zero = 0;
    float listGain = 0.0f;
    EXPECT_TRUE(xml.ReadInt("version", version));
    EXPECT_TRUE(xml.ReadFloat("gain", gain));
    EXPECT_TRUE(xml.ReadDouble("ratio", ratio));
    EXPECT_TRUE(xml.ReadBool("bypass", bypass));
    EXPECT_TRUE(xml.ReadInt("0", zero));
    EXPECT_TRUE(xml.ReadFloat("list[0].gain", listGain));
    EXPECT_EQ(3, version);
    EXPECT_EQ(0.5f, gain);
    EXPECT_EQ(0.1, ratio);
    EXPECT_TRUE(bypass);
    EXPECT_EQ(7, zero);
    EXPECT_EQ(-0.25f, listGain);
    EXPECT_EQ("  Wide <Chorus> & \"More\"", ReadStringItem(xml, "name"));
    EXPECT_EQ("", ReadStringItem(xml, "empty"));
    unsigned char* blob = nullptr;
    int length = 0;
    ASSERT_TRUE(xml.ReadData("blob", blob, length));
    std::unique_ptr<unsigned char[]> owned(blob);
    EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(blob), static_cast<std::size_t>(length)));
    CGuiState gui;
    EXPECT_TRUE(xml.ReadObject("GUI", gui));
    EXPECT_EQ(640, gui.width);
    EXPECT_EQ("default.xml", gui.skin);
    CMemDataObject state;
    EXPECT_TRUE(xml.ReadObject("state", state));
    float x = 0.0f;
    EXPECT_TRUE(state.ReadFloat("x", x));
    EXPECT_EQ(0.5f, x);
}
