/*
 * Tests CMemDataObject, which keeps named items that are each a CDataBuffer. Its stored form is
 * ItemsCount followed by ItemName<i> and Item<i> pairs, numbered from 0. Tests cover per-kind
 * reads, replacement under a name, removal, and round trips through memory and through XML in each
 * of three modes. Hand-built stored forms that are broken, duplicated, oversized or deeply nested
 * are read through CCountedReads, so each test can check both the result and the number of reads
 * asked for.
 */
#include "serialization/memory/MemDataObject.h"

#include "serialization/xml/XmlDataObject.h"
#include "tests/serialization/CountedReads.h"
#include "tests/serialization/SampleObject.h"
#include "tests/serialization/XmlBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CSampleObject;
using Orvik::Serialization::Testing::XmlBodyOf;

namespace
{

// Reads a memory object back from the XML body of a stored form; `reads`, when given, takes the reads it
// asked for.
bool ReadFromXml(CMemDataObject& memory, const std::string& body, int* reads = nullptr)
{
    // The parsed XML is wrapped in CCountedReads, so the number of reads DeSerialize asks for can
    // be bounded.
    CXmlDataObject xml("r", 0);
    const std::string text = "<r>" + body + "</r>";
    EXPECT_TRUE(xml.Parse(text.data(), static_cast<int>(text.size()))) << text;
    const Testing::CCountedReads counted(xml, reads);
    return memory.DeSerialize(counted);
}

// Builds one stored int item at the given index. The encoded value comes from a real memory
// object, so no test hard-codes the int encoding.
std::string ItemXml(int index, const char* name, int value)
{
    const std::string digits = std::to_string(index);
    CMemDataObject one;
    one.WriteInt("x", value);
    std::string encoded = XmlBodyOf(one);
    // The encoded value of the int inside one's stored form.
    const std::size_t start = encoded.find("<value>") + 7;
    const std::string base64 = encoded.substr(start, encoded.find("</value>") - start);
    return "<ItemName" + digits + ">" + name + "</ItemName" + digits + "><Item" + digits +
           "><type>2</type><value>" + base64 + "</value></Item" + digits + ">";
}

int IntItem(const CMemDataObject& memory, const char* name)
{
    // -1 is returned when the read fails, and the EXPECT also reports the failure.
    int value = -1;
    EXPECT_TRUE(memory.ReadInt(name, value)) << name;
    return value;
}

} // namespace

TEST(MemDataObjectTest, AnEmptyObjectStoresOnlyItsCount)
{
    CMemDataObject memory;
    EXPECT_EQ("<r><ItemsCount>0</ItemsCount></r>", XmlBodyOf(memory));
}

TEST(MemDataObjectTest, StoresEachItemAsANameAndABuffer)
{
    CMemDataObject memory;
    ASSERT_TRUE(memory.WriteFloat("gain", 0.5f));
    EXPECT_EQ("<r><ItemsCount>1</ItemsCount><ItemName0>gain</ItemName0>"
              "<Item0><type>3</type><value>AAAAPw==</value></Item0></r>",
              XmlBodyOf(memory));
}

TEST(MemDataObjectTest, NumbersItemNamesWithoutLeadingZeros)
{
    CMemDataObject memory;
    // Twelve items give indices 0 to 11 in plain decimal, so ItemName11 and Item10 exist, while
    // ItemName01 and ItemName12 do not.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(memory.WriteInt(("v" + std::to_string(i)).c_str(), i));
    const std::string body = XmlBodyOf(memory);
    EXPECT_NE(std::string::npos, body.find("<ItemsCount>12</ItemsCount>"));
    EXPECT_NE(std::string::npos, body.find("<ItemName11>"));
    EXPECT_NE(std::string::npos, body.find("<Item10>"));
    EXPECT_EQ(std::string::npos, body.find("<ItemName01>"));
    EXPECT_EQ(std::string::npos, body.find("<ItemName12>"));
}

TEST(MemDataObjectTest, ReadsSucceedOnlyForTheWrittenKindAndLeaveOutputsAloneOtherwise)
{
    CMemDataObject memory;
    ASSERT_TRUE(memory.WriteInt("n", 3));
    float f = 1.5f;
    double d = 2.5;
    bool b = true;
    char* text = nullptr;
    // Each read of the wrong kind fails and leaves its output as it was.
    EXPECT_FALSE(memory.ReadFloat("n", f));
    EXPECT_FALSE(memory.ReadDouble("n", d));
    EXPECT_FALSE(memory.ReadBool("n", b));
    EXPECT_FALSE(memory.ReadString("n", text));
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(2.5, d);
    EXPECT_TRUE(b);
    EXPECT_EQ(nullptr, text);
    int i = 9;
    EXPECT_FALSE(memory.ReadInt("missing", i));
    EXPECT_EQ(9, i);
    EXPECT_EQ(3, IntItem(memory, "n"));
    CSampleObject object;
    EXPECT_FALSE(memory.ReadObject("n", object));
}

