#include "core/strings/CharString.h"
#include "core/strings/IntToCharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

using Orvik::Core::CCharString;
using Orvik::Core::IntToCharString;

namespace
{

// Switches the process to a locale with a decimal comma and digit grouping, restoring the previous one.
class CommaLocale
{
public:
    CommaLocale()
    {
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_previousGlobal = std::locale();
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        {
            if (std::setlocale(LC_ALL, name))
            {
                m_name = name;
                std::locale::global(std::locale(name));
                return;
            }
        }
    }

    ~CommaLocale()
    {
        std::locale::global(m_previousGlobal);
        std::setlocale(LC_ALL, m_previous.c_str());
    }

    bool IsActive() const { return !m_name.empty(); }

private:
    std::string m_previous;
    std::locale m_previousGlobal;
    std::string m_name;
};

} // namespace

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
    EXPECT_EQ(CCharString::ParseDouble("1,5", value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_TRUE(CCharString("-0.25").ToDouble(value));
    EXPECT_EQ(value, -0.25);
    int integer = 0;
    EXPECT_EQ(CCharString::ParseInt("1234", integer, 10), 4);
    EXPECT_EQ(integer, 1234);

    CCharString text;
    text.Format("%.2f|%'d", 1.5, 1234567);
    EXPECT_STREQ(text.GetText(), "1.50|1234567");

    IntToCharString(-1234567, text);
    EXPECT_STREQ(text.GetText(), "-1234567");
}
