/*
 * Tests for the plugin's default settings: the factory MIDI controller assignments, resetting
 * them, and saving and loading the global preferences file. Each test builds a CSettingsFixture,
 * which fills parameter descriptions, points the preferences at a temporary folder, attaches a
 * memory log and calls Init before any Load or Save. Stored output is compared with a fixture file
 * byte for byte, and loading is checked against broken, partly invalid and older files. The change
 * events, failures to write, and two instances saving the same file at once are covered too.
 */
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "core/log/MemMessageLog.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/audio/plugin/PluginTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;
using Testing::CParamInfos;
using Testing::CPreferencesFolderPaths;
using Testing::FillParamInfos;
using Testing::ReadFile;
using Testing::WriteFile;
namespace Objects = DataModel::Objects;

// Unlike TakePath elsewhere, a null buffer becomes an empty string here.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// ORVIK_TEST_DATA_DIR is supplied by the build; fixtures live in its "plugin" subfolder.
std::string ReadFixture(const char* name)
{
    return ReadFile(std::string(ORVIK_TEST_DATA_DIR) + "/plugin/" + name);
}

// Default settings over 3 input and 2 output descriptions, with their preferences in a temporary folder.
struct CSettingsFixture
{
    // Members are built in declaration order: folder must exist before paths reads its path, and
    // paths before settings keeps a pointer to it, so reordering the fields breaks this. With
    // withFolder false the preferences folder is empty, meaning there is none.
    explicit CSettingsFixture(int inputs = 3, int outputs = 2, bool withFolder = true)
        : paths(withFolder ? folder.Path() : std::string()), settings(&paths)
    {
        FillParamInfos(inputInfos, inputs);
        FillParamInfos(outputInfos, outputs);
        settings.SetMessageLog(&log);
        settings.Init(inputInfos, outputInfos);
    }

    // The temporary folder itself is the preferences folder, so the file sits directly in it.
    std::string PreferencesPath() const { return folder / "global.pref"; }
    // The data folder is asked for each time; the returned buffer is released by Take.
    std::string DataFolder() const { return Take(GetPluginDataFolderPath()); }

    Orvik::Testing::CTemporaryFolder folder;
    CPreferencesFolderPaths paths;
    CParamInfos inputInfos;
    CParamInfos outputInfos;
    CoreUtilities::CMemMessageLog log;
    CAudioPluginDefaultSettings settings;
};

struct Expected
{
    int channel;
    int number;
};

// Each listed index must have the given channel and controller, be disabled, and span its
// parameter's whole range, which FillParamInfos sets to [i, 10 + i].
void ExpectFactoryDefaults(const CMIDICCSettings& settings, const CParamInfos& infos,
                           std::initializer_list<std::pair<int, Expected>> expectations)
{
    for (const auto& [index, expected] : expectations)
    {
        const IMIDICCSetting& setting = settings.GetConstItem(index);
        EXPECT_EQ(setting.GetChannel(), expected.channel) << index;
        EXPECT_EQ(setting.GetNumber(), expected.number) << index;
        EXPECT_FALSE(setting.IsEnabled()) << index;
        EXPECT_EQ(setting.GetMin(), infos.GetConstItem(index).GetMin()) << index;
        EXPECT_EQ(setting.GetMax(), infos.GetConstItem(index).GetMax()) << index;
    }
}

