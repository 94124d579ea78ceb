/*
 * Checks where OrvikCopyUserPreferencesFolder points. An absolute, non-empty XDG_CONFIG_HOME is
 * used as given; otherwise the result is .config under HOME. When HOME is unset or empty, .config
 * goes under the home from the password database.
 */
#include "platform/system/UserPreferencesFolder.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{

using Orvik::Testing::CScopedVariable;

std::string Folder()
{
    // The caller owns the returned text, and unique_ptr<char[]> frees it with delete[]. A null
    // result turns into "(null)", so a failure still reads as a string comparison.
    std::unique_ptr<char[]> folder(OrvikCopyUserPreferencesFolder());
    return folder ? std::string(folder.get()) : std::string("(null)");
}

std::string PasswordHome()
{
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(UserPreferencesFolderTest, ConfigHomeWinsOnlyWhenSetNonEmptyAndAbsolute)
{
    struct Case
    {
        const char* configHome;
        const char* home;
        std::string expected;
    };
    // A trailing slash on XDG_CONFIG_HOME is kept as given, while a trailing slash on HOME is not
    // doubled before .config; a null configHome stands for the variable being unset.
    const Case cases[] = {
        {"/tmp/config", "/home/someone", "/tmp/config"},
        {"/tmp/config/", "/home/someone", "/tmp/config/"},
        {"", "/home/someone", "/home/someone/.config"},
        {"relative/config", "/home/someone", "/home/someone/.config"},
        {nullptr, "/home/someone", "/home/someone/.config"},
        {nullptr, "/home/someone/", "/home/someone/.config"},
    };
    for (const Case& c : cases)
    {
        CScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        CScopedVariable home("HOME", c.home);
        EXPECT_EQ(Folder(), c.expected) << (c.configHome ? c.configHome : "(unset)") << " " << c.home;
    }
}

TEST(UserPreferencesFolderTest, WithoutHomeVariableTheHomeComesFromThePasswordDatabase)
{
    const std::string home = PasswordHome();
    if (home.empty())
        GTEST_SKIP() << "the current user has no password database entry";
    CScopedVariable configHome("XDG_CONFIG_HOME", nullptr);
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        CScopedVariable homeVariable("HOME", value);
        // This follows the same slash rule: /root gives /root/.config, and /root/ gives
        // /root/.config too.
        const std::string expected = home.back() == '/' ? home + ".config" : home + "/.config";
        EXPECT_EQ(Folder(), expected);
    }
}

} // namespace
