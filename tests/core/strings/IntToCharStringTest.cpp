/*
 * Checks that IntToCharString writes an int as plain decimal text into a CCharString, replacing
 * what it held. The buffer is kept unless the optional third argument allows shrinking.
 */
#include "core/strings/IntToCharString.h"

#include <gtest/gtest.h>

#include <climits>

using Orvik::Core::CCharString;
using Orvik::Core::IntToCharString;

TEST(IntToCharStringTest, WritesPlainDecimalText)
{
    struct Case
    {
        int value;
        const char* expected;
    };
    // INT_MIN has no positive counterpart in int, so its digits cannot come from negating the
    // value first.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-12, "-12"},
        {1000000, "1000000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases)
    {
        CCharString text("previous text");
        IntToCharString(c.value, text);
        EXPECT_STREQ(text.GetText(), c.expected);
    }
}

TEST(IntToCharStringTest, ShrinksTheStorageOnlyWhenAllowed)
{
    CCharString kept;
    kept.Reserve(50, true);
    IntToCharString(12, kept);
    EXPECT_STREQ(kept.GetText(), "12");
    // Reserve(50) gave 52, and writing "12" without the shrink flag keeps it.
    EXPECT_EQ(kept.GetCapacity(), 52);

    CCharString shrunk;
    shrunk.Reserve(50, true);
    IntToCharString(12, shrunk, true);
    EXPECT_STREQ(shrunk.GetText(), "12");
    // With shrinking allowed, "12" needs 3 bytes, rounded up to 4.
    EXPECT_EQ(shrunk.GetCapacity(), 4);
}