TEST(MemDataObjectTest, AWriteReplacesAnItemOfAnyKindUnderTheName)
{
    CMemDataObject memory;
    ASSERT_TRUE(memory.WriteInt("a", 1));
    ASSERT_TRUE(memory.WriteString("a", "text"));
    ASSERT_TRUE(memory.WriteInt("b", 2));
    ASSERT_TRUE(memory.WriteInt("b", 3));
    int value = 0;
    EXPECT_FALSE(memory.ReadInt("a", value));
    char* text = nullptr;
    ASSERT_TRUE(memory.ReadString("a", text));
    std::unique_ptr<char[]> owned(text);
    EXPECT_STREQ("text", text);
    EXPECT_EQ(3, IntItem(memory, "b"));
    // Two writes under "a" and two under "b" still give two items.
    EXPECT_NE(std::string::npos, XmlBodyOf(memory).find("<ItemsCount>2</ItemsCount>"));
}

TEST(MemDataObjectTest, StringsKeepEmptyAndNullApart)
{
    CMemDataObject memory;
    ASSERT_TRUE(memory.WriteString("empty", ""));
    ASSERT_TRUE(memory.WriteString("null", nullptr));
    char* text = nullptr;
    ASSERT_TRUE(memory.ReadString("empty", text));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ('\0', text[0]);
    delete[] text;
    text = reinterpret_cast<char*>(&memory);
    ASSERT_TRUE(memory.ReadString("null", text));
    EXPECT_EQ(nullptr, text);
}

TEST(MemDataObjectTest, RemoveItemAndClear)
{
    CMemDataObject memory;
    ASSERT_TRUE(memory.WriteInt("a", 1));
    ASSERT_TRUE(memory.WriteInt("b", 2));
    // Removing an absent item reports true.
    EXPECT_TRUE(memory.RemoveItem("missing"));
    EXPECT_FALSE(memory.HasItem("missing"));
    EXPECT_TRUE(memory.RemoveItem("a"));
    EXPECT_FALSE(memory.HasItem("a"));
    EXPECT_TRUE(memory.HasItem("b"));
    memory.Clear();
    EXPECT_FALSE(memory.HasItem("b"));
    EXPECT_EQ("<r><ItemsCount>0</ItemsCount></r>", XmlBodyOf(memory));
}

TEST(MemDataObjectTest, WriteObjectIsTrueWhateverTheObjectAnswers)
{
    CSampleObject failing;
    failing.serializeResult = false;
    CMemDataObject memory;
    // This write succeeds even though the object's Serialize fails, and the item can still be
    // read.
    EXPECT_TRUE(memory.WriteObject("o", failing));
    CSampleObject read;
    EXPECT_TRUE(memory.ReadObject("o", read));
}

TEST(MemDataObjectTest, ItemsRoundTripThroughEveryKindOfStream)
{
    const CSampleObject original = CSampleObject::Make(7, 6);
    CMemDataObject memory;
    ASSERT_TRUE(original.Serialize(memory));

    // Into another memory object.
    CMemDataObject stored;
    // A memory object is itself serializable, so it can be stored as an item of another.
    ASSERT_TRUE(stored.WriteObject("state", memory));
    CMemDataObject memoryCopy;
    ASSERT_TRUE(stored.ReadObject("state", memoryCopy));
    CSampleObject fromMemory;
    EXPECT_TRUE(fromMemory.DeSerialize(memoryCopy));
    EXPECT_TRUE(fromMemory == original);

    // Into XML text in each mode.
    for (int mode : {0, 1, 2})
    {
        CXmlDataObject xml("Preset", mode);
        ASSERT_TRUE(xml.WriteObject("state", memory));
        char* text = nullptr;
        ASSERT_TRUE(xml.GetText(text));
        std::unique_ptr<char[]> owned(text);
        CXmlDataObject parsed("other", mode);
        ASSERT_TRUE(parsed.Parse(text, static_cast<int>(std::strlen(text))));
        CMemDataObject xmlCopy;
        // "stale" is written first, so a read that merges instead of replacing would leave it
        // behind.
        xmlCopy.WriteInt("stale", 1);
        ASSERT_TRUE(parsed.ReadObject("state", xmlCopy)) << "mode " << mode;
        EXPECT_FALSE(xmlCopy.HasItem("stale"));
        CSampleObject fromXml;
        EXPECT_TRUE(fromXml.DeSerialize(xmlCopy));
        EXPECT_TRUE(fromXml == original) << "mode " << mode;
    }
}

