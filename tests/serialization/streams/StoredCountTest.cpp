#include "serialization/streams/StoredCount.h"
#include "core/attributes/NamedAttributes.h"
#include "core/containers/DynamicVector.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/named/NamedAttributesSerializer.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/serialization/CountedReads.h"

#include "tests/serialization/SampleObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Orvik::Serialization
{
namespace
{

using Floats = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

using Testing::CNumber;

// Every reader of a stored count, reading from the root of a document whose count item is named countName.
struct Reader
{
    const char* name;
    const char* countName;
    std::function<bool(const IReadDataStream&)> read;
};

const Reader kReaders[] = {
    {"memory object", "ItemsCount",
     [](const IReadDataStream& stream)
     {
         CMemDataObject object;
         return object.DeSerialize(stream);
     }},
    {"named attributes", "count",
     [](const IReadDataStream& stream)
     {
         Containers::CNamedAttributes attributes;
         return CNamedAttributesDeSerializer(attributes).DeSerialize(stream);
     }},
    {"list", "valueCount",
     [](const IReadDataStream& stream)
     {
         std::list<CNumber> numbers;
         return TStdContainerDeSerializer(numbers, "value").DeSerialize(stream);
     }},
    {"dynamic vector", "valueCount",
     [](const IReadDataStream& stream)
     {
         Floats floats;
         const bool read = TDynamicVectorDeSerializer(floats, "value").DeSerialize(stream);
         // Storage grows with what the stream holds, not with what it claims.
         EXPECT_LE(floats.GetSize(), stream.CountItems());
         return read;
     }},
};

std::string Repeat(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// Parses the text and lets the reader read the root; the reads the reader asked for, at every level, which
// must stay in proportion to the elements the text holds.
int ReadsToRead(const Reader& reader, const std::string& text, bool& read)
{
    CXmlDataObject document("r", 0);
    EXPECT_TRUE(document.Parse(text.data(), static_cast<int>(text.size())));
    const Testing::CCountedReads counted(document);
    read = reader.read(counted);
    return counted.Count();
}

// A reader tries a few reads per element it could find, and a few more to learn that the rest is missing.
int FewReadsPer(const std::string& text)
{
    return 4 * Testing::CountElements(text) + 4;
}

TEST(StoredCountTest, HugeClaimedCountsCostOnlyWhatTheInputHolds)
{
    for (const Reader& reader : kReaders)
    {
        const std::string count = std::string("<") + reader.countName + ">1048576</" + reader.countName + ">";
        const std::string claims[] = {
            "<r>" + count + "</r>",
            "<r>" + count + Repeat("<e/>", 3000) + "</r>",
        };
        for (const std::string& text : claims)
        {
            bool read = true;
            EXPECT_LE(ReadsToRead(reader, text, read), FewReadsPer(text))
                << reader.name << " " << text.size();
            EXPECT_FALSE(read) << reader.name;
        }
    }
}

TEST(StoredCountTest, NestedClaimsCostOnlyWhatTheInputHolds)
{
    // Fifty memory objects nested one in another, each claiming 2^20 items.
    std::string text =
        "<r><ItemsCount>1048576</ItemsCount><ItemName0>a</ItemName0><Item0><type>0</type><value>";
    std::string close;
    for (int i = 0; i < 50; ++i)
    {
        text += "<ItemsCount>1048576</ItemsCount><ItemName0>a</ItemName0><Item0><type>0</type><value>";
        close += "</value></Item0>";
    }
    text += close + "</value></Item0></r>";
    bool read = true;
    EXPECT_LE(ReadsToRead(kReaders[0], text, read), FewReadsPer(text));
    EXPECT_FALSE(read);
}

TEST(StoredCountTest, ManyItemsWriteAndReadBackInLinearTime)
{
    // 2^15 numbered floats, as a long history saves them, through XML text and back, as elements (mode 0) and
    // as typed elements (mode 1): each side looks at every element once to find the items. Attributes
    // (mode 2) are left out: the XML library scans an element's attributes on every attribute it sets or
    // parses.
    Floats values;
    values.SetSize(1 << 15, true);
    for (int i = 0; i < values.GetSize(); ++i)
        values[i] = static_cast<float>(i) * 0.5f;
    for (int mode = 0; mode < 2; ++mode)
    {
        CXmlDataObject written("r", mode);
        ASSERT_TRUE(TVectorSerializer(values, "value").Serialize(written));
        char* text = nullptr;
        ASSERT_TRUE(written.GetText(text));
        const std::unique_ptr<char[]> owned(text);
        CXmlDataObject read("r", mode);
        ASSERT_TRUE(read.Parse(text, static_cast<int>(std::strlen(text))));
        Floats back;
        ASSERT_TRUE(TDynamicVectorDeSerializer(back, "value").DeSerialize(read));
        EXPECT_LE(written.GetChildrenVisited(), values.GetSize() + 1) << mode;
        EXPECT_LE(read.GetChildrenVisited(), values.GetSize() + 1) << mode;
        ASSERT_EQ(back.GetSize(), values.GetSize());
        EXPECT_EQ(back[values.GetSize() - 1], values[values.GetSize() - 1]);
    }
}

TEST(StoredCountTest, EveryReaderTakesANegativeCountAsNoItemsAndRefusesOneAboveTheCap)
{
    const std::string stored[] = {"-1", "-2147483648", "1048577", "2147483647"};
    for (const Reader& reader : kReaders)
    {
        for (const std::string& count : stored)
        {
            const std::string text = std::string("<r><") + reader.countName + ">" + count + "</" +
                                     reader.countName +
                                     "><value0><n>1</n></value0><ItemName0>a</ItemName0></r>";
            bool read = false;
            EXPECT_LE(ReadsToRead(reader, text, read), FewReadsPer(text)) << reader.name << " " << count;
            EXPECT_EQ(read, count[0] == '-') << reader.name << " " << count;
        }
    }
}

TEST(StoredCountTest, ReadersTryNoMoreItemsThanTheStreamHolds)
{
    CMemDataObject memory;
    memory.WriteInt("a", 1);
    memory.WriteInt("b", 2);
    CXmlDataObject xml("r", 2);
    xml.WriteInt("a", 1);
    CMemDataObject nested;
    xml.WriteObject("b", nested);
    struct Case
    {
        int stored;
        bool accepted;
        int toRead;
    };
    const Case cases[] = {{-5, true, 0},
                          {0, true, 0},
                          {1, true, 1},
                          {7, true, 2},
                          {kMaxStoredCount, true, 2},
                          {kMaxStoredCount + 1, false, -1}};
    const IReadDataStream* streams[] = {&memory, &xml};
    for (const IReadDataStream* stream : streams)
    {
        EXPECT_EQ(stream->CountItems(), 2);
        for (const Case& c : cases)
        {
            int toRead = -1;
            EXPECT_EQ(ItemsToRead(*stream, c.stored, toRead), c.accepted) << c.stored;
            EXPECT_EQ(toRead, c.toRead) << c.stored;
        }
    }
}

} // namespace
} // namespace Orvik::Serialization
