/*
 * Tests the serializer pair for a named-attribute container. The writer stores an int "count" and
 * one nested name/value object per attribute, under keys "0", "1", and so on. The reader empties
 * the target before it reads anything. Make builds a container from a CAttributeMap, and
 * ContentsOf turns one back into a map, so every check compares whole maps.
 */
#include "serialization/named/NamedAttributesSerializer.h"

#include "serialization/named/NamedValue.h"
#include "tests/serialization/AttributeContents.h"
#include "tests/serialization/RoundTrip.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::Serialization;
using namespace Orvik::Serialization::Testing;
using Orvik::Containers::CNamedAttributes;

namespace
{

// Sets each map entry in turn. The map's names are unique, so no entry overwrites another.
CNamedAttributes Make(const CAttributeMap& contents)
{
    CNamedAttributes attributes;
    for (const auto& [name, value] : contents)
        attributes.SetValue(name.c_str(), value.c_str());
    return attributes;
}

// Includes a value with escaped multi-byte text and an empty value, so the round trips cover both.
const CAttributeMap kThree = {{"colour", "#ff8000"}, {"label", "R\xC3\xA9glage"}, {"empty", ""}};

TEST(NamedAttributesSerializerTest, WritesTheCountAndOneNumberedPairPerAttribute)
{
    const CNamedAttributes attributes = Make(kThree);
    CMemDataObject stream;
    EXPECT_TRUE(CNamedAttributesSerializer(attributes).Serialize(stream));
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("count", count));
    EXPECT_EQ(count, 3);
    CAttributeMap stored;
    // Collecting the pairs into a map and comparing the whole map keeps the test from depending on
    // which attribute got which index.
    for (const char* index : {"0", "1", "2"})
    {
        TSerializableNamedValue<char*> pair;
        ASSERT_TRUE(stream.ReadObject(index, pair)) << index;
        stored[pair.GetName()] = pair.GetValue();
    }
    EXPECT_EQ(stored, kThree);
    // Three attributes use the keys "0" to "2" only; no item is written past the last index.
    EXPECT_FALSE(stream.HasItem("3"));
}

TEST(NamedAttributesSerializerTest, ReadingReplacesWhatTheContainerHeld)
{
    for (const EStreamKind kind : {EStreamKind::Memory, EStreamKind::Xml})
    {
        SCOPED_TRACE(NameOf(kind));
        CNamedAttributes source = Make(kThree);
        // The target holds a name the source lacks and a name the source changes. Both must end up
        // as in the source, which shows the reader replaces the contents rather than merging into
        // them.
        CNamedAttributes target = Make({{"stale", "1"}, {"colour", "old"}});
        CNamedAttributesDeSerializer reader(target);
        EXPECT_TRUE(RoundTrip(kind, "attributes", CNamedAttributesSerializer(source), reader));
        EXPECT_EQ(ContentsOf(target), kThree);

        CNamedAttributes none;
        // The same reader is used a second time with an empty source. The target must come out
        // empty, so clearing happens on every read, not just the first.
        EXPECT_TRUE(RoundTrip(kind, "attributes", CNamedAttributesSerializer(none), reader));
        EXPECT_EQ(ContentsOf(target), CAttributeMap{});
    }
}

TEST(NamedAttributesSerializerTest, AStreamWithoutCountReadsAsAnEmptyContainer)
{
    CNamedAttributes target = Make({{"stale", "1"}});
    CMemDataObject stream;
    // The stream has no "count" item at all, yet the read succeeds and the stale entry is still
    // removed.
    EXPECT_TRUE(CNamedAttributesDeSerializer(target).DeSerialize(stream));
    EXPECT_EQ(ContentsOf(target), CAttributeMap{});
}

TEST(NamedAttributesSerializerTest, ABrokenAttributeIsStoredAsFarAsItReadsAndFails)
{
    CMemDataObject stream;
    // The count claims three items, but only two are stored. Item "1" has a name and no value.
    stream.WriteInt("count", 3);
    stream.WriteObject("0", TSerializableNamedValue<char*>("a", "1"));
    stream.WriteObject("1", CWriteFunction([](IWriteDataStream& s) { s.WriteString("name", "b"); }));
    CNamedAttributes target;
    EXPECT_FALSE(CNamedAttributesDeSerializer(target).DeSerialize(stream));
    // The read returns false but keeps what it got: "a" from item 0, "b" with an empty value from
    // the broken item, and an entry whose name and value are both empty.
    EXPECT_EQ(ContentsOf(target), (CAttributeMap{{"a", "1"}, {"b", ""}, {"", ""}}));
}

TEST(NamedAttributesSerializerTest, CountsOutsideTheStoredRangeReadNothing)
{
    struct Case
    {
        int count;
        bool result;
    };
    // Zero and negative counts read as no items and succeed. 2^20+1 and the int maximum are
    // refused with false. In every case item "0" is ignored and the stale entry is gone.
    for (const Case& c : {Case{0, true}, Case{-5, true}, Case{(1 << 20) + 1, false}, Case{2147483647, false}})
    {
        SCOPED_TRACE(c.count);
        CMemDataObject stream;
        stream.WriteInt("count", c.count);
        stream.WriteObject("0", TSerializableNamedValue<char*>("a", "1"));
        CNamedAttributes target = Make({{"stale", "1"}});
        EXPECT_EQ(CNamedAttributesDeSerializer(target).DeSerialize(stream), c.result);
        EXPECT_EQ(ContentsOf(target), CAttributeMap{});
    }
}

TEST(NamedAttributesSerializerTest, ANamedPointerStoresAttributesUnderAName)
{
    for (const EStreamKind kind : {EStreamKind::Memory, EStreamKind::Xml})
    {
        SCOPED_TRACE(NameOf(kind));
        CNamedAttributes source = Make(kThree);
        CSerializableNamedAttributes sourceForm(source);
        CNamedAttributes target;
        CSerializableNamedAttributes targetForm(target);
        // The reader starts with an empty name, which the round trip must replace with "skin"
        // while it fills target through targetForm.
        TSerializableNamedPointer<CSerializableNamedAttributes> reader("", &targetForm);
        EXPECT_TRUE(RoundTrip(kind, "variables",
                              TSerializableNamedPointer<CSerializableNamedAttributes>("skin", &sourceForm),
                              reader));
        EXPECT_STREQ(reader.GetName(), "skin");
        EXPECT_EQ(ContentsOf(target), kThree);
    }
}

} // namespace
