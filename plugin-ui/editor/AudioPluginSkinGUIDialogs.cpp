/*
 * Runs the editor's preset file dialogs, its two settings dialogs and its About box on the window
 * thread. Each runs inside a COwnWork scope, so closing the editor waits until the dialog returns.
 * A preset file is the connected program state written into an XML document whose root is named
 * "Preset". The settings dialogs edit copies held in a CSettingsCopies, and only leaving with "Ok"
 * copies them into the MIDI controller or the global defaults. A changed skin choice then goes
 * through ApplySkinChoice, or through a fresh fallback load when the preset follows the global
 * skin.
 */
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "plugin-ui/editor/EditorWork.h"

#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "audio/plugin/settings/MIDIController.h"
#include "gui/dialogs/FileDialog.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "plugin-ui/settings/PluginSettingsDialog.h"
#include "serialization/xml/XmlDataObject.h"

// The editor's preset files, its settings dialogs and its About box.

namespace Orvik::Audio::Plugin
{

using Private::COwnWork;
using Private::SameText;
using Private::TakeText;

namespace
{

// The maker line of the About text, placed between the product line and the skin lines.
constexpr const char* kMaker = "Dovrel Audio";

} // namespace

// Both preset dialogs share the title, the .preset filter and the skin window as parent. On
// success the chosen new[] text is handed to TakeText, which copies it into path and deletes it.
bool CAudioPluginSkinGUI::RunPresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* title,
                                          Core::CCharString& path)
{
    dialog.SetTitle(title);
    dialog.AddFilter("Presets Files (*.preset)", "preset");
    char* chosen = nullptr;
    if (!dialog.Run(&m_skinWindow, chosen))
        return false;
    TakeText(chosen, path);
    return true;
}

void CAudioPluginSkinGUI::SavePreset()
{
    // Held for the whole method, so the save dialog and a later error box both count as the
    // editor's own work.
    const COwnWork own(m_isolationWidget.GetNativeView());
    Serialization::ISerializable* state = m_connections.pluginState;
    // Without a connected program state there is nothing to save, and the method returns before
    // any dialog shows.
    if (state == nullptr)
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetDefaultExtension("preset");
    Core::CCharString path;
    if (!RunPresetDialog(dialog, "Save Preset As", path))
        return;
    // A failure of either the serialization or the file write shows the same error box.
    Serialization::CXmlDataObject document("Preset", 0);
    if (!state->Serialize(document) || !document.SaveFile(path.GetText()))
        GUI::ShowErrorMessage(m_skinWindow.GetNativeView(), "Could not save preset file.",
                              "Save Preset Error");
}

void CAudioPluginSkinGUI::LoadPreset()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    Serialization::ISerializable* state = m_connections.pluginState;
    if (state == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    Core::CCharString path;
    if (!RunPresetDialog(dialog, "Load Preset", path))
        return;
    Serialization::CXmlDataObject document("Preset", 0);
    // The root's name is not checked: any XML file whose program state reads back is a preset.
    if (!document.LoadFile(path.GetText()) || !state->DeSerialize(document))
        GUI::ShowErrorMessage(m_skinWindow.GetNativeView(),
                              "Could not load preset file. Invalid preset file.", "Load Preset Error");
    // The checkpoint is taken after either outcome once a path was chosen; cancelling the dialog
    // returns before it.
    SaveUndoCheckpoint();
}

namespace
{

// What a settings dialog edits instead of the live settings; the editor owns it while the dialog runs. The
// Learn buttons follow the MIDI controller's last message through a proxy ticking on timers of their own:
// the skin window's tick in the default mode only, and the dialog runs modally, in another mode.
struct CSettingsCopies
{
    // The proxy follows the controller's last message on this struct's own timers. Those timers
    // are declared first, so they exist when the proxy is built from their address.
    explicit CSettingsCopies(IMIDIController& controller) : lastMessage(&controller.GetLastMessage(), &timers)
    {
    }

    // Declared before the proxy, which removes its timer when it goes.
    GUI::COSXTimerProvider timers{Cocoa::CFRunLoopGetCurrent(), Cocoa::kCFRunLoopCommonModes};
    CConstMIDICCMessageTimerProxy lastMessage;
    DataModel::CCaptureText skinPath;
    CMIDICCSettings input;
    CMIDICCSettings output;
    CAutomationSettings automation;
};

} // namespace

