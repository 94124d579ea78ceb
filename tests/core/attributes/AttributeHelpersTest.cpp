/*
 * Checks, case by case, the helpers that read the attribute "v" from a CNamedAttributes set as an
 * int, float, color, path or equality answer, and the two that replace delimited references using
 * a dictionary set. Each table feeds its text through WithValue, so absent, unparseable and edge
 * text all take the same call.
 */
#include "core/attributes/AttributeHelpers.h"
#include "tests/core/strings/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

using Orvik::Containers::CNamedAttributes;
using Orvik::Containers::GetColorAttribute;
using Orvik::Containers::GetFloatAttribute;
using Orvik::Containers::GetIntAttribute;
using Orvik::Containers::GetPathAttribute;
using Orvik::Containers::IsAttributeEqual;
using Orvik::Containers::ReplaceReferences;
using Orvik::Containers::ReplaceReferencesInValues;
using Orvik::Core::CCharString;
using Orvik::Testing::CommaLocale;

namespace
{

struct SColor
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// Sets "v" only for non-null text, so a null case stands for an absent attribute and not an empty
// one.
CNamedAttributes WithValue(const char* value)
{
    CNamedAttributes attributes;
    if (value)
    {
        attributes.SetValue("v", value);
    }
    return CNamedAttributes(attributes);
}

} // namespace

