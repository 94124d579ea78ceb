// How the global preferences file fares when several processes (or several copies of the settings) share it:
// a save writes only what changed here, over what the file holds by then.
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "core/log/MemMessageLog.h"
#include "tests/audio/plugin/PluginTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CParamInfos;
using Testing::CPreferencesFolderPaths;
using Testing::FillParamInfos;
using Testing::ReadFile;
using Testing::WriteFile;

// One process's view of the shared file: its own settings over 3 inputs and 2 outputs, loaded at once.
struct CProcess
{
    explicit CProcess(const std::string& folder) : paths(folder), settings(&paths)
    {
        FillParamInfos(infos, 3);
        settings.SetMessageLog(&log);
        settings.Init(infos, infos);
        settings.Load();
    }

    // Maps input parameter index to the controller on channel 5, enabled, as the settings dialog does.
    void MapInput(int index, int controller)
    {
        CMIDICCSettings inputs(3);
        settings.GetInputCCSettings(inputs);
        inputs.GetVector()[index].SetChannel(5);
        inputs.GetVector()[index].SetNumber(controller);
        inputs.GetVector()[index].Enable(true);
        settings.SetInputCCSettings(inputs);
    }

    std::string Skin()
    {
        char* path = nullptr;
        settings.GetSkinFile(path);
        std::unique_ptr<char[]> owned(path);
        return owned ? owned.get() : "";
    }

    CPreferencesFolderPaths paths;
    CParamInfos infos;
    CoreUtilities::CMemMessageLog log;
    CAudioPluginDefaultSettings settings;
};

void ExpectMapped(const std::string& folder, int index, int controller)
{
    CProcess reader(folder);
    CMIDICCSettings inputs(3);
    reader.settings.GetInputCCSettings(inputs);
    EXPECT_TRUE(inputs.GetConstItem(index).IsEnabled());
    EXPECT_EQ(inputs.GetConstItem(index).GetChannel(), 5);
    EXPECT_EQ(inputs.GetConstItem(index).GetNumber(), controller);
}

