/*
 * Implements COutputFile. Create makes a uniquely named file beside the destination with mkstemp
 * and remembers its name. Commit renames it onto the destination. The destructor deletes the
 * temporary file unless Commit succeeded.
 */
#include "tools/vsthost/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Orvik::VstHost
{

COutputFile::COutputFile(std::string destination) : m_destination(std::move(destination)) {}

COutputFile::~COutputFile()
{
    // Nothing is removed if Create never succeeded or Commit already moved the file.
    if (!m_temporary.empty() && !m_committed)
        unlink(m_temporary.c_str());
}

int COutputFile::Create(std::string& error)
{
    std::string pattern = m_destination + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
    {
        error = "cannot create " + m_destination + ": " + std::strerror(errno);
        return -1;
    }
    // mkstemp makes the file private; give it the mode an ordinary new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_temporary = pattern;
    return fd;
}

bool COutputFile::Commit(std::string& error)
{
    // Commit before a successful Create fails. The rename stays within one directory, replacing
    // any existing destination.
    if (m_temporary.empty() || std::rename(m_temporary.c_str(), m_destination.c_str()) != 0)
    {
        error = "cannot write " + m_destination + ": " + std::strerror(errno);
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace Orvik::VstHost
