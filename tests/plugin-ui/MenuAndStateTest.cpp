#include "audio/plugin/presets/Preset.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/plugin-ui/EditorFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

class CNamedPreset : public IPreset
{
public:
    explicit CNamedPreset(const char* name) : m_name(name) {}
    const char* GetName() override { return m_name; }
    void Load() override { ++loads; }
    int loads = 0;

private:
    const char* m_name;
};

class CPresetList : public IPresets
{
public:
    int GetCount() const override { return static_cast<int>(presets.size()); }
    const IPreset& GetConstItem(int index) const override { return *presets[static_cast<size_t>(index)]; }
    IPreset& GetItem(int index) override { return *presets[static_cast<size_t>(index)]; }
    std::vector<IPreset*> presets;
};

// A program state of one number and the editor's "GUI" object, as the plug-in internals write it.
class CProgramState : public Serialization::ISerializable
{
public:
    explicit CProgramState(CAudioPluginSkinGUI& editor) : m_editor(editor) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("value", value) && stream.WriteObject("GUI", m_editor);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("value", value) && stream.ReadObject("GUI", m_editor);
    }
    int value = 0;

private:
    CAudioPluginSkinGUI& m_editor;
};

class MenuTest : public EditorTest
{
protected:
    std::vector<std::string> MenuTitles()
    {
        m_editor->OpenMenu();
        const auto& menus = Cocoa::Script::MenusShown();
        return menus.empty() ? std::vector<std::string>{} : menus.back().titles;
    }
    CNamedPreset m_first{"Warm"};
    CNamedPreset m_second{"Wide"};
    CPresetList m_presets;
};

TEST_F(MenuTest, EntriesFollowTheConnections)
{
    using Titles = std::vector<std::string>;
    const Titles tail = {"Preset Settings...", "Global Settings...", "",
                         "Check for Updates",  "Get More Skins",     "About"};
    auto with = [&](Titles head)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    ASSERT_TRUE(Open());
    EXPECT_EQ(MenuTitles(), with({"Set Preset Skin...", "Use Global Skin", "", "Undo", "Redo", ""}));

    m_connections.historyManager = nullptr;
    Connect();
    EXPECT_EQ(MenuTitles(), with({"Set Preset Skin...", "Use Global Skin", "", ""}));

    CProgramState state(*m_editor);
    m_connections.historyManager = nullptr;
    m_connections.pluginState = &state;
    Connect();
    EXPECT_EQ(MenuTitles(),
              with({"Set Preset Skin...", "Use Global Skin", "", "", "Load Preset...", "Save Preset..."}));

    m_presets.presets = {&m_first, &m_second};
    m_connections.pluginState = nullptr;
    m_connections.presets = &m_presets;
    Connect();
    EXPECT_EQ(MenuTitles(), with({"Factory Presets", "", "Set Preset Skin...", "Use Global Skin", "", ""}));

    // An empty collection gives no submenu.
    m_presets.presets.clear();
    EXPECT_EQ(MenuTitles(), with({"Set Preset Skin...", "Use Global Skin", "", ""}));
}

// "User Manual" is offered only while the data folder holds the manual; the build stages it there.
TEST_F(MenuTest, UserManualAppearsWhenTheDataFolderHoldsIt)
{
    ASSERT_TRUE(Open());
    const std::vector<std::string> without = MenuTitles();
    EXPECT_EQ(std::count(without.begin(), without.end(), "User Manual"), 0);
    const std::string staged = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/manual.pdf";
    ASSERT_TRUE(std::filesystem::exists(staged));
    std::filesystem::copy_file(staged, m_data + "/manual.pdf");
    const std::vector<std::string> with = MenuTitles();
    const auto manual = std::find(with.begin(), with.end(), "User Manual");
    ASSERT_NE(manual, with.end());
    EXPECT_EQ(*(manual + 1), "Check for Updates");
    EXPECT_EQ(with.size(), without.size() + 1);
}

// The manual and the web pages open with the system's opener; where none opens them, the user is told.
TEST_F(MenuTest, AnEntryTheSystemCannotOpenSaysSo)
{
    ASSERT_TRUE(Open());
    GUI::SetSystemOpener("true");
    m_editor->OpenWebsite();
    m_editor->OpenSkinsPage();
    EXPECT_TRUE(Alerts().empty());
    GUI::SetSystemOpener("false");
    m_editor->OpenWebsite();
    GUI::SetSystemOpener(nullptr);
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Could not open \"https://"), std::string::npos) << alerts[0];
}

TEST_F(MenuTest, FactoryPresetLoadsAndRecordsACheckpoint)
{
    m_presets.presets = {&m_first, &m_second};
    m_connections.presets = &m_presets;
    m_connections.historyManager = &m_history;
    Connect();
    m_editor->LoadFactoryPreset(1);
    m_editor->LoadFactoryPreset(2);
    m_editor->LoadFactoryPreset(-1);
    EXPECT_EQ(m_first.loads, 0);
    EXPECT_EQ(m_second.loads, 1);
    EXPECT_EQ(m_history.checkpoints, 1);
}

