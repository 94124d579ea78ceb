/*
 * Tests Base64Encode and Base64Decode, whose returned arrays the tests own and release through
 * unique_ptr. Beyond the standard vectors and all 256 byte values, it fixes the edge rules. Having
 * no input bytes encodes as empty text. Decoding rejects null and lengths not divisible by four,
 * and decodes each four-character group alone. It reads characters outside the alphabet as six one
 * bits, and a "=" that is not padding as zero bits.
 */
#include "serialization/encoding/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik::Serialization;

namespace
{

std::string Encode(const std::string& bytes)
{
    std::unique_ptr<char[]> text(
        Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())));
    return text.get();
}

// Decodes and returns the bytes, or nullopt-like marker via the flag.
bool Decode(const char* text, std::string& bytes)
{
    // -7 is a value neither outcome produces, so the check below sees whether a failed decode
    // wrote the length.
    int length = -7;
    std::unique_ptr<unsigned char[]> data(Base64Decode(text, length));
    if (!data)
    {
        EXPECT_EQ(-7, length) << "a failed decode must leave the length untouched";
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data.get()), static_cast<std::size_t>(length));
    return true;
}

} // namespace

TEST(Base64Test, EncodesStandardVectors)
{
    struct Case
    {
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, Encode(c.bytes)) << "bytes: " << c.bytes;
        std::string decoded;
        ASSERT_TRUE(Decode(c.text, decoded)) << c.text;
        EXPECT_EQ(c.bytes, decoded) << c.text;
    }
}

TEST(Base64Test, EncodesEveryByteValueAndDecodesItBack)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // Dropping 0 to 3 leading bytes gives 256, 255, 254 and 253 bytes, with remainders 1, 0, 2 and
    // 1 modulo 3, so all padding cases appear; 256 bytes give (256 + 2) / 3 * 4 = 344 characters.
    for (std::size_t cut = 0; cut < 4; ++cut)
    {
        const std::string part = bytes.substr(cut);
        const std::string text = Encode(part);
        EXPECT_EQ((part.size() + 2) / 3 * 4, text.size());
        EXPECT_EQ(
            std::string::npos,
            text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
        std::string decoded;
        ASSERT_TRUE(Decode(text.c_str(), decoded));
        EXPECT_EQ(part, decoded);
    }
    // The bytes 0x00 0xFF split into 000000 001111 111100, the indexes of A, P and 8, followed by
    // one "=".
    EXPECT_EQ("AP8=", Encode(std::string("\x00\xff", 2)));
    // These bytes split into the indexes 62, 63, 62 and 63, the two characters beyond letters and
    // digits.
    EXPECT_EQ("+/+/", Encode("\xfb\xff\xbf"));
}

TEST(Base64Test, EncodingAllocatesFourCharactersPerGroupPlusTerminator)
{
    const unsigned char four[] = {1, 2, 3, 4};
    std::unique_ptr<char[]> text(Base64Encode(four, 4));
    EXPECT_EQ(8u, std::strlen(text.get()));
    EXPECT_STREQ("AQIDBA==", text.get());
}

TEST(Base64Test, NoBytesEncodeAsTheEmptyText)
{
    const unsigned char one[] = {1};
    for (auto [bytes, length] :
         {std::pair<const unsigned char*, int>{nullptr, 0}, {nullptr, 5}, {one, 0}, {one, -3}})
    {
        std::unique_ptr<char[]> text(Base64Encode(bytes, length));
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ("", text.get());
    }
}

TEST(Base64Test, DecodingTheEmptyTextGivesAnEmptyArray)
{
    int length = 9;
    std::unique_ptr<unsigned char[]> data(Base64Decode("", length));
    // Empty text is not a failure: the array is non-null and the length is set to 0.
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0, length);
}

TEST(Base64Test, RejectsNullAndLengthsThatAreNotMultiplesOfFour)
{
    std::string bytes;
    for (const char* text : {static_cast<const char*>(nullptr), "Y", "YW", "YWJ", "YWJjY", "YWJjYWJ=="})
        EXPECT_FALSE(Decode(text, bytes)) << (text ? text : "(null)");
}

TEST(Base64Test, DecodesEachGroupByItselfSoPaddingMayCloseAGroupInMidText)
{
    std::string bytes;
    // "YQ==" gives "a" and "YWI=" gives "ab", so padding inside the text ends only its own group.
    ASSERT_TRUE(Decode("YQ==YWI=", bytes));
    EXPECT_EQ("aab", bytes);
    ASSERT_TRUE(Decode("YWI=YWJj", bytes));
    EXPECT_EQ("ababc", bytes);
}

TEST(Base64Test, CharactersOutsideTheAlphabetCountAsSixBitsSet)
{
    struct Case
    {
        const char* text;
        std::string bytes;
    };
    // Worked case: "A" is six zero bits and "!" six one bits, so the byte is 00000011, 0x03.
    // "YW=j" reads as 011000 010110 000000 100011, which gives the bytes 0x61, 0x60 and 0x23.
    const Case cases[] = {
        {"A!==", std::string(1, '\x03')},
        {"A ==", std::string(1, '\x03')},
        {"A\xc3==", std::string(1, '\x03')},
        {"!!!!", std::string("\xff\xff\xff", 3)},
        // "=" where it is not padding contributes zero bits.
        {"=A==", std::string(1, '\x00')},
        {"YW=j", std::string("a`#", 3)},
    };
    for (const Case& c : cases)
    {
        std::string bytes;
        ASSERT_TRUE(Decode(c.text, bytes)) << c.text;
        EXPECT_EQ(c.bytes, bytes) << c.text;
    }
}
