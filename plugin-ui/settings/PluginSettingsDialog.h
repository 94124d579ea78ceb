#pragma once

#include "audio/plugin/gui/PluginGUI.h"
#include "audio/plugin/settings/AutomationSetting.h"
#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/events/Command.h"
#include "datamodel/capture/CaptureText.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TabWidget.h"
#include "gui/windows/Window.h"
#include "plugin-ui/settings/AutomationSettingsPane.h"
#include "plugin-ui/settings/MIDICCSettingsPane.h"
#include "plugin-ui/settings/SkinSettingsPane.h"

namespace Orvik::Audio::Plugin
{

// The modal settings dialog: a tab widget with the "Skin", "MIDI Input", "MIDI Output" and
// "Automation Output" pages (the MIDI and automation ones only where there are settings for them) above "Ok"
// and "Cancel". It edits objects the caller built for it (the skin path, copies of the three settings
// collections and, for the current preset, the four use-global flags; all four null for the global
// settings) and never the live settings: the caller copies the objects back only when Run answers true.
// Every way out but "Ok" (Cancel, Escape, the close box) answers false. The caller's objects must outlive
// the dialog. User-interface thread only; the Learn buttons follow the message proxy, whose timer must tick
// on that thread.
class CPluginSettingsDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    // Null parameter lists stand for none.
    CPluginSettingsDialog(CConstMIDICCMessageTimerProxy* lastMessage, DataModel::CCaptureText& skinPath,
                          const IInputParams* inputParams, CMIDICCSettings& inputMIDISettings,
                          const IOutputParams* outputParams, CMIDICCSettings& outputMIDISettings,
                          CAutomationSettings& automationSettings, DataModel::Objects::CBool* useGlobalSkin,
                          DataModel::Objects::CBool* useGlobalMIDIInput,
                          DataModel::Objects::CBool* useGlobalMIDIOutput,
                          DataModel::Objects::CBool* useGlobalAutomation);
    ~CPluginSettingsDialog() override;

    // The tab widget's and every page's size.
    static constexpr int kTabWidth = 680, kTabHeight = 540, kPageWidth = 665, kPageHeight = 510;

    // Runs the window modally; true only when it was left with "Ok".
    virtual bool Run();

    bool CreateNative(Cocoa::id parent) override { return CreateNativeWindow(parent); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    void OnOk();
    void OnCancel();
    bool IsConfirmed() const { return m_confirmed; }

    GUI::Widgets::CTabWidget& GetTabWidget() { return m_tabWidget; }
    CSkinSettingsPane& GetSkinPane() { return m_skinPane; }
    CMIDICCSettingsPane& GetMIDIInputPane() { return m_midiInputPane; }
    CMIDICCSettingsPane& GetMIDIOutputPane() { return m_midiOutputPane; }
    CAutomationSettingsPane& GetAutomationPane() { return m_automationPane; }
    GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_cancelButton; }

private:
    void AddPage(CSettingsPane& page, const char* label);

    Core::TCommand<CPluginSettingsDialog>* m_okCommand = nullptr;
    Core::TCommand<CPluginSettingsDialog>* m_cancelCommand = nullptr;
    GUI::Widgets::CTabWidget m_tabWidget;
    CSkinSettingsPane m_skinPane;
    CMIDICCSettingsPane m_midiInputPane;
    CMIDICCSettingsPane m_midiOutputPane;
    CAutomationSettingsPane m_automationPane;
    GUI::Widgets::CButton m_okButton;
    GUI::Widgets::CButton m_cancelButton;
    bool m_confirmed = false;
    CMIDICCSettings* m_inputMIDISettings;
    CMIDICCSettings* m_outputMIDISettings;
};

// What the editor calls to show the dialog over its window: hides it, creates its window with the editor's
// window as parent, titles it "Global Settings" (global) or "Current Preset Settings", centres and shows it,
// and runs it. True when the user left with "Ok"; false, showing nothing, when the window cannot be made.
bool RunPluginSettingsDialog(CPluginSettingsDialog& dialog, Cocoa::id parentWindow, bool global);

} // namespace Orvik::Audio::Plugin