// Two real processes: A starts and loads, B maps a controller and saves, then A changes the global skin (as
// its settings dialog does, setting every list it shows as it read them) and saves. B's mapping stays.
TEST(GlobalPreferencesFileTest, AnotherProcesssMappingSurvivesASkinChange)
{
    Orvik::Testing::CTemporaryFolder folder;
    auto processA = std::make_unique<CProcess>(folder.Path());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Process B: nothing of gtest here, only the exit status tells.
        CProcess processB(folder.Path());
        processB.MapInput(1, 42);
        processB.settings.Save();
        _exit(processB.log.GetCountOfType(0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectMapped(folder.Path(), 1, 42);

    CMIDICCSettings inputs(3);
    CMIDICCSettings outputs(3);
    CAutomationSettings automation(3);
    processA->settings.GetInputCCSettings(inputs);
    processA->settings.GetOutputCCSettings(outputs);
    processA->settings.GetAutomationSettings(automation);
    processA->settings.SetInputCCSettings(inputs);
    processA->settings.SetOutputCCSettings(outputs);
    processA->settings.SetAutomationSettings(automation);
    processA->settings.SetSkinFile("/skins/other.xml");
    processA->settings.Save();

    ExpectMapped(folder.Path(), 1, 42);
    EXPECT_EQ(CProcess(folder.Path()).Skin(), "/skins/other.xml");
    // A's own in-memory defaults stay as A loaded them.
    processA->settings.GetInputCCSettings(inputs);
    EXPECT_FALSE(inputs.GetConstItem(1).IsEnabled());
}

// Each side's change is kept when both change different settings, and a setting both change ends as the one
// saved last.
TEST(GlobalPreferencesFileTest, ChangesOfTwoCopiesMergeSettingBySetting)
{
    Orvik::Testing::CTemporaryFolder folder;
    CProcess a(folder.Path());
    CProcess b(folder.Path());
    a.MapInput(0, 10);
    b.MapInput(2, 20);
    b.MapInput(0, 30);
    a.settings.Save();
    b.settings.Save();
    ExpectMapped(folder.Path(), 2, 20);
    ExpectMapped(folder.Path(), 0, 30);

    a.MapInput(2, 50);
    a.settings.Save();
    ExpectMapped(folder.Path(), 2, 50);
    ExpectMapped(folder.Path(), 0, 30);
}

// Saving without a change (what every editor open with the global skin does), or after setting values to
// what they already are, leaves the file's bytes and time as they were; an absent file stays absent.
TEST(GlobalPreferencesFileTest, SavingWithoutAChangeTouchesNothing)
{
    Orvik::Testing::CTemporaryFolder folder;
    {
        CProcess fresh(folder.Path());
        fresh.settings.SetSkinFile(fresh.Skin().c_str());
        fresh.settings.Save();
        EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    }
    const std::string path = folder / "global.pref";
    {
        CProcess first(folder.Path());
        first.MapInput(1, 7);
        first.settings.Save();
    }
    // An older time than the clock's, so that any rewrite would show.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::string bytes = ReadFile(path);

    CProcess editor(folder.Path());
    for (int open = 0; open < 3; ++open)
    {
        editor.settings.SetSkinFile(editor.Skin().c_str());
        CMIDICCSettings inputs(3);
        editor.settings.GetInputCCSettings(inputs);
        editor.settings.SetInputCCSettings(inputs);
        editor.settings.Save();
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(ReadFile(path), bytes);

    // A change is written once; the next save without a change writes nothing again.
    editor.settings.SetSkinFile("/changed.xml");
    editor.settings.Save();
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_NE(info.st_mtim.tv_sec, 1000000000);
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    editor.settings.Save();
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
}

// A file that does not parse is kept aside as "global.pref.damaged" (the last one only) before the save
// writes a new file, and the log says so; loading it alone changes nothing on disk.
TEST(GlobalPreferencesFileTest, ADamagedFileIsKeptAsideBeforeARewrite)
{
    Orvik::Testing::CTemporaryFolder folder;
    const std::string path = folder / "global.pref";
    const std::string damaged = folder / "global.pref.damaged";
    for (const std::string content : {"<GlobalSettings><version>2</version><inputCC", "not XML at all"})
    {
        WriteFile(path, content);
        CProcess process(folder.Path());
        EXPECT_EQ(ReadFile(path), content);
        process.MapInput(2, 99);
        process.settings.Save();
        EXPECT_EQ(ReadFile(damaged), content);
        EXPECT_EQ(process.log.GetCountOfType(1), 2) << "one for the load, one for the file set aside";
        ExpectMapped(folder.Path(), 2, 99);
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"global.pref", "global.pref.damaged"}));
}

// A preferences file that is a symbolic link (a relative one, through a second link) stays a link: the
// link's final target gets the new content, with its permissions.
TEST(GlobalPreferencesFileTest, ASaveWritesThroughSymbolicLinks)
{
    Orvik::Testing::CTemporaryFolder folder;
    Orvik::Testing::CTemporaryFolder elsewhere;
    const std::string target = elsewhere / "real.pref";
    {
        CProcess writer(elsewhere.Path());
        writer.MapInput(0, 3);
        writer.settings.Save();
        ASSERT_EQ(std::rename((elsewhere / "global.pref").c_str(), target.c_str()), 0);
    }
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), (folder / "middle").c_str()), 0);
    ASSERT_EQ(symlink("middle", (folder / "global.pref").c_str()), 0);

    CProcess process(folder.Path());
    ExpectMapped(folder.Path(), 0, 3);
    process.MapInput(1, 4);
    process.settings.Save();

    struct stat info
    {
    };
    ASSERT_EQ(lstat((folder / "global.pref").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat((folder / "middle").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"real.pref"});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"global.pref", "middle"}));
    ExpectMapped(folder.Path(), 0, 3);
    ExpectMapped(folder.Path(), 1, 4);
    EXPECT_NE(ReadFile(target).find("<number>4</number>"), std::string::npos);
}

// A save that cannot write keeps its changes for the next save.
TEST(GlobalPreferencesFileTest, AFailedSaveKeepsItsChangesForTheNextOne)
{
    Orvik::Testing::CTemporaryFolder folder;
    const std::string blocker = folder / "prefs";
    WriteFile(blocker, "a file where the folder should be");
    CProcess process(blocker);
    process.settings.SetSkinFile("/kept.xml");
    process.settings.Save();
    EXPECT_EQ(process.log.GetCountOfType(0), 1);
    ASSERT_EQ(unlink(blocker.c_str()), 0);
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    process.settings.Save();
    EXPECT_EQ(CProcess(blocker).Skin(), "/kept.xml");
}

} // namespace
} // namespace Orvik::Audio::Plugin
