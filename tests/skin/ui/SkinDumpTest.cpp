#include "tools/skin-dump/SkinDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orvik::SkinEngine
{
namespace
{

// Every skin of the folder dumps to its ".expected" file.
TEST(SkinDumpTest, SkinsDumpAsTheirGoldenFiles)
{
    // The 3D views of the skins render with Mesa, whose rasteriser threads ThreadSanitizer cannot see.
    setenv("LP_NUM_THREADS", "0", 0);
    const std::filesystem::path folder = std::filesystem::path(ORVIK_TEST_DATA_DIR) / "skins";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::filesystem::path expectedPath = entry.path();
        expectedPath.replace_extension(".expected");
        std::ifstream file(expectedPath);
        std::stringstream expected;
        expected << file.rdbuf();
        std::string dump = DumpSkin(entry.path().string().c_str());
        // Paths in messages are the test machine's.
        for (size_t at; (at = dump.find(folder.string())) != std::string::npos;)
            dump.replace(at, folder.string().size(), "<skins>");
        EXPECT_EQ(dump, expected.str());
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

} // namespace
} // namespace Orvik::SkinEngine