TEST(AudioPluginDefaultSettingsTest, FactoryInputDefaultsUseOneControllerPerParameter)
{
    // With 9 parameters every mapping stays on channel 0 and parameter i uses controller i.
    CSettingsFixture nine(9, 0);
    CMIDICCSettings settings(9);
    nine.settings.GetInputCCSettings(settings);
    for (int i = 0; i < 9; ++i)
        ExpectFactoryDefaults(settings, nine.inputInfos, {{i, {0, i}}});

    CSettingsFixture many(130, 0);
    CMIDICCSettings manySettings(130);
    many.settings.GetInputCCSettings(manySettings);
    // Past 128 parameters channels count from 1: index i gets channel 1 + i / 128 and controller i
    // % 128, so index 129 is channel 2, controller 1.
    ExpectFactoryDefaults(manySettings, many.inputInfos,
                          {{0, {1, 0}}, {127, {1, 127}}, {128, {2, 0}}, {129, {2, 1}}});

    // After channel 16 the sequence starts again on channel 1.
    CSettingsFixture wrap(16 * 128 + 1, 0);
    CMIDICCSettings wrapSettings(16 * 128 + 1);
    wrap.settings.GetInputCCSettings(wrapSettings);
    // With 2049 parameters index 2047 is channel 16, controller 127, and index 2048 wraps to
    // channel 1, controller 0.
    ExpectFactoryDefaults(wrapSettings, wrap.inputInfos, {{16 * 128 - 1, {16, 127}}, {16 * 128, {1, 0}}});
}

TEST(AudioPluginDefaultSettingsTest, FactoryOutputDefaultsStartAtControllerOne)
{
    CSettingsFixture three(1, 3);
    CMIDICCSettings settings(3);
    three.settings.GetOutputCCSettings(settings);
    // Outputs start one controller later than inputs and on channel 1, so output i gets controller
    // i + 1.
    ExpectFactoryDefaults(settings, three.outputInfos, {{0, {1, 1}}, {1, {1, 2}}, {2, {1, 3}}});

    CSettingsFixture many(1, 128);
    CMIDICCSettings manySettings(128);
    many.settings.GetOutputCCSettings(manySettings);
    // Controller 127 is reached at index 126, and index 127 moves on to channel 2, controller 0.
    ExpectFactoryDefaults(manySettings, many.outputInfos, {{126, {1, 127}}, {127, {2, 0}}});

    CAutomationSettings automation(3);
    three.settings.GetAutomationSettings(automation);
    // Every factory automation entry is disabled.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(automation.GetItem(i).IsEnabled()) << i;
}

TEST(AudioPluginDefaultSettingsTest, ResetKeepsTheCurveAndStopsAtTheShorterList)
{
    CSettingsFixture f(3, 2);
    CMIDICCSettings settings(5);
    for (int i = 0; i < 5; ++i)
    {
        settings.GetItem(i).SetCurve(Objects::kValueCurveExp2);
        settings.GetItem(i).SetNumber(99);
        settings.GetItem(i).Enable(true);
    }
    // Only the first 3 of the 5 items have parameters behind them; they get controller i and are
    // disabled, while the curve set above stays.
    f.settings.ResetInputCCSettings(settings);
    EXPECT_EQ(settings.GetItem(2).GetNumber(), 2);
    EXPECT_FALSE(settings.GetItem(2).IsEnabled());
    EXPECT_EQ(settings.GetItem(2).GetCurve(), Objects::kValueCurveExp2);
    // Item 3 has no parameter, so the reset leaves its changed values in place.
    EXPECT_EQ(settings.GetItem(3).GetNumber(), 99);
    EXPECT_TRUE(settings.GetItem(3).IsEnabled());
}

// The stored form is compared with a fixture file byte for byte: keys, order, version and the relative skin.
TEST(AudioPluginDefaultSettingsTest, SaveWritesTheFixedStoredForm)
{
    CSettingsFixture f;
    // The skin lies inside the data folder, so the stored form holds it relative to that folder.
    f.settings.SetSkinFile((f.DataFolder() + "/Skins/dark/dark.xml").c_str());
    CMIDICCSettings inputs(3);
    f.settings.GetInputCCSettings(inputs);
    inputs.GetItem(1).Enable(true);
    inputs.GetItem(1).SetCurve(Objects::kValueCurveSquareRoot);
    inputs.GetItem(1).SetMax(2.5f);
    f.settings.SetInputCCSettings(inputs);
    CAutomationSettings automation(2);
    automation.GetItem(0).Enable(false);
    f.settings.SetAutomationSettings(automation);

    f.settings.Save();
    // The save must reproduce the fixture exactly, leave no other file beside it and log nothing.
    EXPECT_EQ(ReadFile(f.PreferencesPath()), ReadFixture("global.pref"));
    EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"global.pref"});
    EXPECT_EQ(f.log.GetCount(), 0);
}