TEST(MemDataObjectTest, AStoredFormWithAMissingNameSkipsThatItem)
{
    CMemDataObject memory;
    // Item1 has a value but no ItemName1, so that pair is skipped while items 0 and 2 load.
    const std::string body = "<ItemsCount>3</ItemsCount>" + ItemXml(0, "a", 10) +
                             "<Item1><type>2</type><value>CwAAAA==</value></Item1>" + ItemXml(2, "c", 12);
    EXPECT_FALSE(ReadFromXml(memory, body));
    EXPECT_EQ(10, IntItem(memory, "a"));
    EXPECT_EQ(12, IntItem(memory, "c"));
    // 29 is the length of "<r><ItemsCount>2</ItemsCount>", which holds the count of items actually
    // loaded.
    EXPECT_EQ("<r><ItemsCount>2</ItemsCount>", XmlBodyOf(memory).substr(0, 29));
}

TEST(MemDataObjectTest, AStoredFormNamingAnItemTwiceKeepsTheLowerIndex)
{
    CMemDataObject memory;
    // Both pairs name "a". The one at index 0 wins, holding 10.
    const std::string body = "<ItemsCount>2</ItemsCount>" + ItemXml(0, "a", 10) + ItemXml(1, "a", 11);
    EXPECT_TRUE(ReadFromXml(memory, body));
    EXPECT_EQ(10, IntItem(memory, "a"));
}

TEST(MemDataObjectTest, DeSerializeDiscardsThePreviousItemsAlsoWhenItFails)
{
    struct Case
    {
        std::string body;
        bool read;
    };
    // Each case gives the stored body and the expected result of DeSerialize. "old" must be gone
    // afterwards and "a" never loaded, whether the read succeeds or fails.
    const Case cases[] = {
        {"<ItemsCount>0</ItemsCount>", true},
        {"", false},
        // A negative count reads as no items, like a count of 0.
        {"<ItemsCount>-1</ItemsCount>" + ItemXml(0, "a", 10), true},
        {"<ItemsCount>2147483647</ItemsCount>", false},
        {"<ItemsCount>1048577</ItemsCount>", false},
        // A claim at the cap over a text that holds nothing.
        {"<ItemsCount>1048576</ItemsCount>", false},
        {"<ItemsCount>1</ItemsCount><ItemName0>a</ItemName0><Item0><type>2</type></Item0>", false},
        {"<ItemsCount>1</ItemsCount><ItemName0>a</ItemName0><Item0>7</Item0>", false},
        {"<ItemsCount>abc</ItemsCount>", true},
    };
    for (const Case& c : cases)
    {
        CMemDataObject memory;
        ASSERT_TRUE(memory.WriteInt("old", 1));
        // The reads stay in proportion to what the text holds, whatever count it claims.
        int reads = 0;
        EXPECT_EQ(c.read, ReadFromXml(memory, c.body, &reads)) << c.body;
        // The bound is 4 reads per element in the text plus 4, so a huge claimed count cannot
        // drive the reads.
        EXPECT_LE(reads, 4 * Testing::CountElements(c.body) + 4) << c.body;
        EXPECT_FALSE(memory.HasItem("old")) << c.body;
        EXPECT_FALSE(memory.HasItem("a")) << c.body;
    }
}

TEST(MemDataObjectTest, ReadsHostileNestingOfStoredObjectsSafely)
{
    // Items whose buffers claim to hold objects, nested as deep as the XML reader accepts.
    std::string body = "<ItemsCount>1</ItemsCount><ItemName0>x</ItemName0><Item0><type>0</type><value>";
    std::string inner = body;
    std::string closing = "</value></Item0>";
    std::string text;
    // Each level is an object-kind item whose value is another stored form. The innermost form
    // holds 0 items.
    const int levels = 300;
    for (int i = 0; i < levels; ++i)
        text += inner;
    text += "<ItemsCount>0</ItemsCount>";
    for (int i = 0; i < levels; ++i)
        text += closing;
    CMemDataObject memory;
    // Three hundred levels read as true, and the outer item exists.
    EXPECT_TRUE(ReadFromXml(memory, text));
    EXPECT_TRUE(memory.HasItem("x"));
}
