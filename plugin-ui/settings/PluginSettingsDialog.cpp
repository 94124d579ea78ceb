/*
 * Builds and runs the modal settings window. The constructor hands each page its objects and
 * parameter descriptions, and OnCreate lays out the tab widget, with only the pages that have
 * settings, above the two buttons. OnOk or OnCancel records the answer in m_confirmed and destroys
 * the native window. Run returns that flag after RunModal, and RunPluginSettingsDialog first
 * creates the window under the editor's window.
 */
#include "plugin-ui/settings/PluginSettingsDialog.h"

#include "gui/Cursor.h"
#include "gui/layout/Align.h"
#include "gui/osx/SystemServices.h"

namespace Orvik::Audio::Plugin
{

namespace
{

template <class Params> CParamInfoList Descriptions(const Params* params)
{
    // A null pointer gives an empty list, so the matching pane has no parameter rows.
    CParamInfoList list;
    if (params == nullptr)
        return list;
    for (int i = 0; i < params->GetCount(); ++i)
        list.push_back(&params->GetConstItem(i).GetInfo());
    return list;
}

// Shows the system's busy cursor for its lifetime, then the cursor that was there before.
class CBusyCursor
{
public:
    CBusyCursor() : m_previous(GUI::GetNativeCurrentCursor()), m_busy(GUI::CreateNativeSystemCursor(11))
    {
        GUI::SetNativeCursor(m_busy.GetNativeCursor());
    }
    // Restores the previous cursor on every way out of the scope, including OnCreate's early
    // return.
    ~CBusyCursor() { GUI::SetNativeCursor(m_previous); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

private:
    Cocoa::id m_previous;
    GUI::CCursor m_busy;
};

} // namespace

// The automation page lists the output parameters, as the MIDI output page does.
CPluginSettingsDialog::CPluginSettingsDialog(
    CConstMIDICCMessageTimerProxy* lastMessage, DataModel::CCaptureText& skinPath,
    const IInputParams* inputParams, CMIDICCSettings& inputMIDISettings, const IOutputParams* outputParams,
    CMIDICCSettings& outputMIDISettings, CAutomationSettings& automationSettings,
    DataModel::Objects::CBool* useGlobalSkin, DataModel::Objects::CBool* useGlobalMIDIInput,
    DataModel::Objects::CBool* useGlobalMIDIOutput, DataModel::Objects::CBool* useGlobalAutomation)
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_skinPane(skinPath, useGlobalSkin),
      m_midiInputPane(lastMessage, Descriptions(inputParams), inputMIDISettings, useGlobalMIDIInput),
      m_midiOutputPane(lastMessage, Descriptions(outputParams), outputMIDISettings, useGlobalMIDIOutput),
      m_automationPane(Descriptions(outputParams), automationSettings, useGlobalAutomation),
      m_inputMIDISettings(&inputMIDISettings), m_outputMIDISettings(&outputMIDISettings)
{
    // Set before any native view exists, so the output page's channel range starts at 1.
    m_midiOutputPane.SetOutput(true);
    SetCloseOnEscape(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // Listeners are removed before the commands are deleted, so the buttons keep no pointers to
    // freed commands.
    if (m_okCommand)
        m_okButton.GetClickedEvent()->RemoveListener(m_okCommand);
    if (m_cancelCommand)
        m_cancelButton.GetClickedEvent()->RemoveListener(m_cancelCommand);
    delete m_okCommand;
    delete m_cancelCommand;
    DestroyNative();
}

bool CPluginSettingsDialog::Run()
{
    RunModal();
    // False for every way out but Ok, since only OnOk sets the flag to true.
    return m_confirmed;
}

void CPluginSettingsDialog::AddPage(CSettingsPane& page, const char* label)
{
    page.SetSize(Core::C2DSize(kPageWidth, kPageHeight));
    page.SetPosition(Core::C2DPoint(5, 24));
    // Created inside the tab widget before it is added as a tab.
    page.Create(m_tabWidget);
    m_tabWidget.AddTab(page, label);
}

bool CPluginSettingsDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // Held for the whole build, which creates every page's table.
    CBusyCursor busy;
    CWidgetEventsTarget::OnCreate(event);
    GUI::IWidget* client = GetContent();
    // Without a content view nothing is built, and creation reports failure.
    if (client == nullptr)
        return false;

    GUI::CWidgetLayoutCell root(*client, 4, 4, 4, Layout::kVertical);
    root.SetAutoWidth(true);
    root.SetAutoHeight(true);
    m_tabWidget.Create(*client);
    root.AddCell(new GUI::CWidgetLayoutCell(m_tabWidget, 0, 0, 0, Layout::kVertical),
                 Layout::CLayoutOptions(), true);

    AddPage(m_skinPane, "Skin");
    // Pages with no settings are skipped; the automation page shares the output condition, since
    // it lists the output parameters.
    if (m_inputMIDISettings->GetCount() > 0)
        AddPage(m_midiInputPane, "MIDI Input");
    if (m_outputMIDISettings->GetCount() > 0)
    {
        AddPage(m_midiOutputPane, "MIDI Output");
        AddPage(m_automationPane, "Automation Output");
    }
    m_tabWidget.SetSize(Core::C2DSize(kTabWidth, kTabHeight));

    m_okButton.Create(*client);
    m_okButton.SetText("Ok");
    m_cancelButton.Create(*client);
    m_cancelButton.SetText("Cancel");
    auto* buttons = new Layout::CGroupLayoutCell(0, 0, 2, 2, 5, Layout::kHorizontal);
    buttons->AddCell(new GUI::CWidgetLayoutCell(m_okButton, 0, 0, 0, Layout::kVertical),
                     Layout::CLayoutOptions(), true);
    buttons->AddCell(new GUI::CWidgetLayoutCell(m_cancelButton, 0, 0, 0, Layout::kVertical),
                     Layout::CLayoutOptions(), true);
    Layout::CLayoutOptions right;
    right.SetHAlign(Core::Align::kRight);
    root.AddCell(buttons, right, true);
    root.ReapplyRect();

    // Made only once, so if OnCreate runs again the buttons do not get a second listener.
    if (m_okCommand == nullptr)
    {
        m_okCommand = new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnOk);
        m_okButton.GetClickedEvent()->AddListener(m_okCommand);
    }
    if (m_cancelCommand == nullptr)
    {
        m_cancelCommand = new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnCancel);
        m_cancelButton.GetClickedEvent()->AddListener(m_cancelCommand);
    }
    return true;
}

void CPluginSettingsDialog::OnDestroy(const GUI::IEvent& event)
{
    // Tabs are removed before the base handler runs.
    m_tabWidget.RemoveAllTabs();
    CWidgetEventsTarget::OnDestroy(event);
}

void CPluginSettingsDialog::OnOk()
{
    // Set before DestroyNative, so Run reads the answer once the window is gone.
    m_confirmed = true;
    DestroyNative();
}

void CPluginSettingsDialog::OnCancel()
{
    m_confirmed = false;
    DestroyNative();
}

bool RunPluginSettingsDialog(CPluginSettingsDialog& dialog, Cocoa::id parentWindow, bool global)
{
    // Kept hidden until it is titled and centred, so it never shows at its first position.
    dialog.Show(false);
    if (!dialog.CreateInNativeWindow(parentWindow))
        return false;
    dialog.SetTitle(global ? "Global Settings" : "Current Preset Settings");
    dialog.Center();
    dialog.Show(true);
    return dialog.Run();
}

} // namespace Orvik::Audio::Plugin