TEST(AudioPluginDefaultSettingsTest, LoadReadsTheStoredFormBackWithTheSkinMadeAbsolute)
{
    CSettingsFixture f;
    WriteFile(f.PreferencesPath(), ReadFixture("global.pref"));
    // Loading must not fire any of the three change events.
    CEventCounter input(f.settings.GetInputCCSettingsChangedEvent());
    CEventCounter output(f.settings.GetOutputCCSettingsChangedEvent());
    CEventCounter automationEvent(f.settings.GetAutomationSettingsChangedEvent());
    f.settings.Load();
    EXPECT_EQ(input.Count() + output.Count() + automationEvent.Count(), 0);

    char* skin = nullptr;
    f.settings.GetSkinFile(skin);
    // The relative skin path in the file is joined back onto the data folder.
    EXPECT_EQ(Take(skin), f.DataFolder() + "/Skins/dark/dark.xml");
    CMIDICCSettings inputs(3);
    f.settings.GetInputCCSettings(inputs);
    EXPECT_TRUE(inputs.GetItem(1).IsEnabled());
    EXPECT_EQ(inputs.GetItem(1).GetCurve(), Objects::kValueCurveSquareRoot);
    EXPECT_EQ(inputs.GetItem(1).GetMax(), 2.5f);
    CAutomationSettings automation(2);
    f.settings.GetAutomationSettings(automation);
    EXPECT_FALSE(automation.GetItem(0).IsEnabled());
    EXPECT_TRUE(automation.GetItem(1).IsEnabled());
    EXPECT_EQ(f.log.GetCount(), 0);
}

TEST(AudioPluginDefaultSettingsTest, SkinOutsideTheDataFolderStaysAbsolute)
{
    CSettingsFixture f;
    const std::string elsewhere = f.folder / "MySkins/blue.xml";
    f.settings.SetSkinFile(elsewhere.c_str());
    f.settings.Save();
    // A skin outside the data folder is written as its full path.
    EXPECT_NE(ReadFile(f.PreferencesPath()).find("<skinFile>" + elsewhere + "</skinFile>"),
              std::string::npos);

    CSettingsFixture g;
    WriteFile(g.PreferencesPath(), ReadFile(f.PreferencesPath()));
    g.settings.Load();
    char* skin = nullptr;
    g.settings.GetSkinFile(skin);
    EXPECT_EQ(Take(skin), elsewhere);
    char* defaultSkin = nullptr;
    g.settings.GetDefaultSkinFile(defaultSkin);
    // The default skin is always the data folder's Skins/default.xml, whatever skin the file
    // holds.
    EXPECT_EQ(Take(defaultSkin), g.DataFolder() + "/Skins/default.xml");
}