TEST_F(MenuTest, UseGlobalSkinWithTheSameFileOnlySetsTheFlag)
{
    m_connections.historyManager = &m_history;
    Connect();
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_history.updates, 1);
    SetPresetSkin(GlobalSkin());
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    m_editor->UseGlobalSkin();
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_history.checkpoints, 0);
}

TEST_F(MenuTest, SetPresetSkinCancelledChangesNothing)
{
    m_connections.historyManager = &m_history;
    Connect();
    ASSERT_TRUE(Open());
    const std::string before = m_editor->GetSkinFile();
    m_editor->SetPresetSkin();
    EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose skin for current preset"});
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), before);
    EXPECT_EQ(m_history.checkpoints, 0);

    const std::string mine = Write("mine.xml", R"(<SKIN width="40" height="30"/>)");
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, mine);
    m_editor->SetPresetSkin();
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), mine);
    EXPECT_EQ(m_history.checkpoints, 1);
}

TEST_F(MenuTest, PresetFileSavedAndLoadedBack)
{
    CProgramState state(*m_editor);
    m_connections.pluginState = &state;
    m_connections.historyManager = &m_history;
    Connect();
    ASSERT_TRUE(Open());
    const std::string mine = Write("mine.xml", R"(<SKIN width="40" height="30"/>)");
    SetPresetSkin(mine);
    state.value = 7;
    const std::string file = m_folder.Path() + "/a.preset";
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, file);
    m_editor->SavePreset();
    ASSERT_TRUE(std::filesystem::exists(file));
    Serialization::CXmlDataObject written("Preset", 0);
    ASSERT_TRUE(written.LoadFile(file.c_str()));

    state.value = 0;
    m_editor->UseGlobalSkin();
    const int checkpoints = m_history.checkpoints;
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, file);
    m_editor->LoadPreset();
    EXPECT_EQ(state.value, 7);
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), mine);
    EXPECT_EQ(m_history.checkpoints, checkpoints + 1);
    EXPECT_TRUE(Alerts().empty());

    // A file that is not XML: the load error, and still a checkpoint.
    const std::string junk = Write("junk.preset", "not xml at all");
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, junk);
    m_editor->LoadPreset();
    EXPECT_EQ(Alerts(),
              std::vector<std::string>{"Load Preset Error|Could not load preset file. Invalid preset file."});
    EXPECT_EQ(m_history.checkpoints, checkpoints + 2);

    // Cancelling the save dialog writes nothing and shows nothing.
    const size_t panels = Cocoa::Script::PanelsShown().size();
    m_editor->SavePreset();
    EXPECT_EQ(Cocoa::Script::PanelsShown().size(), panels + 1);
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(MenuTest, ActionsReachOnlySkinsThatAskForThemAndOnlyWhenTheyCanRun)
{
    const std::string skin = Write("actions.xml", R"(<SKIN width="10" height="10">
        <EXPOSED_OBJECTS object_ids="OpenMenu;Undo;SavePreset;LoadPreset"/></SKIN>)");
    auto exposed = [&](const char* name)
    { return m_editor->GetSkinWindow().GetSkinData().GetSkinModel().GetDictionary()->Find(name) != nullptr; };
    m_connections.historyManager = nullptr;
    Connect();
    SetPresetSkin(skin);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(exposed("OpenMenu"));
    EXPECT_FALSE(exposed("DisplayAbout"));
    EXPECT_FALSE(exposed("Undo"));
    EXPECT_FALSE(exposed("SavePreset"));

    CProgramState state(*m_editor);
    m_connections.pluginState = &state;
    m_connections.historyManager = &m_history;
    Connect();
    SetPresetSkin(skin);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(exposed("Undo"));
    EXPECT_TRUE(exposed("SavePreset"));
    EXPECT_TRUE(exposed("LoadPreset"));
    EXPECT_FALSE(exposed("Redo"));
}

// State operations from a second thread while the window's thread opens and closes the editor: neither
// thread may wait for the other while the editor's lock is taken.
TEST_F(EditorTest, StateOperationsFromAnotherThreadDoNotDeadlockWithOpenAndClose)
{
    std::atomic<bool> stop{false};
    std::atomic<int> operations{0};
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            while (!stop.load())
            {
                Serialization::CMemDataObject state;
                m_editor->Serialize(state);
                m_editor->DeSerialize(state);
                operations.fetch_add(1);
            }
            done.store(true);
        });
    // Until both sides have gone round 50 times; the deadline only guards against a hang (generous: under the
    // sanitisers on a busy machine a round takes a second).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    int cycles = 0;
    while (std::chrono::steady_clock::now() < deadline && (cycles < 50 || operations.load() < 50))
    {
        ASSERT_TRUE(Open());
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.001, false);
        m_editor->Close();
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.001, false);
        ++cycles;
    }
    stop.store(true);
    // Serve the worker's last hand-over, if any, before joining it.
    while (!done.load())
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.001, false);
    worker.join();
    EXPECT_GE(cycles, 50);
    EXPECT_GE(operations.load(), 50);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
