/*
 * Checks CParamValueToText. It prints a number with one printf floating-point conversion,
 * optionally scaled to a magnitude prefix and rounded to a number of significant digits, and puts
 * that text into every {value} of a content template. The tests cover formatting, template
 * expansion with {{ escapes, which formats are accepted, change notification of the setters,
 * cloning, output length and independence from the process locale. Convert builds a fresh
 * converter for each case, so cases share no settings.
 */
#include "datamodel/converters/ParamValueToText.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::ConvertText;

struct Case
{
    const char* format;
    bool valueSuffix;
    int digits;
    const char* content;
    float value;
    const char* expected;
};

// A digit count of -1 is the converter's starting setting, since setting it notifies nothing. A
// count of 0 also leaves 987 unrounded.
std::string Convert(const Case& c)
{
    CParamValueToText converter(c.format, c.valueSuffix, c.content);
    converter.SetSignificantDigits(c.digits);
    return ConvertText(converter, c.value);
}

TEST(ParamValueToTextTest, FormatsRoundsAndPrefixes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Prefixes apply only to positive values. From 1000 upward, each factor of 1000 gives k, M, G,
    // T, while 2^50 stays unscaled. Below 0.001 come m and smaller prefixes: 2.5e-6 is still m and
    // shows 0.0m, and 5e-13 stays plain. Significant-digit rounding happens before the format, so
    // -123.45 at three digits prints as -123.00 and 987 at two as 990. Width and %% in the format
    // survive.
    const Case cases[] = {
        {"%.1f", false, -1, "{value} ms", 2.26f, "2.3 ms"},
        {"%.1f", true, -1, "{value}", 1500.0f, "1.5k"},
        {"%.0f", true, -1, "{value}", 1000.0f, "1k"},
        {"%.1f", true, -1, "{value}", 999.9f, "999.9"},
        {"%.1f", true, -1, "{value}", 0.0005f, "0.5m"},
        {"%.3f", true, -1, "{value}", 0.002f, "0.002"},
        {"%.1f", true, -1, "{value}", 2.5e-6f, "0.0m"},
        {"%.1f", true, -1, "{value}", 5e-7f, "0.5\xB5"},
        {"%.1f", true, -1, "{value}", 5e-10f, "0.5n"},
        {"%.1f", true, -1, "{value}", 5e-13f, "0.0"},
        {"%.0f", true, -1, "{value}", 4e6f, "4M"},
        {"%.0f", true, -1, "{value}", 5e9f, "5G"},
        {"%.0f", true, -1, "{value}", 6e12f, "6T"},
        {"%.0f", true, -1, "{value}", 1125899906842624.0f, "1125899906842624"},
        {"%.1f", true, -1, "{value}", -1500.0f, "-1500.0"},
        {"%.2f", false, 3, "{value}", 0.0f, "0.00"},
        {"%.2f", false, 3, "{value}", -123.45f, "-123.00"},
        {"%g", false, 3, "{value}", 123.45f, "123"},
        {"%g", false, 3, "{value}", 0.012345f, "0.012"},
        {"%g", false, 2, "{value}", 987.0f, "990"},
        {"%g", false, 0, "{value}", 987.0f, "987"},
        {"%.2f", false, 400, "{value}", 1.5f, "1.50"},
        {"%f", true, 3, "{value}", inf, "inf"},
        {"%f", true, 3, "{value}", std::numeric_limits<float>::quiet_NaN(), "nan"},
        {"%5.1f%%", false, -1, "{value}", 12.25f, " 12.2%"},
        {"%+.1e", false, -1, "{value}", 1234.0f, "+1.2e+03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c), c.expected) << c.format << " " << c.value;
}

// Only an exact {value} is replaced, and {{ yields a literal {, so "a{{value}" stays unexpanded. A
// field name runs to the first }, which makes "{a{value}" one unknown field that is left as
// written, like {other}, an unclosed "{value" or stray closing braces.
TEST(ParamValueToTextTest, ExpandsTheTemplate)
{
    const Case cases[] = {
        {"%.0f", false, -1, "{value}{value}", 7.0f, "77"},
        {"%.0f", false, -1, "no number", 7.0f, "no number"},
        {"%.0f", false, -1, "{{x", 7.0f, "{x"},
        {"%.0f", false, -1, "a{{value}", 7.0f, "a{value}"},
        {"%.0f", false, -1, "x {value", 7.0f, "x {value"},
        {"%.0f", false, -1, "{a{value}}c", 7.0f, "{a{value}}c"},
        {"%.0f", false, -1, "{other} = {value}", 7.0f, "{other} = 7"},
        {"%.0f", false, -1, "}{value}}", 7.0f, "}7}"},
        {"%.0f", false, -1, "", 7.0f, ""},
        {"%.0f", false, -1, "{", 7.0f, "{"},
        {"%.0f", false, -1, "{{", 7.0f, "{"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c), c.expected) << c.content;
}

TEST(ParamValueToTextTest, AcceptsOnlyOneFloatingPointConversion)
{
    struct FormatCase
    {
        const char* format;
        bool valid;
    };
    // A format is accepted only with exactly one floating-point conversion, optional flags and at
    // most two-digit width and precision. Length modifiers, *, positional $, %n and non-float
    // conversions are refused. %% is literal but does not count as the conversion, and null, empty
    // or a dangling % fails.
    const FormatCase cases[] = {
        {"%.2f", true},
        {"%g", true},
        {"%-+ #010.3E", true},
        {"%A", true},
        {"%.f dB", true},
        {"100%% %.1f", true},
        {"%s", false},
        {"%d", false},
        {"%n", false},
        {"%.1f%n", false},
        {"%*f", false},
        {"%.*f", false},
        {"%lf", false},
        {"%Lf", false},
        {"%f %f", false},
        {"plain", false},
        {"", false},
        {nullptr, false},
        {"%", false},
        {"%.1f%", false},
        {"%1$f", false},
        {"%%", false},
        // Width and precision have at most two digits each: longer ones cost seconds per conversion.
        {"%99.99f", true},
        {"%-099.0e", true},
        {"%100f", false},
        {"%.100f", false},
        {"%.999999999f", false},
        {"%999999999f", false},
        {"%001.2f", true},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(CParamValueToText::IsValidFormat(c.format), c.valid) << (c.format ? c.format : "null");
}

TEST(ParamValueToTextTest, RefusedFormatKeepsTheCurrentOne)
{
    CParamValueToText converter("%.1f", false, "{value}");
    CEventCounter changed(converter.GetChangedEvent());
    // Refused formats, null included, leave %.1f in place and notify nothing.
    converter.SetFormat("%s%n");
    converter.SetFormat(nullptr);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_STREQ(converter.GetFormat(), "%.1f");
    EXPECT_EQ(ConvertText(converter, 2.0f), "2.0");

    // A refused format at construction falls back to the float default, so the number still shows.
    for (const char* format : {"%s", "%.999999999f", "%999999999f", "", static_cast<const char*>(nullptr)})
    {
        CParamValueToText refused(format, false, "[{value} dB]");
        EXPECT_STREQ(refused.GetFormat(), "%.2f") << (format ? format : "null");
        EXPECT_EQ(ConvertText(refused, 2.0f), "[2.00 dB]") << (format ? format : "null");
    }
}

TEST(ParamValueToTextTest, SettersNotifyOnlyChanges)
{
    CParamValueToText converter("%.1f", false, "{value}");
    CEventCounter changed(converter.GetChangedEvent());
    // Setting values equal to the current ones is silent.
    converter.SetFormat("%.1f");
    converter.SetContent("{value}");
    converter.SetValueSuffix(false);
    converter.SetSignificantDigits(-1);
    EXPECT_EQ(changed.Count(), 0);
    converter.SetFormat("%.3f");
    // Null content is stored as empty, so of these two calls only the first is a change. That
    // gives four events for five calls.
    converter.SetContent(nullptr);
    converter.SetContent("");
    converter.SetValueSuffix(true);
    converter.SetSignificantDigits(2);
    EXPECT_EQ(changed.Count(), 4);
}

TEST(ParamValueToTextTest, CloneCopiesEverySettingButNoListener)
{
    CParamValueToText converter("%.2f", true, "{value}Hz");
    converter.SetSignificantDigits(2);
    CEventCounter changed(converter.GetChangedEvent());
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // The clone keeps format, suffix, digits and content: 1234 rounded to two digits is 1200,
    // printed as 1.20 with k and then Hz.
    EXPECT_EQ(ConvertText(*clone, 1234.0f), "1.20kHz");
    dynamic_cast<CParamValueToText&>(*clone).SetFormat("%.0f");
    // The original's listener does not hear changes made to the clone.
    EXPECT_EQ(changed.Count(), 0);
}

TEST(ParamValueToTextTest, LongNumbersAreCut)
{
    CParamValueToText converter("%.60f", false, "{value}");
    // With %.60f, 1e30 would print 31 integer digits, a point and 60 decimals, but the result is
    // cut to 63 characters.
    EXPECT_EQ(ConvertText(converter, 1e30f).size(), 63u);
}

// Switches the process to a locale with a decimal comma, restoring the previous one.
class DecimalCommaLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setlocale with null only queries. The name is copied because later setlocale calls may
        // overwrite the returned buffer.
        m_previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_ALL, name))
                return;
        // If none of the candidates is installed, the locale is left as it was and the test is
        // skipped.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Restores the locale saved in SetUp, which also runs after a skip.
    void TearDown() override { std::setlocale(LC_ALL, m_previous.c_str()); }

private:
    std::string m_previous;
};

TEST_F(DecimalCommaLocale, NumbersKeepTheDecimalPoint)
{
    CParamValueToText converter("%.2f", true, "{value}s");
    // Under a decimal-comma locale the number still uses a point, suffix included.
    EXPECT_EQ(ConvertText(converter, 1500.0f), "1.50ks");
    EXPECT_EQ(ConvertText(converter, 0.25f), "0.25s");
}

} // namespace
} // namespace Orvik::DataModel::Objects