// The dialog runs over the skin window's native window, or with no parent while the skin window
// has no view. global is passed on unchanged.
bool CAudioPluginSkinGUI::RunSettingsDialog(CPluginSettingsDialog& dialog, bool global)
{
    Cocoa::id view = m_skinWindow.GetNativeView();
    return RunPluginSettingsDialog(dialog, view != nullptr ? GUI::OSX::kWindow(view) : nullptr, global);
}

void CAudioPluginSkinGUI::OpenPresetSettings()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    // Every connection the dialog uses is needed; the parameter lists may be missing (none to show).
    const CGUIConnections& c = m_connections;
    IMIDIController* controller = c.midiController;
    IAudioPluginDefaultSettings* settings = c.defaultSettings;
    if (controller == nullptr || settings == nullptr || c.midiInputDefault == nullptr ||
        c.midiOutputDefault == nullptr || c.automationOutputDefault == nullptr)
        return;
    // The copies start as the controller's live settings and the current skin choice, and the
    // dialog edits only these and the four flags.
    CSettingsCopies copies(*controller);
    copies.input.Assign(controller->GetInputCCSettings());
    copies.output.Assign(controller->GetOutputCCSettings());
    copies.automation.Assign(controller->GetAutomationSettings());
    DataModel::Objects::CBool useGlobalSkin(m_useDefault);
    DataModel::Objects::CBool useGlobalInput(c.midiInputDefault->GetValue());
    DataModel::Objects::CBool useGlobalOutput(c.midiOutputDefault->GetValue());
    DataModel::Objects::CBool useGlobalAutomation(c.automationOutputDefault->GetValue());
    copies.skinPath.SetValue(m_skinFile.GetText());

    CPluginSettingsDialog dialog(&copies.lastMessage, copies.skinPath, c.inputParams, copies.input,
                                 c.outputParams, copies.output, copies.automation, &useGlobalSkin,
                                 &useGlobalInput, &useGlobalOutput, &useGlobalAutomation);
    // A cancel returns here and leaves every live setting, flag and skin untouched.
    if (!RunSettingsDialog(dialog, false))
        return;

    // For each of the three groups, a set flag reloads the controller's settings from the global
    // defaults and discards the dialog's edits to that group; a cleared flag copies the edited
    // values in.
    if (useGlobalInput.GetValue())
        settings->GetInputCCSettings(controller->GetInputCCSettings());
    else
        CopyMIDICCSettingValues(copies.input, controller->GetInputCCSettings());
    if (useGlobalOutput.GetValue())
        settings->GetOutputCCSettings(controller->GetOutputCCSettings());
    else
        CopyMIDICCSettingValues(copies.output, controller->GetOutputCCSettings());
    if (useGlobalAutomation.GetValue())
        settings->GetAutomationSettings(controller->GetAutomationSettings());
    else
        CopyAutomationSettingValues(copies.automation, controller->GetAutomationSettings());
    c.midiInputDefault->SetValue(useGlobalInput.GetValue());
    c.midiOutputDefault->SetValue(useGlobalOutput.GetValue());
    c.automationOutputDefault->SetValue(useGlobalAutomation.GetValue());
    // The skin choice is applied after all MIDI and automation settings. One undo checkpoint then
    // covers the whole dialog, and listeners hear that the state changed.
    ApplySkinChoice(useGlobalSkin.GetValue(), copies.skinPath.GetValue());
    SaveUndoCheckpoint();
    m_stateChangedEvent.Notify();
}