// The rate is never written from memory; a valid rate the file holds stays in it when a save rewrites it.
TEST(AudioPluginDefaultSettingsTest, RefreshRateIsReadWhenValidAndNeverWritten)
{
    const struct
    {
        const char* item;
        double expected;
    } cases[] = {
        {"<outputRefreshRate>30</outputRefreshRate>", 30.0},
        {"<outputRefreshRate>0</outputRefreshRate>", 0.0},
        {"<outputRefreshRate>nan</outputRefreshRate>", 20.0},
        {"<outputRefreshRate>inf</outputRefreshRate>", 20.0},
        {"<outputRefreshRate>-5</outputRefreshRate>", 20.0},
        {"<outputRefreshRate>1e400</outputRefreshRate>", 20.0},
        {"", 20.0},
    };
    for (const auto& c : cases)
    {
        CSettingsFixture f;
        WriteFile(f.PreferencesPath(),
                  "<GlobalSettings><version>2</version>" + std::string(c.item) + "</GlobalSettings>");
        f.settings.Load();
        EXPECT_EQ(f.settings.GetOutputRefreshRate(), c.expected) << c.item;
        // A changed skin gives the save something to write, so the file is really rewritten.
        f.settings.SetSkinFile("/elsewhere.xml");
        f.settings.Save();
        // A second settings object over the same folder reads the rewritten file afresh.
        CPreferencesFolderPaths samePaths(f.folder.Path());
        CAudioPluginDefaultSettings reread(&samePaths);
        reread.Init(f.inputInfos, f.outputInfos);
        reread.Load();
        EXPECT_EQ(reread.GetOutputRefreshRate(), c.expected) << c.item;
        char* skin = nullptr;
        reread.GetSkinFile(skin);
        EXPECT_EQ(Take(skin), "/elsewhere.xml") << c.item;
    }
    // Nothing in memory puts a rate into a file that had none.
    CSettingsFixture f;
    f.settings.SetSkinFile("/elsewhere.xml");
    f.settings.Save();
    // A file written from a fresh state carries no rate element at all.
    EXPECT_EQ(ReadFile(f.PreferencesPath()).find("outputRefreshRate"), std::string::npos);
}

// A broken file leaves the factory defaults, tells the log and is not touched.
TEST(AudioPluginDefaultSettingsTest, BrokenFilesGiveTheDefaultsAndStayAsTheyWere)
{
    const std::string full = ReadFixture("global.pref");
    const std::string cases[] = {
        "",
        full.substr(0, full.size() / 2),
        "this is not XML",
        std::string("\x00\xff\xfe<GlobalSettings>", 19),
        "<GlobalSettings><version>2</version><inputCCSettings><item1><channel>3",
    };
    for (const std::string& content : cases)
    {
        CSettingsFixture f;
        WriteFile(f.PreferencesPath(), content);
        f.settings.Load();
        CMIDICCSettings inputs(3);
        f.settings.GetInputCCSettings(inputs);
        ExpectFactoryDefaults(inputs, f.inputInfos, {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}});
        char* skin = nullptr;
        f.settings.GetSkinFile(skin);
        EXPECT_EQ(Take(skin), f.DataFolder() + "/Skins/default.xml");
        // Each broken file gives exactly one message of type 1, and since Load never writes, the
        // file keeps its bytes.
        EXPECT_EQ(f.log.GetCountOfType(1), 1) << content;
        EXPECT_EQ(ReadFile(f.PreferencesPath()), content);
    }
}

TEST(AudioPluginDefaultSettingsTest, InvalidEntriesKeepTheirDefaultsAndValidOnesAreTaken)
{
    // The negative item count is ignored and items are read by index up to the number of
    // parameters, so item3 is dropped.
    CSettingsFixture f;
    // Item 0 has a channel no writer produces, item 1 a range far outside its parameter's [1, 11], item 2 a
    // valid mapping; entries past the parameters are ignored.
    WriteFile(f.PreferencesPath(),
              "<GlobalSettings><version>2</version><inputCCSettings>"
              "<itemCount>-7</itemCount>"
              "<item0><channel>99</channel><version>1</version><number>5</number>"
              "<enabled>1</enabled><curve>Linear</curve><min>0</min><max>10</max></item0>"
              "<item1><channel>2</channel><version>1</version><number>6</number>"
              "<enabled>1</enabled><curve>Exp</curve><min>-1000</min><max>1e30</max></item1>"
              "<item2><channel>3</channel><version>1</version><number>7</number>"
              "<enabled>1</enabled><curve>Log</curve><min>4</min><max>5</max></item2>"
              "<item3><channel>4</channel></item3>"
              "</inputCCSettings></GlobalSettings>");
    f.settings.Load();
    CMIDICCSettings inputs(3);
    f.settings.GetInputCCSettings(inputs);
    // Item 0's channel is refused and stays 0, yet its controller 5 is taken, so entries are
    // checked field by field.
    EXPECT_EQ(inputs.GetItem(0).GetChannel(), 0);
    EXPECT_EQ(inputs.GetItem(0).GetNumber(), 5);
    EXPECT_EQ(inputs.GetItem(1).GetChannel(), 2);
    // The out-of-range bounds of item 1 end as its parameter's range, 1 to 11, while its channel 2
    // is taken.
    EXPECT_EQ(inputs.GetItem(1).GetMin(), 1.0f);
    EXPECT_EQ(inputs.GetItem(1).GetMax(), 11.0f);
    EXPECT_EQ(inputs.GetItem(2).GetChannel(), 3);
    EXPECT_EQ(inputs.GetItem(2).GetCurve(), Objects::kValueCurveLog);
    EXPECT_EQ(inputs.GetItem(2).GetMin(), 4.0f);
    // All the refused values together give a single message of type 1.
    EXPECT_EQ(f.log.GetCountOfType(1), 1);
}