TEST(AttributeHelpersTest, IntegerAttributes)
{
    struct Case
    {
        const char* value;
        int expected;
    };
    // Absent, non-numeric and empty text give the default 42. Reading stops at the first non-digit
    // ("12px" gives 12, "0x10" gives 0), and out-of-range text clamps to INT_MAX or INT_MIN.
    const Case cases[] = {
        {nullptr, 42},
        {"abc", 42},
        {"", 42},
        {" -7", -7},
        {"12px", 12},
        {"+5", 5},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetIntAttribute(WithValue(c.value), "v", 42), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

TEST(AttributeHelpersTest, FloatAttributes)
{
    struct Case
    {
        const char* value;
        float expected;
    };
    // An exponent is read and trailing text ignored: " -2.25e1x" is -2.25 times 10, so -22.5. A
    // comma ends the number, so "1,5" reads as 1.
    const Case cases[] = {
        {nullptr, 0.5f},       {"abc", 0.5f}, {"", 0.5f},    {"1.5", 1.5f},
        {" -2.25e1x", -22.5f}, {"3", 3.0f},   {"1,5", 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetFloatAttribute(WithValue(c.value), "v", 0.5f), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

TEST(AttributeHelpersTest, NumbersIgnoreTheProcessLocale)
{
    // The expectations below match the plain cases, so the helpers must parse the same way under a
    // decimal-comma locale.
    const CommaLocale locale;
    if (!locale.IsActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(GetFloatAttribute(WithValue("1.5"), "v", 0.0f), 1.5f);
    EXPECT_EQ(GetFloatAttribute(WithValue("1,5"), "v", 0.0f), 1.0f);
    EXPECT_EQ(GetIntAttribute(WithValue("1.234"), "v", 0), 1);
}

TEST(AttributeHelpersTest, ColorAttributes)
{
    struct Case
    {
        const char* value;
        SColor expected;
    };
    const SColor fallback{1, 2, 3};
    // Hex digits after '#' form one number whose low three bytes are red, green and blue. "#8000"
    // is 0x008000, giving 0, 128, 0. "#1FF8000" loses its top digit, giving 255, 128, 0.
    // "#102030zz" stops at the first non-hex character.
    const Case cases[] = {
        {nullptr, fallback},
        {"red", fallback},
        {"#FF8000", {255, 128, 0}},
        {"#ff8000", {255, 128, 0}},
        {"#8000", {0, 128, 0}},
        {"x#10", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"#zz", {0, 0, 0}},
        {"#102030zz", {16, 32, 48}},
        {"#1FF8000", {255, 128, 0}},
    };
    for (const Case& c : cases)
    {
        const SColor color = GetColorAttribute(WithValue(c.value), "v", fallback);
        const std::string label = c.value ? c.value : "(absent)";
        EXPECT_EQ(color.r, c.expected.r) << label;
        EXPECT_EQ(color.g, c.expected.g) << label;
        EXPECT_EQ(color.b, c.expected.b) << label;
    }
}

TEST(AttributeHelpersTest, PathAttributes)
{
    struct Case
    {
        const char* base;
        const char* value;
        const char* expected;
    };
    // The value joins the base with one slash: doubled slashes collapse, backslashes become
    // slashes, and a leading slash on the value does not restart at the root.
    const Case cases[] = {
        {"/a/b", "c//d", "/a/b/c/d"},
        {"/a/b/", "c\\d", "/a/b/c/d"},
        {"/a/b", "/c", "/a/b/c"},
        {"", "rel/x.png", "rel/x.png"},
        {nullptr, "", ""},
        {"base", "", "base/"},
    };
    for (const Case& c : cases)
    {
        // The caller owns the returned text and frees it with delete[]; an absent attribute
        // returns null.
        const std::unique_ptr<char[]> path(GetPathAttribute(WithValue(c.value), "v", c.base));
        ASSERT_NE(path, nullptr) << c.value;
        EXPECT_STREQ(path.get(), c.expected);
    }
    EXPECT_EQ(GetPathAttribute(WithValue(nullptr), "v", "/a"), nullptr);
}

TEST(AttributeHelpersTest, AttributeEquality)
{
    EXPECT_TRUE(IsAttributeEqual(WithValue("center"), "v", "center"));
    // Matching is case-sensitive. An absent value matches nothing; an empty value matches both ""
    // and null.
    EXPECT_FALSE(IsAttributeEqual(WithValue("center"), "v", "Center"));
    EXPECT_FALSE(IsAttributeEqual(WithValue(nullptr), "v", ""));
    EXPECT_TRUE(IsAttributeEqual(WithValue(""), "v", ""));
    EXPECT_TRUE(IsAttributeEqual(WithValue(""), "v", nullptr));
}

TEST(AttributeHelpersTest, ReplaceReferences)
{
    CNamedAttributes dictionary;
    dictionary.SetValue("a", "1");
    dictionary.SetValue("b", "2");
    dictionary.SetValue("ref", "$b$");
    dictionary.SetValue("none", "");

    struct Case
    {
        const char* text;
        const char* expected;
        bool changed;
    };
    // Unknown names stay as written, and scanning resumes at their closing delimiter. In "$q$a$",
    // the last '$' of "$q$" opens "$a$", giving "$q1". Replacement text is not rescanned, so
    // "$ref$" yields "$b$".
    const Case cases[] = {
        {"$a$", "1", true},       {"x$a$y$b$z", "x1y2z", true}, {"$a$$b$", "12", true},
        {"$a$-$b$", "1-2", true}, {"$q$", "$q$", false},        {"$a$ $q$", "1 $q$", true},
        {"$q$a$", "$q1", true},   {"$a", "$a", false},          {"plain", "plain", false},
        {"", "", false},          {"$$", "$$", false},          {"$a$$", "1$", true},
        {"[$none$]", "[]", true}, {"$ref$", "$b$", true},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.text);
        EXPECT_EQ(ReplaceReferences(dictionary, text, '$'), c.changed) << c.text;
        EXPECT_STREQ(text.GetText(), c.expected) << c.text;
    }

    CCharString other("%a%$b$");
    EXPECT_TRUE(ReplaceReferences(dictionary, other, '%'));
    EXPECT_STREQ(other.GetText(), "1$b$");
}

TEST(AttributeHelpersTest, ReplaceReferencesInValuesStoresOnlyChangedValues)
{
    CNamedAttributes dictionary;
    dictionary.SetValue("w", "100");
    dictionary.SetValue("dir", "skins");

    CNamedAttributes target;
    target.SetValue("width", "$w$");
    target.SetValue("image", "$dir$/knob.png");
    target.SetValue("plain", "text");
    target.SetValue("unknown", "$q$");
    EXPECT_TRUE(ReplaceReferencesInValues(dictionary, target, '$'));
    EXPECT_STREQ(target.GetValue("width"), "100");
    EXPECT_STREQ(target.GetValue("image"), "skins/knob.png");
    EXPECT_STREQ(target.GetValue("plain"), "text");
    EXPECT_STREQ(target.GetValue("unknown"), "$q$");

    // Unknown references stay as written, so this second pass finds nothing to replace and reports
    // no change.
    EXPECT_FALSE(ReplaceReferencesInValues(dictionary, target, '$'));

    // A set can be its own dictionary.
    CNamedAttributes self;
    self.SetValue("a", "1");
    self.SetValue("b", "<$a$>");
    EXPECT_TRUE(ReplaceReferencesInValues(self, self, '$'));
    EXPECT_STREQ(self.GetValue("a"), "1");
    EXPECT_STREQ(self.GetValue("b"), "<1>");
}
