#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/gui/CocoaFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{

const std::string kRepoRoot = ORVIK_SOURCE_DIR;
const std::string kFactorySkin = kRepoRoot + "/audio/vst/plugins/data/Skins/default.xml";

class CTestPaths : public CAudioPluginFilePathsBase
{
public:
    CTestPaths(const std::string& data, const std::string& preferences)
    {
        SetPaths(data.c_str(), preferences.c_str());
    }
};

// The editor's own boxes; the skin window's parsing reports that come before them are left out.
std::vector<std::string> Alerts()
{
    std::vector<std::string> texts;
    for (const auto& alert : Cocoa::Script::AlertsShown())
    {
        if (alert.message.rfind("Skin Parsing", 0) != 0)
            texts.push_back(alert.message + "|" + alert.informative);
    }
    return texts;
}

std::vector<std::string> PanelTitles()
{
    std::vector<std::string> titles;
    for (const auto& panel : Cocoa::Script::PanelsShown())
        titles.push_back(panel.title);
    return titles;
}

// An editor connected to global settings over a temporary data folder whose factory skin is the real one,
// opened into a test window. Main thread.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_data = m_folder.Path() + "/data";
        std::filesystem::create_directories(m_data + "/Skins");
        std::filesystem::create_directories(m_folder.Path() + "/prefs");
        std::filesystem::copy_file(kFactorySkin, m_data + "/Skins/default.xml");
        m_paths = std::make_unique<CTestPaths>(m_data, m_folder.Path() + "/prefs");
        m_settings = std::make_unique<CAudioPluginDefaultSettings>(m_paths.get());
        m_connections.defaultSettings = m_settings.get();
        m_connections.dataPath = m_paths.get();
        m_window = GUI::Testing::NewWindow(600, 400);
        Connect();
    }
    void TearDown() override
    {
        m_editor.reset();
        GUI::OSX::kClose(m_window);
        GUI::OSX::kRelease(m_window);
        Cocoa::Script::Reset();
    }
    void Connect() { m_editor->SetConnections(&m_connections); }
    bool Open() { return m_editor->OpenInView(GUI::OSX::kContentView(m_window)); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string GlobalSkin()
    {
        char* text = nullptr;
        m_settings->GetSkinFile(text);
        std::string path = text != nullptr ? text : "";
        delete[] text;
        return path;
    }
    // Reads an editor state that names the skin as the preset's own.
    void SetPresetSkin(const std::string& path)
    {
        Serialization::CMemDataObject state;
        state.WriteBool("useDefault", false);
        state.WriteString("skinFile", path.c_str());
        m_editor->DeSerialize(state);
    }

    Orvik::Testing::CTemporaryFolder m_folder;
    std::string m_data;
    std::unique_ptr<CTestPaths> m_paths;
    std::unique_ptr<CAudioPluginDefaultSettings> m_settings;
    CGUIConnections m_connections;
    Cocoa::id m_window = nullptr;
    std::unique_ptr<CAudioPluginSkinGUI> m_editor = std::make_unique<CAudioPluginSkinGUI>();
};

TEST_F(EditorTest, OpensTheFactorySkinWithoutAnyBox)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
    int32_t width = 0;
    int32_t height = 0;
    m_editor->GetSize(width, height);
    EXPECT_EQ(width, 520);
    EXPECT_EQ(height, 220);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), m_data + "/Skins/default.xml");
    // Opening again only re-parents; nothing is reloaded.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(m_editor->Open(nullptr));
}

TEST_F(EditorTest, AMissingPresetSkinFallsBackToTheGlobalSkinAfterTheUserCancels)
{
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    ASSERT_TRUE(Open());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Error|Could not load skin. Please choose a valid skin file.",
                            "Information|Loading global skin.",
                        }));
    EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose skin for current preset"});
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
}

TEST_F(EditorTest, AMissingGlobalSkinFallsBackToTheFactorySkinWhichBecomesGlobal)
{
    m_settings->SetSkinFile((m_folder.Path() + "/gone.xml").c_str());
    Connect();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"Error|Could not load skin. Please choose a valid skin file."});
    EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose global skin"});
    EXPECT_TRUE(m_editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(GlobalSkin(), m_data + "/Skins/default.xml");
}

