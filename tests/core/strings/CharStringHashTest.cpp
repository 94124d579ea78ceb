/*
 * Checks that CCharStringHash folds the bytes of a CCharString as hash * 5 plus each byte read as
 * a signed char, in 64-bit unsigned arithmetic. It also checks that the hash and equality policies
 * key a std::unordered_map byte for byte, so keys differing only in case stay apart and a
 * default-constructed string matches an empty one.
 */
#include "core/strings/CharStringHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

using Orvik::Core::CCharString;
using Orvik::CoreUtilities::CCharEquals;
using Orvik::CoreUtilities::CCharStringEquals;
using Orvik::CoreUtilities::CCharStringHash;

TEST(CharStringHashTest, HashIsFiveTimesPlusSignedCharacter)
{
    struct Case
    {
        const char* text;
        uint64_t expected;
    };
    // A byte read as signed 0xFF is -1, so 0 * 5 + (-1) wraps to UINT64_MAX. "\x80" and "a" are
    // split so the hex escape cannot take the 'a' as a digit, giving -128 * 5 + 97 modulo 2^64.
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"\xFF", UINT64_MAX},
        {"ab", 5 * 97 + 98},
        {"abc", (5 * 97 + 98) * 5 + 99},
        {"\x80"
         "a",
         static_cast<uint64_t>(-128) * 5 + 97},
    };
    const CCharStringHash hash;
    for (const Case& c : cases)
    {
        EXPECT_EQ(hash(CCharString(c.text)), c.expected) << "'" << c.text << "'";
    }
    EXPECT_EQ(hash(CCharString()), 0u);
}

TEST(CharStringHashTest, PoliciesKeyHashMapsByteForByte)
{
    std::unordered_map<CCharString, int, CCharStringHash, CCharStringEquals> map(100);
    map[CCharString("{Id-a}")] = 1;
    map[CCharString("{ID-A}")] = 2;
    map[CCharString("")] = 3;
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(CCharString("{Id-a}")), 1);
    EXPECT_EQ(map.at(CCharString("{ID-A}")), 2);
    EXPECT_EQ(map.at(CCharString()), 3);

    const CCharEquals equals;
    EXPECT_TRUE(equals("text", "text"));
    EXPECT_FALSE(equals("text", "Text"));
    EXPECT_TRUE(CCharStringEquals()(CCharString(), CCharString("")));
}
