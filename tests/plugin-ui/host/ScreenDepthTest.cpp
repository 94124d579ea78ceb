#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnXServer.h"
#include "tests/plugin-ui/host/ShownColours.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The built stereo plug-in's editor on screens of other depths than 24 bits: each test starts virtual X
// servers of its own, one of 24 bits and one of the depth under test, and hosts the editor on each in a
// process of its own (the library opens its display once a process); what the second shows is compared with
// the first to the second's precision. An 8-bit screen, whose own visual has a colour table, shows it through
// its 8-bit TrueColor visual. Needs Xvfb; skipped without it, except in CI.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// In the process that hosts the editor: where it writes what the editor showed, and where it reads what the
// editor must come to show (without one, what it shows once it settled counts).
constexpr const char* kPictureVariable = "ORVIK_TEST_SCREEN_PICTURE";
constexpr const char* kExpectedVariable = "ORVIK_TEST_SCREEN_EXPECTED";

void WritePicture(const std::string& path, const ShownPicture& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const int header[] = {picture.width,     picture.height,   picture.redBits,
                          picture.greenBits, picture.blueBits, picture.translucent};
    std::fwrite(header, sizeof(header), 1, file);
    std::fwrite(picture.colours.data(), sizeof(uint32_t), picture.colours.size(), file);
    std::fclose(file);
}

std::optional<ShownPicture> ReadPictureFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    ShownPicture picture;
    int header[6] = {};
    bool read = std::fread(header, sizeof(header), 1, file) == 1 && header[0] > 0 && header[1] > 0;
    if (read)
    {
        picture.width = header[0];
        picture.height = header[1];
        picture.redBits = header[2];
        picture.greenBits = header[3];
        picture.blueBits = header[4];
        picture.translucent = header[5];
        picture.colours.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
        read = std::fread(picture.colours.data(), sizeof(uint32_t), picture.colours.size(), file) ==
               picture.colours.size();
    }
    std::fclose(file);
    return read ? std::optional<ShownPicture>(picture) : std::nullopt;
}

class ScreenDepthTest : public ::testing::TestWithParam<int>, protected CHostedPlugin
{
protected:
    // The hosting process's part: opens the editor in a window of the screen's own visual and writes what
    // it shows once it settled, or once it shows the expected picture (the editor draws its skin a while
    // after a first plain fill).
    void HostAndRecord(const std::string& path, const char* expectedPath)
    {
        const std::optional<ShownPicture> expected =
            expectedPath != nullptr ? ReadPictureFile(expectedPath) : std::nullopt;
        ASSERT_EQ(OpenHostedPlugin("ChorusStereo", false), nullptr);
        ASSERT_NE(m_library, nullptr) << m_loadError;
        AEffect* effect = CreateEffect(&HostCallback);
        ASSERT_NE(effect, nullptr);
        const Window host = NewHostWindow(0, 0);
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f), 1)
            << "no editor on a screen of " << DefaultDepth(m_display, DefaultScreen(m_display)) << " bits";
        ShownPicture last;
        ShownPicture now;
        IdleUntil(effect,
                  [&]
                  {
                      last = std::move(now);
                      now = ReadPicture(m_display, Orvik::Testing::FirstChildOf(m_display, host));
                      return expected ? DifferenceFrom(*expected, now).empty()
                                      : now.Drawn() && now.colours == last.colours;
                  });
        EXPECT_TRUE(now.Drawn()) << "the editor drew nothing";
        WritePicture(path, now);
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        CloseHostedPlugin();
    }

    // Starts a server of the depth and hosts the editor there, waiting for the picture written to
    // `expectedPath` when there is one; what it showed, none when it showed nothing.
    std::optional<ShownPicture> ShownAtDepth(int depth, const std::string& expectedPath = "")
    {
        COwnXServer server(depth);
        if (server.Name().empty())
        {
            ADD_FAILURE() << "no virtual X server of " << depth << " bits";
            return std::nullopt;
        }
        const std::string path = m_folder.Path() + "/shown-" + std::to_string(depth);
        std::vector<std::string> variables = {std::string(kPictureVariable) + "=" + path};
        if (!expectedPath.empty())
            variables.push_back(std::string(kExpectedVariable) + "=" + expectedPath);
        EXPECT_EQ(RunTestOnDisplay(server.Name(), variables), 0)
            << "the editor on the screen of " << depth << " bits";
        return ReadPictureFile(path);
    }
};

TEST_P(ScreenDepthTest, TheEditorShowsTheColoursOfA24BitScreenToTheScreensPrecision)
{
    if (const char* path = std::getenv(kPictureVariable))
    {
        HostAndRecord(path, std::getenv(kExpectedVariable));
        return;
    }
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    {
        if (std::getenv("CI"))
            FAIL() << "no Xvfb";
        GTEST_SKIP() << "no Xvfb";
    }
    const std::optional<ShownPicture> expected = ShownAtDepth(24);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->redBits, 8);
    const std::optional<ShownPicture> shown = ShownAtDepth(GetParam(), m_folder.Path() + "/shown-24");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(DifferenceFrom(*expected, *shown), "");
    EXPECT_EQ(shown->translucent, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepthTest, ::testing::Values(16, 30, 8));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
