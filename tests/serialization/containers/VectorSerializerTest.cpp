/*
 * Checks the vector serializers on memory streams: a vector is stored as a count and one numbered
 * item per element. The dynamic reader sizes the vector from the stored count, while the plain
 * reader fills only the size the vector already has. Counts that are missing or too large are
 * refused, and object elements still read when one item is missing.
 */
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/memory/MemDataObject.h"

#include "tests/serialization/SampleObject.h"

#include <gtest/gtest.h>

namespace Orvik::Serialization
{
namespace
{

using Floats = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

// SetSize comes first so that each index written below exists.
Floats MakeFloats(std::initializer_list<float> values)
{
    Floats vector;
    vector.SetSize(static_cast<int>(values.size()), true);
    int i = 0;
    for (float value : values)
        vector[i++] = value;
    return vector;
}

using Testing::CNumber;

TEST(VectorSerializerTest, WritesTheCountAndNumberedItems)
{
    const Floats values = MakeFloats({1.5f, -2.0f, 0.25f});
    CMemDataObject stream;
    EXPECT_TRUE(TVectorSerializer(values, "value").Serialize(stream));
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("valueCount", count));
    EXPECT_EQ(count, 3);
    const float expected[] = {1.5f, -2.0f, 0.25f};
    const char* names[] = {"value0", "value1", "value2"};
    for (int i = 0; i < 3; ++i)
    {
        float value = 0.0f;
        EXPECT_TRUE(stream.ReadFloat(names[i], value));
        EXPECT_EQ(value, expected[i]);
    }
    EXPECT_FALSE(stream.HasItem("value3"));
}

TEST(VectorSerializerTest, DynamicReaderTakesTheStoredCountAndPlainReaderTheVectorSize)
{
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer(MakeFloats({1.0f, 2.0f, 3.0f}), "value").Serialize(stream));

    Floats all;
    EXPECT_TRUE(TDynamicVectorDeSerializer(all, "value").DeSerialize(stream));
    ASSERT_EQ(all.GetSize(), 3);
    EXPECT_EQ(all[2], 3.0f);

    Floats two = MakeFloats({0.0f, 0.0f});
    // The plain reader keeps the size of 2 and reads value0 and value1; the stored third item is
    // ignored and the read succeeds.
    EXPECT_TRUE(TVectorDeSerializer(two, "value").DeSerialize(stream));
    ASSERT_EQ(two.GetSize(), 2);
    EXPECT_EQ(two[1], 2.0f);

    Floats four = MakeFloats({9.0f, 9.0f, 9.0f, 9.0f});
    // Four elements ask for value3, which is absent, so the read fails; elements 0 to 2 are still
    // overwritten while element 3 keeps its 9.
    EXPECT_FALSE(TVectorDeSerializer(four, "value").DeSerialize(stream));
    EXPECT_EQ(four[0], 1.0f);
    EXPECT_EQ(four[3], 9.0f);
}

TEST(VectorSerializerTest, DynamicReaderRefusesAMissingOrUnreasonableCount)
{
    // One above 1 << 20, and the largest int: each must fail and leave the vector's size and
    // contents as they were.
    const int counts[] = {(1 << 20) + 1, 2147483647};
    for (int count : counts)
    {
        CMemDataObject stream;
        stream.WriteInt("valueCount", count);
        Floats vector = MakeFloats({4.0f});
        EXPECT_FALSE(TDynamicVectorDeSerializer(vector, "value").DeSerialize(stream)) << count;
        ASSERT_EQ(vector.GetSize(), 1);
        EXPECT_EQ(vector[0], 4.0f);
    }
    // A negative count reads as no items, like a count of 0.
    CMemDataObject negative;
    negative.WriteInt("valueCount", -1);
    Floats emptied = MakeFloats({4.0f});
    EXPECT_TRUE(TDynamicVectorDeSerializer(emptied, "value").DeSerialize(negative));
    EXPECT_EQ(emptied.GetSize(), 0);

    const CMemDataObject empty;
    Floats vector = MakeFloats({4.0f});
    // A missing count item fails too and leaves the one element in place.
    EXPECT_FALSE(TDynamicVectorDeSerializer(vector, "value").DeSerialize(empty));
    EXPECT_EQ(vector.GetSize(), 1);
}

TEST(VectorSerializerTest, ObjectElementsUseTheirOwnItems)
{
    Core::TDynamicVector<CNumber, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> numbers(2);
    numbers[0].n = 7;
    numbers[1].n = 8;
    CMemDataObject stream;
    EXPECT_TRUE(TVectorSerializer(numbers, "item").Serialize(stream));
    stream.RemoveItem("item1");

    Core::TDynamicVector<CNumber, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> read;
    // Item 1 is missing: the read fails but every element keeps what it read.
    EXPECT_FALSE(TDynamicVectorDeSerializer(read, "item").DeSerialize(stream));
    // The stored count of 2 sizes the vector even though only one item is readable.
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[0].n, 7);
    EXPECT_EQ(read[1].n, -1);
}

} // namespace
} // namespace Orvik::Serialization
