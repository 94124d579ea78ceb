// Each skin file of tests/data/skin/ is parsed with the default event dump and compared with the dump stored
// next to it (NAME.xml and NAME.expected). Set ORVIK_UPDATE_GOLDEN=1 to rewrite the stored dumps after a
// deliberate change, then review the difference.
#include "tools/skinparse/SkinEventDump.h"

#include "tests/skin/language/GoldenFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path kSkinFolder = std::filesystem::path(ORVIK_TEST_DATA_DIR) / "skin";

using Orvik::SkinEngine::Testing::GoldenNames;
using Orvik::SkinEngine::Testing::ReadText;

class SkinGoldenTest : public testing::TestWithParam<std::string>
{
};

TEST_P(SkinGoldenTest, DumpMatchesStoredDump)
{
    const std::filesystem::path skin = kSkinFolder / (GetParam() + ".xml");
    const std::filesystem::path expected = kSkinFolder / (GetParam() + ".expected");
    Orvik::SkinEngine::CSkinEventDump dump(Orvik::SkinEngine::CSkinEventDump::DefaultElements(), "SKIN");
    const std::string actual = dump.Run(skin.string().c_str());
    const char* update = std::getenv("ORVIK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
        std::ofstream(expected, std::ios::binary) << actual;
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    EXPECT_EQ(ReadText(expected), actual);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinGoldenTest, testing::ValuesIn(GoldenNames(kSkinFolder)),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