TEST_F(EditorTest, PresetAndGlobalSkinsMissingAndTheFactorySkinToo)
{
    std::filesystem::remove(m_data + "/Skins/default.xml");
    m_settings->SetSkinFile((m_folder.Path() + "/global-gone.xml").c_str());
    Connect();
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    ASSERT_TRUE(Open());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{
                            "Error|Could not load skin. Please choose a valid skin file.",
                            "Information|Loading global skin.",
                            "Error|Could not load global skin. Loading factory default skin instead.",
                            "Error|Could not load factory default skin. Please reinstall the software.",
                        }));
    EXPECT_FALSE(m_editor->GetSkinWindow().IsLoaded());
}

TEST_F(EditorTest, AnInvalidChoiceInTheDialogAsksAgainUntilASkinLoads)
{
    const std::string bad = Write("bad.xml", "not a skin");
    const std::string good = Write("good.xml", R"(<SKIN width="30" height="20"/>)");
    SetPresetSkin(m_folder.Path() + "/gone.xml");
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, bad);
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, good);
    ASSERT_TRUE(Open());
    EXPECT_EQ(PanelTitles().size(), 2u);
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), good);
    int32_t width = 0;
    int32_t height = 0;
    m_editor->GetSize(width, height);
    EXPECT_EQ(width, 30);
}

TEST_F(EditorTest, EditorStateStoresSkinsInsideTheDataFolderRelativeAndOthersAbsolute)
{
    // The data folder is the one beside the library holding the editor (here the test program).
    const std::string inside = std::string(m_editor->GetDataFolder()) + "/Skins/mine.xml";
    const std::string outside = Write("outside.xml", R"(<SKIN width="30" height="20"/>)");
    struct Case
    {
        std::string skin;
        std::string stored;
    } cases[] = {
        {inside, "Skins/mine.xml"},
        {outside, outside},
    };
    for (const Case& c : cases)
    {
        SetPresetSkin(c.skin);
        Serialization::CMemDataObject state;
        m_editor->Serialize(state);
        bool useDefault = true;
        ASSERT_TRUE(state.ReadBool("useDefault", useDefault));
        EXPECT_FALSE(useDefault);
        char* text = nullptr;
        ASSERT_TRUE(state.ReadString("skinFile", text));
        EXPECT_EQ(std::string(text), c.stored);
        delete[] text;

        // A fresh editor restores the full path and opens that skin.
        CAudioPluginSkinGUI fresh;
        fresh.SetConnections(&m_connections);
        fresh.DeSerialize(state);
        EXPECT_EQ(std::string(fresh.GetSkinFile()), c.skin);
        EXPECT_FALSE(fresh.UsesGlobalSkin());
    }
}

TEST_F(EditorTest, UseDefaultTrueIgnoresTheStoredSkinFile)
{
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", true);
    state.WriteString("skinFile", "/elsewhere.xml");
    m_editor->DeSerialize(state);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(std::string(m_editor->GetSkinFile()), GlobalSkin());
}

TEST_F(EditorTest, OpenAndCloseManyTimes)
{
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(Open());
        m_editor->Close();
    }
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(m_editor->GetNativeHandle(), nullptr);
}

TEST_F(EditorTest, AboutNamesTheProductAndTheSkin)
{
    Core::CCharString title;
    Core::CCharString text;
    m_editor->ComposeAbout(title, text);
    EXPECT_STREQ(title.GetText(), "About This Plug-in");
    EXPECT_EQ(std::string(text.GetText()).find("\nSkin: "), std::string::npos);
    ASSERT_TRUE(Open());
    m_editor->ComposeAbout(title, text);
    EXPECT_NE(std::string(text.GetText()).find("This Plug-in\nDovrel Audio\n\nSkin: Chorus"),
              std::string::npos);
}

} // namespace
} // namespace Orvik::Audio::Plugin
