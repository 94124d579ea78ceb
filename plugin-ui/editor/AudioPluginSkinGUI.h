#pragma once

#include <unistd.h>

#include "audio/plugin/gui/PluginGUI.h"
#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"
#include "core/threads/CriticalSection.h"
#include "datamodel/actions/ActionWrapper.h"
#include "datamodel/actions/ConstAsyncActionWrapper.h"
#include "gui/dialogs/FileDialog.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/widgets/CustomWidget.h"
#include "skin/ui/GUISkinWindow.h"
#include "skin/ui/SkinSize.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Orvik::Audio::Plugin
{

class CPluginSettingsDialog;

// The plug-in's editor: opens a skin window inside the host's view (through an isolation widget, the one view
// it puts there), chooses the skin with a fallback chain (the preset's skin, the global skin, a skin the user
// picks, the factory skin), offers the popup menu and the named actions a skin may bind, reads and writes
// user preset files and stores its own part of the program state ("useDefault", "skinFile", then the skin
// window's state).
//
// Owned by the plug-in internals; owns the skin window, the isolation widget and its actions; borrows every
// connection. The host calls it on its user-interface thread, which is the skin window's thread; Serialize
// and DeSerialize may come from any thread. One recursive lock keeps SetConnections, Open, Close and the
// editor-state work apart; a state operation from another thread never waits for the window's thread while
// holding it (it posts the work there, where a second lock keeps it apart from state work of other threads).
// No box or dialog runs while the lock is held: neither opening nor restoring an editor state asks the user
// anything, and what the skin fallback must tell or ask shows after the open or the state work returned.
// Every menu, box and dialog the editor shows is the editor's own, so closing it ends them.
class CAudioPluginSkinGUI : public virtual IPluginGUI
{
public:
    CAudioPluginSkinGUI();
    ~CAudioPluginSkinGUI() override;

    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;

    // IPluginGUI
    // A Linux host has no run loop of ours: its idle call runs one pass of the window thread's loop (posted
    // work, due timers, window-system events), so that the skin's timers, queued commands and posted actions
    // run inside the host.
    void OnIdle() override;
    void SetConnections(const IPluginGUIConnections* connections) override;
    // The parent is what a Linux host gives: its X window id. The editor makes a view filling that window
    // (closed again by Close) and opens in it; false, with nothing changed, when the window cannot show it
    // (no such window on the display, or no display the editor can draw on).
    bool Open(void* parentView) override;
    // Opens inside a native view (NSView) of the caller.
    bool OpenInView(Cocoa::id parentView);
    void Close() override;
    void SetVisible(bool visible) override;
    // The editor's size; while it shows nowhere, the size it will open at: the size it last had when the skin
    // it will load is the one it showed then, else that skin's as its file tells it (the first of the
    // preset's skin, the global skin and the factory skin whose file can be read), read without building it
    // and without asking anyone. 0 x 0 when no skin can be read, or the skin's content alone sizes it.
    void GetSize(int32_t& width, int32_t& height) override;
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }

    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
    const char* GetTitle() const { return ""; }
    Cocoa::id GetNativeHandle() const { return m_isolationWidget.GetNativeView(); }
    Core::IEventProvider* GetStateChangedEvent() { return &m_stateChangedEvent; }
    float GetOpacity() const { return m_skinWindow.GetOpacity(); }
    Core::IEventProvider* GetOpacityChangedEvent() { return m_skinWindow.GetOpacityChangedEvent(); }

    // The program state's "GUI" object; success whatever the editor state did, once it ran (on the window's
    // thread while the editor is open, else on the caller's).
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // The editor-state work itself; window thread (or any thread while no view exists). A restored state
    // whose skin fails shows the next skin of the fallback chain, silently, as opening does. While the
    // fallback's boxes await the user, the state written names the skin they ask about, not the one shown,
    // and a state read back that names it too leaves the fallback and its boxes as they are.
    bool SerializeEditorState(Serialization::IWriteDataStream& stream);
    bool DeSerializeEditorState(const Serialization::IReadDataStream& stream);

    // Skin choice (window thread).
    bool LoadSkin();
    // The fallback chain without asking anyone: the first of the preset's skin, the global skin and the
    // factory skin that loads is shown; the boxes and the skin dialog the chain owes the user (the parsing
    // reports included) are posted to show after the caller returned (ShowPendingNotices).
    bool LoadSkinWithFallback();
    // The skin dialog until a chosen skin loads (true) or the user cancels; it starts at `start` when that
    // file exists, and asks for the global skin or the preset's. A cancel puts back only the dialog's own
    // change: when the user's last choice failed to load and left the editor without a skin, `putBack` names
    // the skin to show again (the one shown before, or one that a state restored meanwhile chose); else it
    // is empty: the skin shown stands, be it the one from before or one a state restored meanwhile chose.
    bool ChooseSkin(const char* start, bool forGlobal, Core::CCharString& putBack);
    // Shows what the last fallback left to tell, in order; posted by the fallback, on the window's thread.
    void ShowPendingNotices();
    void SetPresetSkin();
    void UseGlobalSkin();

    // Menu and actions (window thread).
    void OpenMenu();
    void OpenManual();
    void OpenWebsite();
    void OpenSkinsPage();
    void LoadFactoryPreset(int index);
    void ResetPresetMIDISettings();
    void SavePreset();
    void LoadPreset();
    // The settings dialog over the skin window on copies of the current preset's or the global settings,
    // copied back only when the user leaves it with "Ok".
    void OpenPresetSettings();
    void OpenGlobalSettings();
    void DisplayAbout();
    // The About box's text and title as DisplayAbout shows them.
    void ComposeAbout(Core::CCharString& title, Core::CCharString& text) const;

    bool UsesGlobalSkin() const { return m_useDefault; }
    const char* GetSkinFile() const { return m_skinFile.GetText(); }
    const char* GetDataFolder() const { return m_dataFolder.GetText(); }
    const IPluginGUIConnections& GetConnections() const { return m_connections; }
    SkinEngine::CGUISkinWindow& GetSkinWindow() { return m_skinWindow; }
    GUI::CIsolationWidget& GetIsolationWidget() { return m_isolationWidget; }
    // An undo checkpoint when a history manager is connected.
    void SaveUndoCheckpoint();
    // Asks the history whether Undo and Redo can act: what the host set since is folded into it first, and
    // the actions hear when that left them nothing to change. Never waits for the editor's lock.
    void AskHistory();

private:
    // Changes the skin settings as a confirmed preset settings dialog does: the global skin when useDefault
    // is set, else path; while the window is open, loads it through the fallback chain, afresh also when it
    // is the file shown.
    void ApplySkinChoice(bool useDefault, const char* path);
    // Runs the dialog modally over the skin window; true when it was left with "Ok".
    bool RunSettingsDialog(CPluginSettingsDialog& dialog, bool global);
    void OnSkinWindowSizeChanged();
    Core::C2DSize SizeToOpenAt();
    // Whether the host is ending the editor (closing it, moving it, deleting it or destroying its window):
    // what its runs answer meanwhile is no answer of the user's.
    bool HostEndsEditor() const;
    // Puts back the choice the last fallback replaced while its boxes went unanswered; false without one.
    bool PutBackUnansweredChoice();
    void NotifySizeChanged() { m_sizeChangedEvent.Notify(); }
    void ForwardStateChanged() { m_stateChangedEvent.Notify(); }
    void OnPresetInputCCEdited();
    void OnPresetOutputCCEdited();
    // Runs the work on the window's thread while the editor is open, else here; never drops it, and answers
    // true, in the process the editor was made in. In a forked child (where that thread does not run) it runs
    // here, when no lock of the editor was held at the fork and the editor is closed, or the work only reads
    // and the window's thread was idle at the fork; otherwise it is dropped and the answer is false.
    bool RunOnWindowThread(Core::ICommand& work, bool reads);
    // True on the thread that the editor's views live on.
    bool OnWindowThread();
    // The skin dialog the fallback offers after it showed another skin in place of the failed one; true when
    // the user's choice loaded, which then becomes the preset's skin or the global one. Either answer (a
    // cancel leaves the skin shown) replaces the choice asked about, in the history's current state too.
    bool OfferSkinChoice(const Core::CCharString& failed, bool forGlobal);
    void AddNotice(const char* text, const char* title, bool information);
    bool HasView() const { return m_skinWindow.IsCreated(); }
    void GlobalSkinFile(Core::CCharString& path) const;
    void DefaultSkinFile(Core::CCharString& path) const;
    void ShowError(const char* text, const char* title);
    void OpenOrTell(const char* target);
    void ShowInfo(const char* text, const char* title);
    void UnhookModel();
    // Hands the undo and redo actions over to the caller, who destroys them outside the lock.
    void TakeUndoActions(std::unique_ptr<DataModel::Objects::IConstAction>& undo,
                         std::unique_ptr<DataModel::Objects::IConstAction>& redo);
    void CloseHostWindow();
    // The window in the host's window takes the editor's size; the host fits its own window around it.
    void FitHostWindow();
    // Runs a preset file dialog over the skin window; true with the chosen path.
    bool RunPresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* title, Core::CCharString& path);

    bool m_useDefault = true;
    Core::CCharString m_skinFile;
    Core::CCharString m_dataFolder;
    Core::TCommand<CAudioPluginSkinGUI> m_sizeCommand{this, &CAudioPluginSkinGUI::OnSkinWindowSizeChanged};
    Core::TCommand<CAudioPluginSkinGUI> m_notifySizeCommand{this, &CAudioPluginSkinGUI::NotifySizeChanged};
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_stateChangedEvent;
    Core::TCommand<CAudioPluginSkinGUI> m_stateForwarder{this, &CAudioPluginSkinGUI::ForwardStateChanged};
    Core::TCommand<CAudioPluginSkinGUI> m_historyTick{this, &CAudioPluginSkinGUI::AskHistory};
    // The timers of the parameters' proxies: on the window's thread, in every mode of its loop, so that the
    // controls follow the host and MIDI while a box, dialog or menu of the editor runs. Declared before the
    // skin window, whose model holds the proxies, so that it outlives them.
    GUI::COSXTimerProvider m_valueTimers{nullptr, Cocoa::kCFRunLoopCommonModes};
    SkinEngine::CGUISkinWindow m_skinWindow;
    GUI::CIsolationWidget m_isolationWidget;
    CGUIConnections m_connections;
    using CAsyncAction = DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI>;
    using CAction = DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI>;
    CAsyncAction m_menuAction;
    CAsyncAction m_loadPresetAction;
    CAction m_savePresetAction;
    CAction m_aboutAction;
    CAction m_manualAction;
    CAction m_websiteAction;
    CAction m_resetMIDIAction;
    Core::TCommand<CAudioPluginSkinGUI> m_inputCCEditedCommand{this,
                                                               &CAudioPluginSkinGUI::OnPresetInputCCEdited};
    Core::TCommand<CAudioPluginSkinGUI> m_outputCCEditedCommand{this,
                                                                &CAudioPluginSkinGUI::OnPresetOutputCCEdited};
    std::unique_ptr<DataModel::Objects::IConstAction> m_undoAction;
    std::unique_ptr<DataModel::Objects::IConstAction> m_redoAction;
    // The window made inside the host's X window, closed with the editor.
    Cocoa::id m_hostWindow = nullptr;
    mutable System::CCriticalSection m_lock;
    // What the last fallback has still to show, oldest first; each answers whether the rest still applies.
    std::deque<std::function<bool()>> m_notices;
    // A skin choice (global or the preset's own, with its file).
    struct CSkinChoice
    {
        bool useDefault = true;
        Core::CCharString skinFile;
    };
    // The choice the last fallback replaced with the skin it showed, until the user answered the skin dialog
    // it offers: the editor state keeps it meanwhile, an editor that closes before that puts it back, and its
    // next open reports the failed skin again.
    std::optional<CSkinChoice> m_unansweredChoice;
    // The choice the editor state holds: the one awaiting the user's answer while there is one, else the
    // skin in use.
    CSkinChoice SavedChoice() const;
    // The skin file shown when the editor last closed, and its size then.
    Core::CCharString m_lastShownFile;
    Core::C2DSize m_lastShownSize;
    SkinEngine::CSkinSizeReader m_sizeReader;
    bool m_showingNotices = false;
    Core::TCommand<CAudioPluginSkinGUI> m_noticesCommand{this, &CAudioPluginSkinGUI::ShowPendingNotices};
    // Keeps editor-state work of two threads apart: taken by the work alone, inside m_lock on the caller's
    // thread or inside the thread invoker's run on the window's thread, never the other way round.
    System::CCriticalSection m_stateLock;
    // The process the editor was made in.
    const pid_t m_process = getpid();
    // Editor states restored so far: a dialog that sees the count change while it was up knows that a state
    // (the host's, an undo) chose the skin meanwhile, which its cancel leaves alone.
    unsigned m_statesRestored = 0;
};

} // namespace Orvik::Audio::Plugin
