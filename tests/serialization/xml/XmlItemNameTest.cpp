/*
 * Checks that EncodeXmlItemName and DecodeXmlItemName round-trip every name. Names the table lists
 * as plain come back byte for byte, and that includes non-ASCII bytes. Any other name gets a "_."
 * prefix, and each byte it cannot keep becomes "_" plus two uppercase hex digits: "a b" gives
 * "_.a_20b" and "_" itself gives "_5F". A name starting with a digit, "-" or "." is not plain, but
 * once prefixed those bytes stay. Decoding restores all 255 non-zero bytes, accepts lowercase hex
 * and refuses broken escapes without touching its output.
 */
#include "serialization/xml/XmlItemName.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::Serialization;

TEST(XmlItemNameTest, KeepsPlainNamesAndEscapesAllOthers)
{
    struct Case
    {
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"ItemsCount", "ItemsCount"},
        {"ItemName0", "ItemName0"},
        {"Item10", "Item10"},
        {"type", "type"},
        {"value", "value"},
        {"version", "version"},
        {"Preset12", "Preset12"},
        {"param0", "param0"},
        {"inputParams", "inputParams"},
        {"GUI", "GUI"},
        {"model", "model"},
        {"_hidden", "_hidden"},
        {"a-b.c:d_e", "a-b.c:d_e"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"0", "_.0"},
        {"", "_."},
        {"list[0].gain", "_.list_5B0_5D.gain"},
        {"a b", "_.a_20b"},
        {"_.x", "_._5F.x"},
        {"-x", "_.-x"},
        {".x", "_..x"},
        {"a_b c", "_.a_5Fb_20c"},
        {"tab\there", "_.tab_09here"},
        {"\x7f", "_._7F"},
        {"x\xc3\xa9 y", "_.x\xc3\xa9_20y"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.stored, EncodeXmlItemName(c.name.c_str())) << c.name;
        // Starting from a non-empty value shows that decoding replaces the output rather than
        // appending to it; the "" case must come back empty.
        std::string decoded = "unchanged";
        EXPECT_TRUE(DecodeXmlItemName(c.stored.c_str(), decoded)) << c.stored;
        EXPECT_EQ(c.name, decoded) << c.stored;
    }
    // A null name encodes like the empty one, as the bare prefix.
    EXPECT_EQ("_.", EncodeXmlItemName(nullptr));
}

TEST(XmlItemNameTest, EscapesAndRestoresEveryByte)
{
    std::string name;
    // Bytes 1 to 255 only, since a zero byte would end the C string passed to the encoder.
    for (int c = 1; c < 256; ++c)
        name += static_cast<char>(c);
    const std::string stored = EncodeXmlItemName(name.c_str());
    std::string decoded;
    ASSERT_TRUE(DecodeXmlItemName(stored.c_str(), decoded));
    EXPECT_EQ(name, decoded);
}

TEST(XmlItemNameTest, RefusesEscapesWithoutTwoHexDigits)
{
    // Each of these has an "_" with fewer than two hex digits after it; "_._" also fails, so the
    // prefix alone does not make an escape.
    for (const char* stored : {"_.a_", "_.a_4", "_.a_G1", "_.a_4G", "_._"})
    {
        std::string decoded = "unchanged";
        EXPECT_FALSE(DecodeXmlItemName(stored, decoded)) << stored;
        EXPECT_EQ("unchanged", decoded);
    }
    std::string decoded;
    // Lowercase hex is accepted on decode: 0x4a is 'J'.
    EXPECT_TRUE(DecodeXmlItemName("_.a_4a", decoded));
    EXPECT_EQ("aJ", decoded);
    EXPECT_FALSE(DecodeXmlItemName(nullptr, decoded));
}