TEST(AudioPluginDefaultSettingsTest, VersionOneFileResetsTheAutomationDefaults)
{
    CSettingsFixture f;
    CAutomationSettings enabled(2);
    // Newly constructed automation entries are enabled, so loading must be what disables them.
    f.settings.SetAutomationSettings(enabled);
    std::string stored = ReadFixture("global.pref");
    const size_t version = stored.find("<version>2</version>");
    ASSERT_NE(version, std::string::npos);
    // 20 is the length of "<version>2</version>"; only the first occurrence is replaced.
    stored.replace(version, 20, "<version>1</version>");
    WriteFile(f.PreferencesPath(), stored);
    f.settings.Load();
    CAutomationSettings automation(2);
    f.settings.GetAutomationSettings(automation);
    // The fixture stores item 1 enabled, but a version 1 file sets the automation entries back to
    // their defaults.
    EXPECT_FALSE(automation.GetItem(1).IsEnabled());
}

TEST(AudioPluginDefaultSettingsTest, MissingFileOrFolderKeepsTheDefaults)
{
    CSettingsFixture missingFile;
    missingFile.settings.Load();
    // A missing file is not an error, and Load creates nothing.
    EXPECT_EQ(missingFile.log.GetCount(), 0);
    EXPECT_TRUE(missingFile.folder.Names().empty());

    CSettingsFixture noFolder(3, 2, false);
    noFolder.settings.Load();
    noFolder.settings.Save();
    // Without a preferences folder, only the save reports, with one message of type 0.
    EXPECT_EQ(noFolder.log.GetCountOfType(0), 1);
    CMIDICCSettings inputs(3);
    noFolder.settings.GetInputCCSettings(inputs);
    ExpectFactoryDefaults(inputs, noFolder.inputInfos, {{2, {0, 2}}});
}

TEST(AudioPluginDefaultSettingsTest, PreferencesFolderThatIsAFileIsToldOnSave)
{
    Orvik::Testing::CTemporaryFolder temporary;
    const std::string blocker = temporary / "file";
    WriteFile(blocker, "not a folder");
    CPreferencesFolderPaths paths(blocker);
    CParamInfos infos;
    FillParamInfos(infos, 2);
    CoreUtilities::CMemMessageLog log;
    CAudioPluginDefaultSettings settings(&paths);
    settings.SetMessageLog(&log);
    settings.Init(infos, infos);
    settings.Load();
    // Changing the skin gives the save something to write.
    settings.SetSkinFile("/elsewhere.xml");
    settings.Save();
    EXPECT_EQ(log.GetCountOfType(0), 1);
    // The blocking file keeps its content and nothing else appears beside it.
    EXPECT_EQ(ReadFile(blocker), "not a folder");
    EXPECT_EQ(temporary.Names(), std::vector<std::string>{"file"});
}

