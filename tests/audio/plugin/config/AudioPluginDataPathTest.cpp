/*
 * Tests for how plugin file paths are derived and how the preferences folders are made. The data
 * folder is taken from the library path by dropping its last extension and adding " data".
 * Preferences go into a vendor folder with one subfolder per library, each level created with mode
 * 0700. The fixed file layout hangs off those two folders, with the preferences root taken from
 * XDG_CONFIG_HOME. A config folder that cannot be used becomes a single message in the settings
 * log.
 */
#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginConfig.h"
#include "core/system/CodeModule.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace Orvik::Audio::Plugin
{
namespace
{

using Orvik::Testing::CScopedVariable;

// Takes ownership of a buffer the path functions allocate; a null result becomes "(null)" so it
// fails visibly against any expected path instead of matching an empty one.
std::string TakePath(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("(null)");
}

// For "libtests.so" this gives "libtests"; a name without a dot is returned whole, matching how
// preferences subfolders are named.
std::string OwnImageName()
{
    const System::CCodeModule module;
    const std::string name = module.GetFileName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keeps only the permission bits; a failed stat gives 0, so a missing folder fails the 0700 check
// too.
unsigned Mode(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777u) : 0u;
}

TEST(AudioPluginDataPathTest, DataFolderIsBesideTheLibraryNamedAfterItWithoutItsLastExtension)
{
    const struct
    {
        const char* image;
        const char* folder;
    } cases[] = {
        {"/usr/lib/vst/ChorusStereo.so", "/usr/lib/vst/ChorusStereo data"},
        {"/opt/plugins/X", "/opt/plugins/X data"},
        {"/opt/plugins/A.B.C", "/opt/plugins/A.B data"},
    };
    // In "/opt/plugins/A.B.C" only ".C" is dropped, giving "A.B data"; "X" has no extension and
    // keeps its name.
    for (const auto& c : cases)
        EXPECT_EQ(TakePath(MakePluginDataFolderPath(c.image)), c.folder) << c.image;
}

TEST(AudioPluginDataPathTest, PreferencesFoldersArePrivateAndSeparatePerLibrary)
{
    Orvik::Testing::CTemporaryFolder temporary;
    const std::string preferences = temporary / "config";
    Core::CCharString stereo;
    Core::CCharString mono;
    // Both libraries share one vendor folder and each gets its own subfolder, named without ".so".
    ASSERT_TRUE(
        CreatePreferencesFolders(preferences.c_str(), "Dovrel Audio", "/lib/ChorusStereo.so", stereo));
    ASSERT_TRUE(CreatePreferencesFolders(preferences.c_str(), "Dovrel Audio", "/lib/ChorusMono.so", mono));
    EXPECT_EQ(std::string(stereo.GetText()), preferences + "/Dovrel Audio/ChorusStereo");
    EXPECT_EQ(std::string(mono.GetText()), preferences + "/Dovrel Audio/ChorusMono");
    // Every level, including the preferences root the call had to create, must be private to the
    // owner.
    for (const std::string& folder : {preferences, preferences + "/Dovrel Audio",
                                      std::string(stereo.GetText()), std::string(mono.GetText())})
        EXPECT_EQ(Mode(folder), 0700u) << folder;
    // Existing folders are fine the second time.
    EXPECT_TRUE(CreatePreferencesFolders(preferences.c_str(), "Dovrel Audio", "/lib/ChorusMono.so", mono));
}

TEST(AudioPluginDataPathTest, FolderThatCannotBeMadeStillGivesItsPath)
{
    Orvik::Testing::CTemporaryFolder temporary;
    const std::string blocker = temporary / "file";
    std::ofstream(blocker) << "not a folder";
    Core::CCharString folder;
    // Folders cannot be made under a regular file, so the call fails but still fills in the path
    // it meant to create.
    EXPECT_FALSE(CreatePreferencesFolders(blocker.c_str(), "Dovrel Audio", "/lib/ChorusMono.so", folder));
    EXPECT_EQ(std::string(folder.GetText()), blocker + "/Dovrel Audio/ChorusMono");
}

TEST(AudioPluginDataPathTest, LibraryPathsFollowTheFixedLayout)
{
    Orvik::Testing::CTemporaryFolder temporary;
    // Points the preferences root at the temporary folder so constructing the paths creates
    // folders only there.
    CScopedVariable configHome("XDG_CONFIG_HOME", temporary.Path().c_str());
    const CAudioPluginDllFilePaths paths;
    const std::string data = TakePath(GetPluginDataFolderPath());
    const std::string preferences = temporary.Path() + "/Dovrel Audio/" + OwnImageName();
    // The data folder is the same as applying the path rule to this code module's own path.
    EXPECT_EQ(data, TakePath(MakePluginDataFolderPath(System::CCodeModule().GetPath())));
    EXPECT_EQ(paths.GetModelFilePath(), data + "/Model/model.model");
    EXPECT_EQ(paths.GetSharedModelFilePath(), data + "/Model/shared.model");
    EXPECT_EQ(paths.GetManualFilePath(), data + "/manual.pdf");
    EXPECT_EQ(paths.GetGlobalPreferencesFilePath(), preferences + "/global.pref");
    EXPECT_EQ(paths.GetDefaultSkinFilePath(), data + "/Skins/default.xml");
    EXPECT_EQ(paths.GetFactoryPresetsFilePath(), data + "/Presets/factory.presets");
    EXPECT_STREQ(paths.GetPreferencesProblem(), "");
    // Constructing the paths object has already created the preferences folder.
    EXPECT_TRUE(std::filesystem::is_directory(preferences));
    EXPECT_EQ(TakePath(GetPluginPreferencesFolderPath("Dovrel Audio")), preferences);
}

TEST(AudioPluginDataPathTest, UnusableConfigFolderIsToldInTheSettingsLog)
{
    Orvik::Testing::CTemporaryFolder temporary;
    const std::string blocker = temporary / "file";
    std::ofstream(blocker) << "not a folder";
    // XDG_CONFIG_HOME names a regular file, so no preferences folder can be made under it.
    CScopedVariable configHome("XDG_CONFIG_HOME", blocker.c_str());
    const TAudioPluginConfig<CAudioPluginDllFilePaths> config;
    const auto& messages = config.GetMessageLog().GetMessages();
    // Exactly one message is expected, and its text must mention that the folder cannot be
    // created.
    ASSERT_EQ(messages.GetSize(), 1);
    EXPECT_NE(std::string(messages[0].text.GetText()).find("cannot be created"), std::string::npos);
}

} // namespace
} // namespace Orvik::Audio::Plugin
