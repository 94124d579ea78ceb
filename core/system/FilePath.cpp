/*
 * Every operation edits the single string m_path in place or copies part of it into a new array
 * through CopyOfRange. MakeRelative and MakeAbsolute normalise first, so a base folder matches the
 * path in any spelling of its separators. The two static helpers only query or change the file
 * system by path.
 */
#include "core/system/FilePath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Orvik::Core::CCharString;

namespace Orvik::System
{

namespace
{

// Copies count bytes and adds a terminator, so the text need not end at count.
char* CopyOfRange(const char* text, int count)
{
    char* copy = new char[count + 1];
    std::memcpy(copy, text, static_cast<size_t>(count));
    copy[count] = 0;
    return copy;
}

} // namespace

CFilePath::CFilePath(const char* text) : m_path(text) {}

char* CFilePath::Detach()
{
    // An emptied string may keep a stale buffer, so an empty path is always handed out as a fresh "".
    if (m_path.GetLength() == 0)
    {
        m_path.Empty(true);
        return CopyOfRange("", 0);
    }
    return m_path.Detach();
}

void CFilePath::Attach(char* text)
{
    m_path.Attach(text);
}

void CFilePath::Append(const char* component)
{
    const int length = m_path.GetLength();
    if (length > 0 && m_path.GetText()[length - 1] != '/')
    {
        m_path.Append("/", false);
    }
    m_path.Append(component, false);
}

void CFilePath::InsertBeforeExtension(const char* text)
{
    // A start of -1 searches from the end, which finds the last ".".
    const int dot = m_path.ReverseFindChar('.', -1);
    if (dot >= 0)
    {
        m_path.Insert(text, dot);
    }
}

// Example: "a\\\\b//c/" becomes "a/b/c/"; only separators that follow a separator are dropped.
void CFilePath::Normalize()
{
    const int length = m_path.GetLength();
    if (length == 0)
    {
        return;
    }
    // Normalising only ever shortens the path: it is written into one buffer of the original's length.
    std::string normalized;
    normalized.reserve(static_cast<size_t>(length));
    bool afterSeparator = false;
    for (const char* c = m_path.GetText(); *c; ++c)
    {
        const bool separator = *c == '/' || *c == '\\';
        if (separator && afterSeparator)
        {
            continue;
        }
        normalized.push_back(separator ? '/' : *c);
        afterSeparator = separator;
    }
    // allowShrink lets the buffer shrink to the shorter text.
    m_path.SetText(normalized.c_str(), true);
}

char* CFilePath::GetFileName() const
{
    const char* text = m_path.GetText();
    // Without a slash this is -1, so the copy starts at index 0 with the whole length. Example:
    // "dir/f.txt" gives slash 3, then 9 - 3 - 1 = 5 characters, "f.txt".
    const int slash = m_path.ReverseFindChar('/', -1);
    return CopyOfRange(text + slash + 1, m_path.GetLength() - slash - 1);
}

char* CFilePath::GetDirectory() const
{
    // The count is slash + 1, so no slash gives 0 characters and the empty text.
    return CopyOfRange(m_path.GetText(), m_path.ReverseFindChar('/', -1) + 1);
}

char* CFilePath::GetFileNameWithoutExtension() const
{
    char* name = GetFileName();
    if (char* dot = std::strrchr(name, '.'))
    {
        *dot = 0;
    }
    return name;
}

bool CFilePath::MakeRelative(const char* baseFolder)
{
    Normalize();
    CFilePath key(baseFolder);
    // The trailing "/" keeps "/data" from matching "/database/x"; normalising afterwards merges it
    // with a "/" the base already ends with.
    key.m_path.Append("/", false);
    key.m_path.ToLower();
    key.Normalize();
    CCharString lowered(m_path);
    lowered.ToLower();
    const int keyLength = key.m_path.GetLength();
    // strncmp stops at a mismatch, so a path shorter than the key fails.
    if (std::strncmp(lowered.GetText(), key.GetText(), static_cast<size_t>(keyLength)) != 0)
    {
        return false;
    }
    // The rest keeps the path's own letter case. It is copied into a separate string first because
    // it points into m_path's buffer.
    const CCharString rest(m_path.GetText() + keyLength);
    m_path.SetString(rest, true);
    return true;
}

bool CFilePath::MakeAbsolute(const char* baseFolder)
{
    // An empty path reads its terminator here, so it counts as relative.
    if (m_path.GetText()[0] == '/')
    {
        return false;
    }
    CFilePath absolute(baseFolder);
    absolute.Normalize();
    absolute.Append(m_path.GetText());
    m_path.SetString(absolute.m_path, true);
    return true;
}

bool CFilePath::CreateDirectory(const char* path)
{
    if (!path)
    {
        return false;
    }
    if (mkdir(path, 0700) == 0)
    {
        return true;
    }
    // Something else standing under that name is no folder to put files in.
    struct stat status
    {
    };
    // The mode 0700 grants access to the owner only. Only EEXIST can mean a usable folder, and
    // stat then tells a folder from a file.
    return errno == EEXIST && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool CFilePath::Exists(const char* path)
{
    return path && access(path, F_OK) == 0;
}

} // namespace Orvik::System
