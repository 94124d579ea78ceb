/*
 * Finds the user's preferences folder from $XDG_CONFIG_HOME, else $HOME, else the password
 * database, and returns it as a new array built by Concatenate.
 */
#include "platform/system/UserPreferencesFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{

// Joins two terminated texts into one new array; null when allocation fails.
char* Concatenate(const char* first, const char* second)
{
    const size_t firstLength = std::strlen(first);
    const size_t secondLength = std::strlen(second);
    char* text = new (std::nothrow) char[firstLength + secondLength + 1];
    if (text)
    {
        std::memcpy(text, first, firstLength);
        std::memcpy(text + firstLength, second, secondLength + 1);
    }
    return text;
}

// The home folder from the password database entry of the real user; empty when there is none.
bool CopyHomeFromPasswordDatabase(std::vector<char>& home)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it sets no limit; the floor of 1024 covers that.
    if (size < 1024)
        size = 1024;
    for (; size <= (1L << 20); size *= 2)
    {
        std::vector<char> buffer(static_cast<size_t>(size));
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small: retry with twice the size, up to 1 MiB.
        if (error == ERANGE)
            continue;
        if (error != 0 || !found || !found->pw_dir || !found->pw_dir[0])
            return false;
        // The copy keeps the terminator, so the caller may read data() as a text.
        home.assign(found->pw_dir, found->pw_dir + std::strlen(found->pw_dir) + 1);
        return true;
    }
    return false;
}

} // namespace

extern "C" char* OrvikCopyUserPreferencesFolder(void)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return Concatenate(configHome, "");

    const char* home = std::getenv("HOME");
    std::vector<char> storedHome;
    if (!home || !home[0])
    {
        if (!CopyHomeFromPasswordDatabase(storedHome))
            return nullptr;
        // storedHome must outlive home, which points into it.
        home = storedHome.data();
    }
    const size_t length = std::strlen(home);
    const bool endsWithSlash = length > 0 && home[length - 1] == '/';
    return Concatenate(home, endsWithSlash ? ".config" : "/.config");
}
