#include "serialization/xml/XMLUtf8Text.h"

#include <gtest/gtest.h>

#include <string>

using Orvik::SkinEngine::CXMLUtf16Text;
using Orvik::SkinEngine::CXMLUtf8Text;

namespace
{

// Both directions, on texts short enough for the inline buffer and long enough for the heap.
struct CPair
{
    std::u16string utf16;
    std::string utf8;
};

std::u16string Utf16Of(const CXMLUtf16Text& text)
{
    return text.GetText() != nullptr ? std::u16string(text.GetText()) : u"<null>";
}

TEST(XMLUtf8TextTest, ConvertsEveryEncodedLengthBothWays)
{
    const std::u16string longAscii(300, u'a');
    std::u16string longMixed;
    std::string longMixedUtf8;
    for (int i = 0; i < 100; ++i)
    {
        longMixed += u"\u00FC\u65E5\U0001F3B8";
        longMixedUtf8 += "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x8E\xB8";
    }
    const CPair cases[] = {
        {u"", ""},
        {u"knob", "knob"},
        {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        // Around the sizes where a conversion leaves the inline buffer for the heap: room for three bytes per
        // unit one way, one unit per byte the other.
        {std::u16string(42, u'x'), std::string(42, 'x')},
        {std::u16string(43, u'x'), std::string(43, 'x')},
        {std::u16string(127, u'x'), std::string(127, 'x')},
        {std::u16string(128, u'x'), std::string(128, 'x')},
        {longAscii, std::string(300, 'a')},
        {longMixed, longMixedUtf8},
    };
    for (const CPair& pair : cases)
    {
        const CXMLUtf8Text utf8(pair.utf16.c_str());
        ASSERT_NE(utf8.GetText(), nullptr) << pair.utf8;
        EXPECT_EQ(std::string(utf8.GetText()), pair.utf8);
        EXPECT_EQ(Utf16Of(CXMLUtf16Text(pair.utf8.c_str())), pair.utf16) << pair.utf8;
    }
    EXPECT_STREQ(CXMLUtf8Text(nullptr).GetText(), "");
    EXPECT_EQ(Utf16Of(CXMLUtf16Text(nullptr)), u"");
}

TEST(XMLUtf8TextTest, RefusesBrokenSurrogatePairs)
{
    const std::u16string broken[] = {
        u"a\xD800",        // a high surrogate at the end
        u"\xD800z",        // followed by no low one
        u"\xDC00",         // a low surrogate alone
        u"\xD83C\xD83C",   // two high ones
        std::u16string(200, u'x') + u'\xDFFF', // on the heap
    };
    for (const std::u16string& text : broken)
        EXPECT_EQ(CXMLUtf8Text(text.c_str()).GetText(), nullptr) << text.size();
}

TEST(XMLUtf8TextTest, RefusesBytesThatAreNotUtf8)
{
    const char* const broken[] = {
        "\x80",             // a continuation byte alone
        "a\xC3",            // a truncated sequence
        "\xC0\xAF",         // overlong
        "\xE0\x80\xAF",     // overlong
        "\xF0\x8F\xBF\xBF", // overlong
        "\xED\xA0\x80",     // an encoded surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xF5\x80\x80\x80", // no such lead byte
        "\xFF",
        "\xE6\x97",         // truncated by the terminator
    };
    for (const char* text : broken)
        EXPECT_EQ(CXMLUtf16Text(text).GetText(), nullptr) << static_cast<unsigned>(static_cast<unsigned char>(text[0]));
}

} // namespace
