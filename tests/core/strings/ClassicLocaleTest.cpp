/*
 * Under a locale with a decimal comma, checks that CCharString parsing, Format and IntToCharString
 * still use '.' and no digit grouping. CommaLocale switches both the C and the C++ global locale
 * and restores them when it goes out of scope. The test skips when no such locale is installed.
 */
#include "core/strings/CharString.h"
#include "core/strings/IntToCharString.h"
#include "tests/core/strings/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>

using Orvik::Core::CCharString;
using Orvik::Core::IntToCharString;
using Orvik::Testing::CommaLocale;

TEST(ClassicLocaleTest, NumbersStayClassicUnderADecimalCommaLocale)
{
    const CommaLocale locale;
    if (!locale.IsActive())
    {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Make sure the process really switched: the C library now writes a comma.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");

    double value = 0.0;
    EXPECT_EQ(CCharString::ParseDouble("1.5", value), 3);
    EXPECT_EQ(value, 1.5);
    // The comma is not taken as a decimal point, so parsing stops after "1".
    EXPECT_EQ(CCharString::ParseDouble("1,5", value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_TRUE(CCharString("-0.25").ToDouble(value));
    EXPECT_EQ(value, -0.25);
    int integer = 0;
    EXPECT_EQ(CCharString::ParseInt("1234", integer, 10), 4);
    EXPECT_EQ(integer, 1234);

    CCharString text;
    // The ' flag asks for grouping, which the expected text shows is not applied.
    text.Format("%.2f|%'d", 1.5, 1234567);
    EXPECT_STREQ(text.GetText(), "1.50|1234567");

    IntToCharString(-1234567, text);
    EXPECT_STREQ(text.GetText(), "-1234567");
}
