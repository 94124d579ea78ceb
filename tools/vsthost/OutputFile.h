#pragma once

#include <string>

namespace Orvik::VstHost
{

// A file written under a temporary name beside its destination and renamed into place only by Commit, so that
// a failed command leaves no output behind. Destruction without Commit removes the temporary file.
class COutputFile
{
public:
    explicit COutputFile(std::string destination);
    ~COutputFile();

    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Creates the temporary file; answers its descriptor, or -1 with a message in error. The descriptor
    // belongs to the caller.
    int Create(std::string& error);
    bool Commit(std::string& error);

private:
    std::string m_destination;
    std::string m_temporary;
    bool m_committed = false;
};

} // namespace Orvik::VstHost