void CAudioPluginSkinGUI::OpenGlobalSettings()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    const CGUIConnections& c = m_connections;
    IAudioPluginDefaultSettings* settings = c.defaultSettings;
    if (settings == nullptr || c.midiController == nullptr)
        return;
    // The copies are sized to the parameter counts, which are zero when a list is missing.
    // Automation follows the output count, so 8 output parameters give 8 automation entries.
    const int inputCount = c.inputParams != nullptr ? c.inputParams->GetCount() : 0;
    const int outputCount = c.outputParams != nullptr ? c.outputParams->GetCount() : 0;
    CSettingsCopies copies(*c.midiController);
    copies.input = CMIDICCSettings(inputCount);
    copies.output = CMIDICCSettings(outputCount);
    copies.automation = CAutomationSettings(outputCount);
    settings->GetInputCCSettings(copies.input);
    settings->GetOutputCCSettings(copies.output);
    settings->GetAutomationSettings(copies.automation);
    Core::CCharString globalSkin;
    GlobalSkinFile(globalSkin);
    copies.skinPath.SetValue(globalSkin.GetText());

    // Null flag pointers mean the global dialog has no use-global switches.
    CPluginSettingsDialog dialog(&copies.lastMessage, copies.skinPath, c.inputParams, copies.input,
                                 c.outputParams, copies.output, copies.automation, nullptr, nullptr, nullptr,
                                 nullptr);
    if (!RunSettingsDialog(dialog, true))
        return;

    // After "Ok" the global defaults take every copy and the skin path and are saved at once; the
    // controller's current settings are not touched here.
    settings->SetInputCCSettings(copies.input);
    settings->SetOutputCCSettings(copies.output);
    settings->SetAutomationSettings(copies.automation);
    settings->SetSkinFile(copies.skinPath.GetValue());
    settings->Save();
    // A preset on the global skin loads it afresh, also when the file is the one shown: images copied beside
    // it since then appear.
    if (m_useDefault && HasView())
    {
        // The comparison is case-sensitive. Choosing the same file reloads the skin without adding
        // an undo step, while a new path records one.
        const bool changed = !SameText(Core::CCharString(copies.skinPath.GetValue()), m_skinFile);
        m_skinFile.Assign(copies.skinPath.GetValue());
        LoadSkinWithFallback();
        if (changed)
            SaveUndoCheckpoint();
    }
}

void CAudioPluginSkinGUI::ComposeAbout(Core::CCharString& title, Core::CCharString& text) const
{
    const DataModel::Objects::IConstProductInfo* product = m_connections.productInfo;
    // The title is "About " plus the product name, or "This Plug-in" without product info. For a
    // product "X" at version "2", the first line of the text reads "X (v2)".
    title.Assign("About ");
    text.Assign("");
    if (product != nullptr)
    {
        title.Append(product->GetName(), false);
        text.Append(product->GetName(), false);
        text.Append(" (v", false);
        text.Append(product->GetVersion(), false);
        text.Append(")", false);
    }
    else
    {
        title.Append("This Plug-in", false);
        text.Append("This Plug-in", false);
    }
    text.Append("\n", false);
    text.Append(kMaker, false);
    text.Append("\n", false);
    const struct
    {
        const char* label;
        const char* value;
    } lines[] = {
        {"\nSkin: ", m_skinWindow.GetName()},
        {"\nSkin design: ", m_skinWindow.GetAuthor()},
        {"\nSkin comment: ", m_skinWindow.GetComment()},
        {"\nSkin requires engine version: ", m_skinWindow.GetRequiredEngineVersion()},
    };
    // A skin line is appended only when the skin window gives a non-empty value, so a skin without
    // an author has no "Skin design: " line. The engine version line always follows.
    for (const auto& line : lines)
    {
        if (line.value != nullptr && line.value[0] != '\0')
        {
            text.Append(line.label, false);
            text.Append(line.value, false);
        }
    }
    text.Append("\nSkinning engine version: ", false);
    text.Append(m_skinWindow.GetEngineVersion(), false);
    text.Append("\n", false);
    text.Append("\nThis product includes software developed by The Apache Software Foundation "
                "(https://www.apache.org/).\nXerces-C++ XML parser, Apache License, Version 2.0.",
                false);
}

void CAudioPluginSkinGUI::DisplayAbout()
{
    // The box runs over the skin window as the editor's own work.
    const COwnWork own(m_isolationWidget.GetNativeView());
    Core::CCharString title;
    Core::CCharString text;
    ComposeAbout(title, text);
    GUI::ShowInfoMessage(m_skinWindow.GetNativeView(), text.GetText(), title.GetText());
}

} // namespace Orvik::Audio::Plugin
