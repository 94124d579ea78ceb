#pragma once

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/gui/CocoaFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/editor-shot/ChorusEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{

// The factory skin with its images, as the build stages them in the stereo plug-in's data folder.
inline const std::string kFactorySkins = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/Skins";
inline const std::string kFactorySkin = kFactorySkins + "/default.xml";

// The editor's own boxes; the skin window's parsing reports that come before them are left out.
inline std::vector<std::string> Alerts()
{
    std::vector<std::string> texts;
    for (const auto& alert : Cocoa::Script::AlertsShown())
    {
        if (alert.message.rfind("Skin Parsing", 0) != 0)
            texts.push_back(alert.message + "|" + alert.informative);
    }
    return texts;
}

inline std::vector<std::string> PanelTitles()
{
    std::vector<std::string> titles;
    for (const auto& panel : Cocoa::Script::PanelsShown())
        titles.push_back(panel.title);
    return titles;
}

// An editor connected to global settings over a temporary data folder whose factory skin is the real one, to
// the chorus's parameters and to a history (the skin's undo and redo buttons need one), opened into a test
// window. Main thread.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        std::filesystem::create_directories(m_data);
        std::filesystem::create_directories(m_folder.Path() + "/prefs");
        std::filesystem::copy(kFactorySkins, m_data + "/Skins");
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
    // Opens the editor, then lets the boxes and the skin dialog that its fallback posted show: they come
    // after the open returned.
    bool Open()
    {
        const bool opened = m_editor->OpenInView(GUI::OSX::kContentView(m_window));
        ShowPosted();
        return opened;
    }
    // Runs what was posted to this thread (the editor's thread here) until now.
    static void ShowPosted() { Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false); }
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
    std::string m_data = m_folder.Path() + "/data";
    CChorusEditorConnections m_connected{m_data.c_str(), (m_folder.Path() + "/prefs").c_str()};
    CAudioPluginDefaultSettings* m_settings = &m_connected.settings;
    CChorusInputParams& m_params = m_connected.params;
    CCountingHistory& m_history = m_connected.history;
    CGUIConnections& m_connections = m_connected.connections;
    Cocoa::id m_window = nullptr;
    std::unique_ptr<CAudioPluginSkinGUI> m_editor = std::make_unique<CAudioPluginSkinGUI>();
};

} // namespace Orvik::Audio::Plugin::Testing
