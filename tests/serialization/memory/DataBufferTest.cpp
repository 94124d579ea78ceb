/*
 * Tests CDataBuffer, which holds one value as bytes plus a kind tag. Its getters succeed only for
 * the kind last set, and IsEqual compares kind and value. Readable turns the getter results into a
 * seven-letter string, so one comparison checks every kind at once. The tests also cover the
 * stored form, which is an int "type" and a data "value": how XML text round-trips it, which
 * broken forms fail, and that the buffer is the only class the serialization layer registers with
 * the object factory.
 */
#include "serialization/memory/DataBuffer.h"

#include "core/runtime/ObjectsFactory.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/serialization/SampleObject.h"
#include "tests/serialization/XmlBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace Orvik::Serialization;
using Orvik::Serialization::Testing::CSampleObject;
using Orvik::Serialization::Testing::XmlBodyOf;

namespace
{

// Which getters of a buffer succeed, in the kind order bool, int, float, double, string, data, object.
std::string Readable(const CDataBuffer& buffer)
{
    bool b;
    int i;
    float f;
    double d;
    // text and data start null, so delete[] stays valid when a getter fails and leaves them alone.
    char* text = nullptr;
    unsigned char* data = nullptr;
    int length = 0;
    CSampleObject object;
    std::string kinds;
    // Every getter runs on the same buffer, so a letter shows exactly which kinds can be read.
    kinds += buffer.GetBool(b) ? 'b' : '-';
    kinds += buffer.GetInt(i) ? 'i' : '-';
    kinds += buffer.GetFloat(f) ? 'f' : '-';
    kinds += buffer.GetDouble(d) ? 'd' : '-';
    kinds += buffer.GetString(text) ? 's' : '-';
    kinds += buffer.GetData(data, length) ? 'x' : '-';
    kinds += buffer.GetObject(object) ? 'o' : '-';
    delete[] text;
    delete[] data;
    return kinds;
}

} // namespace

TEST(DataBufferTest, ANewBufferIsEmptyAndReadsAsNothing)
{
    CDataBuffer buffer;
    EXPECT_EQ("-------", Readable(buffer));
    // An unset buffer has type -1 and an empty value.
    EXPECT_EQ("<r><type>-1</type><value></value></r>", XmlBodyOf(buffer));
    // A sized buffer has value bytes but still type -1, so no getter accepts it.
    CDataBuffer sized(5);
    EXPECT_EQ("-------", Readable(sized));
    EXPECT_EQ("<r><type>-1</type><value>AAAAAAA=</value></r>", XmlBodyOf(sized));
}

TEST(DataBufferTest, EachSetterMakesOnlyItsOwnKindReadable)
{
    CSampleObject object;
    struct Case
    {
        std::function<void(CDataBuffer&)> set;
        const char* readable;
    };
    const unsigned char bytes[] = {1, 2};
    // The tags seen in the stored forms are bool 1, int 2, float 3, double 4, string 5 and object
    // 0, with -1 for unset.
    const Case cases[] = {
        {[](CDataBuffer& b) { b.SetBool(true); }, "b------"},
        {[](CDataBuffer& b) { b.SetInt(7); }, "-i-----"},
        {[](CDataBuffer& b) { b.SetFloat(7.0f); }, "--f----"},
        {[](CDataBuffer& b) { b.SetDouble(7.0); }, "---d---"},
        {[](CDataBuffer& b) { b.SetString("7"); }, "----s--"},
        {[&bytes](CDataBuffer& b) { b.SetData(bytes, 2); }, "-----x-"},
        {[&object](CDataBuffer& b) { b.SetObject(object); }, "------o"},
    };
    for (const Case& c : cases)
    {
        CDataBuffer buffer;
        c.set(buffer);
        EXPECT_EQ(c.readable, Readable(buffer));
        // Any other setter replaces the value and its kind.
        buffer.SetInt(3);
        EXPECT_EQ("-i-----", Readable(buffer));
    }
}

