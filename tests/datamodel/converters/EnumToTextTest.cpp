/*
 * Checks CEnumToText, which maps a number to one name in a semicolon-separated list whose first
 * name belongs to a given first value. The number is rounded by adding 0.5 and truncating toward
 * zero, then offset from the first value. Values outside the list, infinities and NaN give "Out Of
 * Bounds". SetList replaces both the list and the first value, and a clone is unaffected by later
 * changes to the original.
 */
#include "datamodel/converters/EnumToText.h"
#include "tests/datamodel/support/ConvertText.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::ConvertText;

TEST(EnumToTextTest, RoundsHalfUpTowardZeroIntoTheNames)
{
    const CEnumToText converter("Sine;Triangle", 0);
    struct Case
    {
        float value;
        const char* expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Truncation goes toward zero. So -1.0 becomes -0.5, then 0, and still reads as Sine, while
    // -1.5 becomes exactly -1 and falls before the list. Values beyond the int range, such as 3e9,
    // are out of bounds.
    const Case cases[] = {
        {-1.0f, "Sine"},          {0.0f, "Sine"},
        {0.4f, "Sine"},           {0.5f, "Triangle"},
        {1.49f, "Triangle"},      {1.5f, "Out Of Bounds"},
        {-1.5f, "Out Of Bounds"}, {inf, "Out Of Bounds"},
        {-inf, "Out Of Bounds"},  {3e9f, "Out Of Bounds"},
        {-3e9f, "Out Of Bounds"}, {std::numeric_limits<float>::quiet_NaN(), "Out Of Bounds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertText(converter, c.value), c.expected) << c.value;
}

TEST(EnumToTextTest, SplitsAtEverySeparator)
{
    // Every ';' starts a new name, so empty names count, including the one after the trailing
    // separator. That gives four names, numbered 1 to 4.
    CEnumToText converter("a;;c;", 1);
    EXPECT_EQ(converter.GetCount(), 4);
    EXPECT_EQ(ConvertText(converter, 1), "a");
    EXPECT_EQ(ConvertText(converter, 2), "");
    EXPECT_EQ(ConvertText(converter, 3), "c");
    EXPECT_EQ(ConvertText(converter, 4), "");
    EXPECT_EQ(ConvertText(converter, 0), "Out Of Bounds");

    // Empty and null lists both hold no names, so every value is out of bounds.
    converter.SetList("", 0);
    EXPECT_EQ(converter.GetCount(), 0);
    EXPECT_EQ(ConvertText(converter, 0), "Out Of Bounds");
    converter.SetList(nullptr, 0);
    EXPECT_EQ(converter.GetCount(), 0);
}

TEST(EnumToTextTest, FirstValueNearTheIntLimits)
{
    const CEnumToText low("min;next", std::numeric_limits<int>::min());
    // -2147483647.5 truncates toward zero, to the second name.
    EXPECT_EQ(ConvertText(low, -2147483648.0f), "next");
    // 0 is far past the two names that start at the int minimum.
    EXPECT_EQ(ConvertText(low, 0.0f), "Out Of Bounds");
    const CEnumToText high("top", std::numeric_limits<int>::max());
    // As a float, 2147483647 is 2^31, which is beyond the int range. The only name, at int max, is
    // therefore unreachable.
    EXPECT_EQ(ConvertText(high, 2147483647.0f), "Out Of Bounds");
    EXPECT_EQ(ConvertText(high, -5.0f), "Out Of Bounds");
}

TEST(EnumToTextTest, CloneIsIndependent)
{
    CEnumToText converter("off;on", 0);
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // Changing the original after cloning leaves the clone's "off;on" from 0 intact.
    converter.SetList("x", 5);
    EXPECT_EQ(ConvertText(*clone, 1.0f), "on");
    EXPECT_EQ(ConvertText(converter, 5.0f), "x");
}

} // namespace
} // namespace Orvik::DataModel::Objects
