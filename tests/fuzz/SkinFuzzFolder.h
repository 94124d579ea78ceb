#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Orvik::Fuzzing
{

// A folder for the input and the files it may include, removed at exit.
class CFuzzFolder
{
public:
    CFuzzFolder()
    {
        // In memory where the system offers it: every input is written and read back several times.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "skin-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
        Write("part.xml", "<ROW><CELL/></ROW>");
    }
    ~CFuzzFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

    std::string Write(const char* name, const std::string& text) const
    {
        const std::string path = m_path + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

private:
    std::string m_path;
};

} // namespace Orvik::Fuzzing