TEST(DataBufferTest, GettersCopyTheValueOut)
{
    CDataBuffer buffer;
    buffer.SetInt(-123456);
    int i = 0;
    float f = 9.0f;
    EXPECT_TRUE(buffer.GetInt(i));
    EXPECT_EQ(-123456, i);
    // A failed getter leaves its output untouched: f is still 9.
    EXPECT_FALSE(buffer.GetFloat(f));
    EXPECT_EQ(9.0f, f);
    buffer.SetDouble(0.1);
    double d = 0.0;
    EXPECT_TRUE(buffer.GetDouble(d));
    EXPECT_EQ(0.1, d);
    buffer.SetBool(false);
    bool b = true;
    EXPECT_TRUE(buffer.GetBool(b));
    EXPECT_FALSE(b);
}

TEST(DataBufferTest, EmptyAndNullStringsDiffer)
{
    CDataBuffer empty;
    // "" stores its terminator, so GetString returns a one-byte buffer, not null.
    empty.SetString("");
    char* text = nullptr;
    ASSERT_TRUE(empty.GetString(text));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ('\0', text[0]);
    delete[] text;
    EXPECT_EQ("<r><type>5</type><value>AA==</value></r>", XmlBodyOf(empty));

    CDataBuffer null;
    null.SetString(nullptr);
    // text is set to a non-null address first, so the check proves GetString writes nullptr.
    text = reinterpret_cast<char*>(&null);
    EXPECT_TRUE(null.GetString(text));
    EXPECT_EQ(nullptr, text);
    // A null string has the same kind 5 as "" but an empty value. The missing terminator is what
    // tells the two apart.
    EXPECT_EQ("<r><type>5</type><value></value></r>", XmlBodyOf(null));

    EXPECT_TRUE(null.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(empty.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(empty.IsEqual(""));
    EXPECT_FALSE(null.IsEqual(""));
}

TEST(DataBufferTest, NoBytesStoreNoPayload)
{
    const unsigned char one[] = {1};
    for (auto [data, length] :
         {std::pair<const unsigned char*, int>{one, 0}, {nullptr, 0}, {nullptr, 4}, {one, -2}})
    {
        CDataBuffer buffer;
        buffer.SetData(data, length);
        unsigned char* out = nullptr;
        int outLength = 7;
        // outLength starts at 7 and must be overwritten with 0, together with a null pointer.
        EXPECT_TRUE(buffer.GetData(out, outLength));
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(0, outLength);
        EXPECT_TRUE(buffer.IsEqual(static_cast<const unsigned char*>(nullptr), 0));
        // With length 0 the pointer is not looked at, so any pointer compares equal to an empty
        // value.
        EXPECT_TRUE(buffer.IsEqual(one, 0));
        EXPECT_FALSE(buffer.IsEqual(one, 1));
    }
}

TEST(DataBufferTest, IsEqualComparesKindAndValue)
{
    CDataBuffer buffer;
    buffer.SetInt(7);
    EXPECT_TRUE(buffer.IsEqual(7));
    EXPECT_FALSE(buffer.IsEqual(8));
    // The kind is compared first, so int 7 equals neither 7.0f nor true.
    EXPECT_FALSE(buffer.IsEqual(7.0f));
    EXPECT_FALSE(buffer.IsEqual(true));

    buffer.SetFloat(0.0f);
    // 0.0f and -0.0f have different bytes, yet they are equal, while NaN also equals NaN. Float
    // comparison is therefore neither a byte compare nor plain ==.
    EXPECT_TRUE(buffer.IsEqual(-0.0f));
    buffer.SetFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(buffer.IsEqual(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(buffer.IsEqual(1.0f));
    buffer.SetDouble(std::nan(""));
    // Two NaNs made from different strings still compare equal.
    EXPECT_TRUE(buffer.IsEqual(std::nan("1")));
    EXPECT_FALSE(buffer.IsEqual(0.0));

    buffer.SetString("abc");
    EXPECT_TRUE(buffer.IsEqual("abc"));
    EXPECT_FALSE(buffer.IsEqual("ab"));
    EXPECT_FALSE(buffer.IsEqual("abcd"));

    const unsigned char abc[] = {'a', 'b', 'c'};
    buffer.SetData(abc, 3);
    EXPECT_TRUE(buffer.IsEqual(abc, 3));
    EXPECT_FALSE(buffer.IsEqual(abc, 2));
    // The bytes "abc" are data, not a string, so the kinds differ.
    EXPECT_FALSE(buffer.IsEqual("abc"));
}

TEST(DataBufferTest, StoresNumbersAsTheirBytes)
{
    CDataBuffer buffer;
    // Numbers are stored as their in-memory bytes. The memcmp below shows int 7 as four bytes with
    // the low byte first.
    buffer.SetInt(7);
    EXPECT_EQ("<r><type>2</type><value>BwAAAA==</value></r>", XmlBodyOf(buffer));
    buffer.SetFloat(0.5f);
    EXPECT_EQ("<r><type>3</type><value>AAAAPw==</value></r>", XmlBodyOf(buffer));
    buffer.SetDouble(1.0);
    EXPECT_EQ("<r><type>4</type><value>AAAAAAAA8D8=</value></r>", XmlBodyOf(buffer));
    buffer.SetBool(true);
    EXPECT_EQ("<r><type>1</type><value>AQ==</value></r>", XmlBodyOf(buffer));
    buffer.SetString("hi");
    EXPECT_EQ("<r><type>5</type><value>aGkA</value></r>", XmlBodyOf(buffer));

    CMemDataObject memory;
    buffer.SetInt(7);
    // Serializing into a memory object gives an int item "type" and a data item "value".
    ASSERT_TRUE(buffer.Serialize(memory));
    int type = 0;
    unsigned char* value = nullptr;
    int length = 0;
    EXPECT_TRUE(memory.ReadInt("type", type));
    EXPECT_EQ(2, type);
    ASSERT_TRUE(memory.ReadData("value", value, length));
    std::unique_ptr<unsigned char[]> owned(value);
    ASSERT_EQ(4, length);
    EXPECT_EQ(0, std::memcmp(value, "\x07\x00\x00\x00", 4));
}

TEST(DataBufferTest, EveryKindRoundTripsThroughXmlText)
{
    const CSampleObject object = CSampleObject::Make(4, 2);
    const unsigned char bytes[] = {0, 255, 7};
    // One buffer per kind, plus a null string, which stores no bytes.
    CDataBuffer buffers[8];
    buffers[0].SetBool(true);
    buffers[1].SetInt(-9);
    buffers[2].SetFloat(1.25f);
    buffers[3].SetDouble(-2.5e-300);
    buffers[4].SetString("text");
    buffers[5].SetData(bytes, 3);
    buffers[6].SetObject(object);
    buffers[7].SetString(nullptr);
    for (CDataBuffer& original : buffers)
    {
        CXmlDataObject xml("r", 0);
        ASSERT_TRUE(original.Serialize(xml));
        CDataBuffer copy;
        // copy starts as an int so a successful read must replace the kind.
        copy.SetInt(1);
        EXPECT_TRUE(copy.DeSerialize(xml));
        EXPECT_EQ(Readable(original), Readable(copy));
        // A nested data object lists its items in its map's order, which depends on its history.
        if (Readable(original) != "------o")
        {
            EXPECT_EQ(XmlBodyOf(original), XmlBodyOf(copy));
        }
    }
    // The nested object's items may be listed in another order, so this check compares the read
    // object with the original rather than the text.
    CSampleObject read;
    CDataBuffer copy;
    CXmlDataObject xml("r", 0);
    ASSERT_TRUE(buffers[6].Serialize(xml));
    ASSERT_TRUE(copy.DeSerialize(xml));
    EXPECT_TRUE(copy.GetObject(read));
    EXPECT_TRUE(read == object);
}

TEST(DataBufferTest, BrokenStoredFormsReadFalse)
{
    struct Case
    {
        const char* body;
        bool read;
        const char* readable;
    };
    // Each case gives the expected result of DeSerialize and the kinds readable afterwards. Every
    // buffer starts as int 5, so a "-i-----" result shows the old value survived.
    const Case cases[] = {
        // Without "type" the previous tag stays and the value is still taken.
        {"<value>BwAAAA==</value>", false, "-i-----"},
        {"<type>2</type>", false, "-------"},
        {"<type>2</type><value>BwAA</value>", true, "-------"},
        {"<type>99</type><value>BwAAAA==</value>", true, "-------"},
        {"<type>0</type><value>x</value>", false, "-------"},
        {"<type>0</type>", false, "-------"},
    };
    for (const Case& c : cases)
    {
        CXmlDataObject xml("r", 0);
        const std::string text = std::string("<r>") + c.body + "</r>";
        ASSERT_TRUE(xml.Parse(text.data(), static_cast<int>(text.size())));
        CDataBuffer buffer;
        buffer.SetInt(5);
        EXPECT_EQ(c.read, buffer.DeSerialize(xml)) << c.body;
        EXPECT_EQ(c.readable, Readable(buffer)) << c.body;
    }
}

TEST(DataBufferTest, AnObjectItemThatCouldNotBeReadIsStoredEmpty)
{
    const std::string text = "<r><type>0</type></r>";
    CXmlDataObject xml("r", 0);
    ASSERT_TRUE(xml.Parse(text.data(), static_cast<int>(text.size())));
    CDataBuffer buffer;
    // The object read fails, yet the buffer keeps object kind with an empty stored object, so its
    // form shows an ItemsCount of 0.
    EXPECT_FALSE(buffer.DeSerialize(xml));
    CSampleObject object;
    // GetObject still fails on this empty object.
    EXPECT_FALSE(buffer.GetObject(object));
    EXPECT_EQ("<r><type>0</type><value><ItemsCount>0</ItemsCount></value></r>", XmlBodyOf(buffer));
}

TEST(DataBufferTest, StoredTextsWithoutTerminatorOrWithOddBoolsReadSafely)
{
    // "abc" without its zero byte, and a bool byte of 2.
    const std::string text =
        "<r><s><type>5</type><value>YWJj</value></s><b><type>1</type><value>Ag==</value></b></r>";
    CXmlDataObject xml("r", 0);
    ASSERT_TRUE(xml.Parse(text.data(), static_cast<int>(text.size())));
    CDataBuffer string;
    CDataBuffer boolean;
    ASSERT_TRUE(xml.ReadObject("s", string));
    ASSERT_TRUE(xml.ReadObject("b", boolean));
    char* value = nullptr;
    // GetString returns a terminated copy even though the stored bytes had no zero byte.
    ASSERT_TRUE(string.GetString(value));
    std::unique_ptr<char[]> owned(value);
    EXPECT_STREQ("abc", value);
    EXPECT_TRUE(string.IsEqual("abc"));
    bool flag = false;
    // Any nonzero bool byte reads as true and equals true.
    EXPECT_TRUE(boolean.GetBool(flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(boolean.IsEqual(true));
}

namespace
{

// The registry's size before the first test runs: other tests of this binary register classes of their own
// when they run, so only this count shows what the linked layers register, whatever the order of the tests.
int g_registeredAtStart = -1;

class CRegistryAtStart : public ::testing::Environment
{
public:
    // Runs once before any test, so the count holds only what was registered at startup.
    void SetUp() override
    {
        g_registeredAtStart = Orvik::Runtime::CObjectsFactory::GetInstance().GetRegisteredCount();
    }
};

::testing::Environment* const s_registryAtStart = ::testing::AddGlobalTestEnvironment(new CRegistryAtStart);

} // namespace

TEST(DataBufferTest, IsCreatableByItsClassIdOnly)
{
    // The buffer is the one creatable class of the serialization layer.
    EXPECT_EQ(1, g_registeredAtStart);
    // The class id is a fixed string.
    EXPECT_STREQ("{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", CDataBuffer().GetClassId());
    std::unique_ptr<CDataBuffer> created(
        static_cast<CDataBuffer*>(Orvik::CreateObject(CDataBuffer::s_classId, CDataBuffer::s_classId)));
    ASSERT_NE(nullptr, created);
    EXPECT_EQ("-------", Readable(*created));
    // A known class id with a different second id creates nothing.
    EXPECT_EQ(nullptr, Orvik::CreateObject(CDataBuffer::s_classId, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"));
    // The same id in different letter case is not found, so the lookup is case-sensitive.
    EXPECT_EQ(nullptr, Orvik::CreateObject("{e39ef26d-bed5-40A7-8e3f-f563b4fc5cce}", CDataBuffer::s_classId));
}
