// Each model file of tests/data/model/ is loaded with the model dump and compared with the dump stored next
// to it (NAME.xml and NAME.expected). NAME.args, when present, holds the dump's options, one a line:
// --all, --expose NAME, --set ID=VALUE. Set ORVIK_UPDATE_GOLDEN=1 to rewrite the stored dumps after a
// deliberate change, then review the difference.
#include "tools/modelload/ModelDump.h"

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

const std::filesystem::path kModelFolder = std::filesystem::path(ORVIK_TEST_DATA_DIR) / "model";

using Orvik::SkinEngine::Testing::GoldenNames;
using Orvik::SkinEngine::Testing::ReadText;

void ApplyOptions(const std::filesystem::path& path, Orvik::SkinEngine::CModelDump& dump)
{
    std::ifstream stream(path);
    for (std::string line; std::getline(stream, line);)
    {
        if (line == "--all")
            dump.SetLoadAll(true);
        else if (line.rfind("--expose ", 0) == 0)
            dump.Expose(line.substr(9));
        else if (line.rfind("--set ", 0) == 0)
            dump.Set(line.substr(6));
        else
            ADD_FAILURE() << "unknown option in " << path << ": " << line;
    }
}

class ModelGoldenTest : public testing::TestWithParam<std::string>
{
};

TEST_P(ModelGoldenTest, DumpMatchesStoredDump)
{
    const std::filesystem::path model = kModelFolder / (GetParam() + ".xml");
    const std::filesystem::path expected = kModelFolder / (GetParam() + ".expected");
    Orvik::SkinEngine::CModelDump dump;
    ApplyOptions(kModelFolder / (GetParam() + ".args"), dump);
    const std::string actual = dump.Run(model.string().c_str());
    const char* update = std::getenv("ORVIK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
        std::ofstream(expected, std::ios::binary) << actual;
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    EXPECT_EQ(ReadText(expected), actual);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelGoldenTest, testing::ValuesIn(GoldenNames(kModelFolder)),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
