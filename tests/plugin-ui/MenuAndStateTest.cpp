#include "audio/plugin/presets/Preset.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "serialization/history/IncrementalHistoryManager.h"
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

// The skin an editor state names: the global one (empty), else the file.
std::string StateSkin(const CAudioPluginSkinGUI& editor)
{
    Serialization::CMemDataObject state;
    editor.Serialize(state);
    bool useDefault = true;
    char* text = nullptr;
    std::string skin;
    if (state.ReadBool("useDefault", useDefault) && !useDefault && state.ReadString("skinFile", text))
        skin = text;
    delete[] text;
    return skin;
}

// The preset's skin is missing; the editor opens, and the boxes of its fallback wait (nothing posted has run
// yet) while the global skin shows. Meanwhile the program state names the preset's skin: as the host saves
// it, in a step of the history, in the state its Undo brings back, after a close and at the reopen. Only the
// user's answer (the skin dialog cancelled, or a skin chosen) changes it, in the history's current state too.
TEST_F(EditorTest, TheStateKeepsThePresetsSkinUntilTheUserAnswersForIt)
{
    CProgramState program(*m_editor);
    Serialization::CIncrementalHistoryManager history(&program);
    m_connections.pluginState = &program;
    m_connections.historyManager = &history;
    Connect();
    const std::string gone = m_folder.Path() + "/gone.xml";
    const std::string chosen = Write("chosen.xml", R"(<SKIN width="30" height="20"/>)");
    const struct
    {
        const char* name;
        std::string choice; // the file chosen in the skin dialog; cancelled when empty
        std::string answer; // the skin the state names after the answer
        std::vector<std::string> alerts;
    } cases[] = {
        {"dialog cancelled",
         "",
         "",
         {"Error|Could not load skin. Please choose a valid skin file.", "Information|Loading global skin."}},
        {"skin chosen", chosen, chosen, {"Error|Could not load skin. Please choose a valid skin file."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Cocoa::Script::Reset();
        SetPresetSkin(gone);
        program.value = 0;
        history.Clear();
        const Cocoa::id view = GUI::OSX::kContentView(m_window);
        ASSERT_TRUE(m_editor->OpenInView(view));
        EXPECT_TRUE(m_editor->UsesGlobalSkin()) << "the fallback does not show";
        EXPECT_EQ(StateSkin(*m_editor), gone);

        // A step meanwhile, and its Undo.
        program.value = 5;
        history.SaveState();
        ASSERT_TRUE(history.CanUndo());
        history.Undo();
        EXPECT_EQ(program.value, 0);
        EXPECT_TRUE(m_editor->UsesGlobalSkin());
        EXPECT_EQ(StateSkin(*m_editor), gone);
        history.Redo();
        EXPECT_EQ(program.value, 5);
        EXPECT_EQ(StateSkin(*m_editor), gone);

        // Closed unanswered, then reopened: the boxes wait again.
        m_editor->Close();
        EXPECT_EQ(StateSkin(*m_editor), gone);
        ASSERT_TRUE(m_editor->OpenInView(view));
        EXPECT_EQ(StateSkin(*m_editor), gone);

        if (!c.choice.empty())
            Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, c.choice);
        ShowPosted();
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(PanelTitles(), std::vector<std::string>{"Choose skin for current preset"});
        EXPECT_EQ(StateSkin(*m_editor), c.answer);
        // A step after the answer, and its Undo: the state before the step holds the answer too.
        program.value = 7;
        history.SaveState();
        history.Undo();
        EXPECT_EQ(program.value, 5);
        EXPECT_EQ(StateSkin(*m_editor), c.answer);
        ShowPosted();
        EXPECT_EQ(Alerts(), c.alerts) << "the Undo reported the missing skin again";
        m_editor->Close();
        EXPECT_EQ(StateSkin(*m_editor), c.answer);
    }
    // The editor's actions let go of this test's history before it goes.
    m_connections.historyManager = &m_history;
    m_connections.pluginState = nullptr;
    Connect();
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