TEST(AudioPluginDefaultSettingsTest, UnwritableFolderIsToldAndLeavesNothingBehind)
{
    // Folder permissions do not restrict the superuser, so the failure could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    CSettingsFixture f;
    WriteFile(f.PreferencesPath(), ReadFixture("global.pref"));
    // A read-only folder keeps the existing file but blocks any new file from being made in it.
    ASSERT_EQ(chmod(f.folder.Path().c_str(), 0500), 0);
    f.settings.SetSkinFile("/elsewhere.xml");
    f.settings.Save();
    // Write access is restored before checking, so the temporary folder can still be cleared.
    chmod(f.folder.Path().c_str(), 0700);
    EXPECT_EQ(f.log.GetCountOfType(0), 1);
    EXPECT_EQ(ReadFile(f.PreferencesPath()), ReadFixture("global.pref"));
    // The old file survives unchanged and the failed save leaves no file of its own behind.
    EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"global.pref"});
}

TEST(AudioPluginDefaultSettingsTest, SettingTheDefaultsFiresOneEventEach)
{
    CSettingsFixture f;
    CEventCounter input(f.settings.GetInputCCSettingsChangedEvent());
    CEventCounter output(f.settings.GetOutputCCSettingsChangedEvent());
    CEventCounter automation(f.settings.GetAutomationSettingsChangedEvent());
    CMIDICCSettings inputs(3);
    inputs.GetItem(0).SetNumber(50);
    f.settings.SetInputCCSettings(inputs);
    // Setting the inputs fires only the input event, once.
    EXPECT_EQ(input.Count(), 1);
    EXPECT_EQ(output.Count(), 0);
    f.settings.SetOutputCCSettings(CMIDICCSettings(2));
    f.settings.SetAutomationSettings(CAutomationSettings(2));
    EXPECT_EQ(output.Count(), 1);
    EXPECT_EQ(automation.Count(), 1);
}

// Two instances saving together: every state of the file that a reader sees is a whole document.
TEST(AudioPluginDefaultSettingsTest, ConcurrentSavesNeverLeaveAHalfWrittenFile)
{
    // Large parameter lists make each save write a long document, giving the reader more chances
    // to see a partial one.
    CSettingsFixture f(200, 50);
    CSettingsFixture other(200, 50);
    // The second instance has its own paths object over the same folder and its own parameter
    // lists.
    CPreferencesFolderPaths samePaths(f.folder.Path());
    CAudioPluginDefaultSettings second(&samePaths);
    second.Init(other.inputInfos, other.outputInfos);
    f.settings.SetSkinFile("/first.xml");
    // The file must exist before the reader starts, or its first loads would count as failures.
    f.settings.Save();

    // Each save has a change to write, so each one rewrites the file.
    std::atomic<bool> done{false};
    std::thread first(
        [&]
        {
            for (int i = 0; i < 20; ++i)
            {
                // Alternating skins make every save differ from the last one.
                f.settings.SetSkinFile(i % 2 == 0 ? "/a.xml" : "/b.xml");
                f.settings.Save();
            }
        });
    std::thread secondThread(
        [&]
        {
            for (int i = 0; i < 20; ++i)
            {
                second.SetSkinFile(i % 2 == 0 ? "/c.xml" : "/d.xml");
                second.Save();
            }
        });
    int readsThatFailed = 0;
    std::thread reader(
        [&]
        {
            // The reader keeps loading until both writers have finished and done is set.
            while (!done.load())
            {
                Serialization::CXmlDataObject document("GlobalSettings", 0);
                if (!document.LoadFile(f.PreferencesPath().c_str()))
                    ++readsThatFailed;
            }
        });
    first.join();
    secondThread.join();
    done.store(true);
    reader.join();
    EXPECT_EQ(readsThatFailed, 0);
    // Whatever the interleaving, only the preferences file remains in the folder.
    EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"global.pref"});
}

} // namespace
} // namespace Orvik::Audio::Plugin
