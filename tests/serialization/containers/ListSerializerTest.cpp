/*
 * Checks the list serializers: a list is stored as a count item and one numbered object per
 * element under a prefix, and reading appends to what the target already holds. Round trips cover
 * memory and XML streams, and hand-built memory streams show that a failed read keeps only the
 * elements read before the first failure.
 */
#include "serialization/containers/ContainerSerializer.h"

#include "serialization/named/NamedValue.h"
#include "tests/serialization/RoundTrip.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

using namespace Orvik::Serialization;
using namespace Orvik::Serialization::Testing;

namespace
{

using CIntList = std::list<TSerializableNamedValue<int>>;
using CTextList = std::list<TSerializableNamedValue<char*>>;

// Flattens a list into ordered name and value text pairs, so whole lists compare in one EXPECT_EQ.
template <class List> std::vector<std::pair<std::string, std::string>> Contents(const List& list)
{
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& element : list)
    {
        // A char* value is already text and cannot go through std::to_string, hence the
        // compile-time branch.
        if constexpr (std::is_same_v<List, CTextList>)
            contents.emplace_back(element.GetName(), element.GetValue());
        else
            contents.emplace_back(element.GetName(), std::to_string(element.GetValue()));
    }
    return contents;
}

TEST(ListSerializerTest, NamedValuesRoundTripAndAreAppended)
{
    for (const EStreamKind kind : {EStreamKind::Memory, EStreamKind::Xml})
    {
        SCOPED_TRACE(NameOf(kind));
        const CTextList source = {{"first", "1"}, {"second", "zwei \xC3\xBC"}, {"", ""}};
        // The target's own element stays first in the expectation because reading appends rather
        // than clearing.
        CTextList target = {{"held", "0"}};
        TStdContainerDeSerializer reader(target, "value");
        EXPECT_TRUE(RoundTrip(kind, "list", TStdContainerSerializer(source, "value"), reader));
        auto expected = Contents(source);
        expected.insert(expected.begin(), {"held", "0"});
        EXPECT_EQ(Contents(target), expected);

        const std::list<TSerializableNamedValue<float>> rates = {{"a", 0.25f}, {"b", -3.5f}};
        std::list<TSerializableNamedValue<float>> readRates;
        TStdContainerDeSerializer ratesReader(readRates, "rate");
        EXPECT_TRUE(RoundTrip(kind, "rates", TStdContainerSerializer(rates, "rate"), ratesReader));
        ASSERT_EQ(readRates.size(), 2u);
        EXPECT_EQ(readRates.back().GetValue(), -3.5f);
    }
}

TEST(ListSerializerTest, WritesTheCountAndNumberedItemsUnderThePrefix)
{
    const CIntList source = {{"a", 1}, {"b", 2}, {"c", 3}};
    CMemDataObject stream;
    // Three elements give "paramCount" 3 and items param0 to param2, so the third element, "c", is
    // param2 and no param3 exists.
    EXPECT_TRUE(TStdContainerSerializer(source, "param").Serialize(stream));
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("paramCount", count));
    EXPECT_EQ(count, 3);
    TSerializableNamedValue<int> element;
    EXPECT_TRUE(stream.ReadObject("param2", element));
    EXPECT_STREQ(element.GetName(), "c");
    EXPECT_FALSE(stream.HasItem("param3"));

    CMemDataObject empty;
    // An empty list still writes a count of 0, which reads back as success with nothing added.
    EXPECT_TRUE(TStdContainerSerializer(CIntList(), "param").Serialize(empty));
    EXPECT_TRUE(empty.ReadInt("paramCount", count));
    EXPECT_EQ(count, 0);
    CIntList target;
    EXPECT_TRUE(TStdContainerDeSerializer(target, "param").DeSerialize(empty));
    EXPECT_TRUE(target.empty());
}

TEST(ListSerializerTest, BrokenStoredFormsKeepOnlyWhatCameBeforeTheFirstFailure)
{
    struct Case
    {
        const char* what;
        int count;
        std::vector<int> present;
        std::size_t appended;
    };
    const Case cases[] = {
        {"item 1 of 3 missing", 3, {0, 2}, 1},
        {"item 0 missing", 2, {1}, 0},
        {"no count", -1, {0, 1}, 0},
        {"count above the limit", (1 << 20) + 1, {0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMemDataObject stream;
        if (c.count != -1)
            stream.WriteInt("valueCount", c.count);
        for (int index : c.present)
            stream.WriteObject(("value" + std::to_string(index)).c_str(),
                               TSerializableNamedValue<int>("x", index));
        CIntList target = {{"held", 9}};
        // Worked case: a count of 3 with items 0 and 2 appends item 0 and stops at the missing
        // item 1, so 2 elements result. Without a count, or with one above the limit, nothing is
        // appended although items exist.
        EXPECT_FALSE(TStdContainerDeSerializer(target, "value").DeSerialize(stream));
        EXPECT_EQ(target.size(), 1 + c.appended);
    }
}

} // namespace
