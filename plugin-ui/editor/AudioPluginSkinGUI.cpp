#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "plugin-ui/editor/EditorWork.h"

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "audio/plugin/model/AudioPluginModel.h"
#include "audio/plugin/model/ModelExposure.h"
#include "audio/plugin/model/PluginObjectsExposure.h"
#include "audio/plugin/presets/Preset.h"
#include "audio/plugin/settings/MIDIController.h"
#include "core/system/FilePath.h"
#include "datamodel/actions/Action.h"
#include "gui/dialogs/FileDialog.h"
#include "gui/menus/Menu.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXThreadInvoker.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/NSThread.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"
#include "platform/vst/EditorThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CAction;
using DataModel::Objects::IConstAction;
using Private::COwnWork;
using Private::SameText;
using Private::TakeText;

namespace
{

// Placeholders until the maker's real addresses are supplied.
constexpr const char* kUpdatesAddress = "https://example.org/chorus/updates";
constexpr const char* kSkinsAddress = "https://example.org/chorus/skins";
// How often the editor folds the host's values into the history, so that Undo and Redo show whether they
// can still change anything.
constexpr int kHistoryTickMs = 50;
constexpr const char* kSkinLoadError = "Could not load skin. Please choose a valid skin file.";
constinit const Cocoa::TMessage<void(Cocoa::NSSize)> kSetContentSize("setContentSize:");
constinit const Cocoa::TMessage<void()> kUpdateWindows("updateWindows");

class CLockGuard
{
public:
    explicit CLockGuard(System::CCriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockGuard() { m_lock.Unlock(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    System::CCriticalSection& m_lock;
};

// Ends an input hold when it runs, or when it is dropped unrun.
class CInputRelease : public Core::ICommand
{
public:
    explicit CInputRelease(std::unique_ptr<Cocoa::NSX11InputHold> hold) : m_hold(std::move(hold)) {}
    void Execute() override { m_hold.reset(); }

private:
    std::unique_ptr<Cocoa::NSX11InputHold> m_hold;
};

// Undo or redo of the history manager, posted to the window's thread; enabled while the history can. The
// user's input waits from the click until the step was applied and told to the host: a press on a knob a few
// milliseconds after the click, read in the same pass, would otherwise begin its gesture before the step,
// from the value before it.
class CHistoryAction : public virtual IConstAction
{
public:
    CHistoryAction(System::IThreadInvoker* invoker, Serialization::IHistoryManager* history, bool redo)
        : m_invoker(invoker),
          m_wrapper(invoker, history,
                    redo ? &Serialization::IHistoryManager::Redo : &Serialization::IHistoryManager::Undo,
                    redo ? &Serialization::IHistoryManager::CanRedo
                         : &Serialization::IHistoryManager::CanUndo,
                    redo ? &Serialization::IHistoryManager::GetRedoChangedEvent
                         : &Serialization::IHistoryManager::GetUndoChangedEvent)
    {
        m_wrapper.GetInfo().SetName(redo ? "Redo" : "Undo");
    }
    bool IsEnabled() const override { return m_wrapper.IsEnabled(); }
    void Execute() override
    {
        // Input is held only on the window's own thread, where it is read.
        std::unique_ptr<Cocoa::NSX11InputHold> hold;
        if (Cocoa::NSMainThreadIsOwn())
            hold = std::make_unique<Cocoa::NSX11InputHold>();
        m_wrapper.Execute();
        if (hold)
            m_invoker->InvokeAsync(new CInputRelease(std::move(hold)), true);
    }
    Core::IEventProvider* GetEnableChangedEvent() override { return m_wrapper.GetEnableChangedEvent(); }
    DataModel::Objects::IConstActionInfo& GetInfo() override { return m_wrapper.GetInfo(); }

private:
    System::IThreadInvoker* m_invoker;
    DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager> m_wrapper;
};

Cocoa::id EditorWindowIn(void* hostWindow)
{
    return Cocoa::NSWindowInX11Window(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hostWindow)));
}

// Editors live on the library's own main thread, never on a host's: a menu or dialog open there holds no host
// thread, and the host's calls go there and wait only for their own work.
const VstEditorThread kEditorThread{
    Cocoa::NSMainThreadAcquire,
    Cocoa::NSMainThreadRelease,
    Cocoa::NSMainThreadRun,
    Cocoa::NSMainThreadIsOwn,
    [](void* hostWindow)
    {
        Cocoa::id window = EditorWindowIn(hostWindow);
        return window == nullptr || Cocoa::NSWindowCancelModalRuns(window) == 0;
    },
    [](void* hostWindow)
    {
        if (Cocoa::id window = EditorWindowIn(hostWindow))
            Cocoa::NSWindowEndClosing(window);
    },
    [](void* hostWindow, std::function<void()> then)
    {
        Cocoa::id window = EditorWindowIn(hostWindow);
        return window != nullptr && Cocoa::NSWindowAfterHeldRuns(window, std::move(then));
    },
};

// An action of the menu over an editor operation, with its label and enabled state.
CAction* MenuAction(Core::ICommand* command, const char* label, bool enabled = true)
{
    auto* action = new CAction(command, 1);
    action->GetInfo().SetName(label);
    action->Enable(enabled);
    return action;
}

} // namespace

CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : m_menuAction(&m_skinWindow.GetThreadInvoker(), this, &CAudioPluginSkinGUI::OpenMenu),
      m_loadPresetAction(&m_skinWindow.GetThreadInvoker(), this, &CAudioPluginSkinGUI::LoadPreset),
      m_savePresetAction(this, &CAudioPluginSkinGUI::SavePreset),
      m_aboutAction(this, &CAudioPluginSkinGUI::DisplayAbout),
      m_manualAction(this, &CAudioPluginSkinGUI::OpenManual),
      m_websiteAction(this, &CAudioPluginSkinGUI::OpenWebsite),
      m_resetMIDIAction(this, &CAudioPluginSkinGUI::ResetPresetMIDISettings)
{
    VstSetEditorThread(&kEditorThread);
    TakeText(GetPluginDataFolderPath(), m_dataFolder);
    m_skinWindow.GetStateChangedEvent()->AddListener(&m_stateForwarder);
    m_skinWindow.SetContextCommand(&m_menuAction);
    m_loadPresetAction.GetInfo().SetName("Load Preset...");
    m_savePresetAction.GetInfo().SetName("Save Preset...");
    m_manualAction.GetInfo().SetName("User Manual");
    m_websiteAction.GetInfo().SetName("Check for Updates");
    m_aboutAction.GetInfo().SetName("About");
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    Core::ICommand* historyTick = &m_historyTick;
    m_valueTimers.RemoveTimer(historyTick, false);
    m_skinWindow.GetStateChangedEvent()->RemoveListener(&m_stateForwarder);
    m_skinWindow.GetSizeChangedEvent()->RemoveListener(&m_sizeCommand);
    m_isolationWidget.DestroyNative();
    CloseHostWindow();
    SetConnections(nullptr);
}

void CAudioPluginSkinGUI::UnhookModel()
{
    if (IAudioPluginModel* model = m_connections.pluginModel)
    {
        model->GetModelChangedEvent()->RemoveListener(m_skinWindow.GetStateChangeListener());
        model->GetModelStateChangedEvent()->RemoveListener(m_skinWindow.GetModificationListener());
    }
}

void CAudioPluginSkinGUI::TakeUndoActions(std::unique_ptr<IConstAction>& undo,
                                          std::unique_ptr<IConstAction>& redo)
{
    redo = std::move(m_redoAction);
    undo = std::move(m_undoAction);
}

void CAudioPluginSkinGUI::OnIdle()
{
    // Only where the editor's thread is the caller's own (no thread of the library's runs it).
    if (HasView() && !Cocoa::NSMainThreadIsOwn())
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0, false);
}

void CAudioPluginSkinGUI::SetConnections(const IPluginGUIConnections* connections)
{
    // The old undo and redo actions go after the lock is released: destroying one waits for a run of it that
    // was posted to the window's thread, and that run (an undo restoring the program state, whose editor
    // state comes back to this editor) takes the lock. They still go before this returns, while the history
    // they call is alive.
    std::unique_ptr<IConstAction> oldUndo;
    std::unique_ptr<IConstAction> oldRedo;
    CLockGuard guard(m_lock);
    UnhookModel();
    m_isolationWidget.DestroyNative();
    m_skinWindow.DestroyNative();
    TakeUndoActions(oldUndo, oldRedo);
    CGUIConnections copy;
    if (connections != nullptr)
    {
        copy.productInfo = connections->GetProductInfo();
        // The library's windows say whose they are: window managers read the name, alerts show it as title.
        if (copy.productInfo != nullptr)
            Cocoa::NSApplicationSetDisplayName(copy.productInfo->GetName());
        copy.processInfo = connections->GetProcessInfo();
        copy.inputParams = connections->GetInputParams();
        copy.outputParams = connections->GetOutputParams();
        copy.outputCurves = connections->GetOutputCurves();
        copy.pluginModel = connections->GetPluginModel();
        copy.pluginState = connections->GetPluginState();
        copy.historyManager = connections->GetHistoryManager();
        copy.midiController = connections->GetMIDIController();
        copy.defaultSettings = connections->GetDefaultSettings();
        copy.midiInputDefault = connections->GetMIDIInputDefaultFlag();
        copy.midiOutputDefault = connections->GetMIDIOutputDefaultFlag();
        copy.automationOutputDefault = connections->GetAutomationOutputDefaultFlag();
        copy.presets = connections->GetPresets();
        copy.dataPath = connections->GetDataPath();
    }
    m_connections = copy;
    m_skinWindow.SetHistoryManager(m_connections.historyManager);
    if (IAudioPluginModel* model = m_connections.pluginModel)
    {
        model->GetModelChangedEvent()->AddListener(m_skinWindow.GetStateChangeListener());
        model->GetModelStateChangedEvent()->AddListener(m_skinWindow.GetModificationListener());
    }
    if (Serialization::IHistoryManager* history = m_connections.historyManager)
    {
        m_undoAction = std::make_unique<CHistoryAction>(&m_skinWindow.GetThreadInvoker(), history, false);
        m_redoAction = std::make_unique<CHistoryAction>(&m_skinWindow.GetThreadInvoker(), history, true);
    }
    if (m_connections.defaultSettings != nullptr)
        GlobalSkinFile(m_skinFile);
}

bool CAudioPluginSkinGUI::Open(void* parentView)
{
    if (parentView == nullptr)
        return false;
    // The open draws the editor but takes no input: a click the user gave another editor meanwhile is that
    // editor's to handle at the loop's next pass, not inside this host call.
    const Cocoa::NSX11InputHold holdInput;
    // No editor state is touched until the host's window is found, which may take a short wait for a window
    // the host has not sent to the server yet: state calls of other threads go on meanwhile. Without a
    // window that can show the editor, the editor stays as it was.
    const auto xid = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parentView));
    Cocoa::id view = Cocoa::NSViewCreateInX11Window(xid);
    if (view == nullptr)
        return false;
    CLockGuard guard(m_lock);
    Cocoa::id previous = m_hostWindow;
    m_hostWindow = GUI::OSX::kWindow(view);
    const bool opened = OpenInView(view);
    FitHostWindow();
    if (previous != nullptr && previous != m_hostWindow)
        GUI::OSX::kClose(previous);
    // The host sees the editor drawn when the open returns.
    kUpdateWindows(Cocoa::NSApp());
    return opened;
}

void CAudioPluginSkinGUI::CloseHostWindow()
{
    if (m_hostWindow == nullptr)
        return;
    Cocoa::id window = m_hostWindow;
    m_hostWindow = nullptr;
    GUI::OSX::kClose(window);
}

bool CAudioPluginSkinGUI::OpenInView(Cocoa::id parent)
{
    if (parent == nullptr)
        return false;
    CLockGuard guard(m_lock);
    if (m_isolationWidget.IsCreated() && m_skinWindow.IsCreated())
    {
        GUI::SetNativeParent(m_isolationWidget.GetNativeView(), parent);
        // The move ended the fallback's boxes unanswered: the chain runs again from the user's choice, and
        // reports again in the new window.
        if (PutBackUnansweredChoice())
            LoadSkinWithFallback();
        m_isolationWidget.SetSize(m_skinWindow.GetSize());
        m_skinWindow.ReapplyOpacity();
        return true;
    }
    m_isolationWidget.SetPosition(Core::C2DPoint(0, 0));
    m_isolationWidget.Show(false);
    m_isolationWidget.CreateInNativeView(parent);
    // At most one subscription, whatever happened since the last open.
    m_skinWindow.GetSizeChangedEvent()->RemoveListener(&m_sizeCommand);
    m_skinWindow.GetSizeChangedEvent()->AddListener(&m_sizeCommand);
    LoadSkinWithFallback();
    m_isolationWidget.SetSize(m_skinWindow.GetSize());
    m_isolationWidget.BringToFront();
    if (m_connections.historyManager != nullptr)
        m_connections.historyManager->UpdateCurrentState();
    return true;
}

void CAudioPluginSkinGUI::Close()
{
    Serialization::IHistoryManager* cutShort = nullptr;
    {
        CLockGuard guard(m_lock);
        m_notices.clear();
        if (HasView() && m_skinWindow.IsLoaded())
        {
            m_lastShownFile = m_skinFile;
            m_lastShownSize = m_skinWindow.GetSize();
        }
        // The boxes of the fallback went unanswered with the close: the skin the user had is still theirs.
        PutBackUnansweredChoice();
        m_skinWindow.GetSizeChangedEvent()->RemoveListener(&m_sizeCommand);
        m_isolationWidget.DestroyNative();
        CloseHostWindow();
        if (m_skinWindow.TakeCutShortStep())
            cutShort = m_connections.historyManager;
    }
    // A drag the close cut short is the user's step, as if let go just before the close. Kept after the lock
    // is released: the history waits for the state lock, whose holder may be waiting for this editor's lock.
    if (cutShort != nullptr)
        cutShort->SaveState();
}

void CAudioPluginSkinGUI::SetVisible(bool visible)
{
    if (m_skinWindow.IsShown() != visible)
        m_isolationWidget.Show(visible);
}

void CAudioPluginSkinGUI::SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_isolationWidget.SetPosition(Core::C2DPoint(left, top));
    const Core::C2DSize size(right - left, bottom - top);
    m_isolationWidget.SetSize(size);
    m_skinWindow.SetSize(size);
}

void CAudioPluginSkinGUI::GetSize(int32_t& width, int32_t& height)
{
    const Core::C2DSize size = HasView() ? m_skinWindow.GetSize() : SizeToOpenAt();
    width = static_cast<int32_t>(size.width);
    height = static_cast<int32_t>(size.height);
}

Core::C2DSize CAudioPluginSkinGUI::SizeToOpenAt()
{
    // The files the fallback would try, in its order; copied under the lock, read outside it (a state call
    // of another thread may want the lock meanwhile).
    std::vector<Core::CCharString> chain;
    Core::CCharString lastShown;
    Core::C2DSize lastSize;
    {
        CLockGuard guard(m_lock);
        Core::CCharString globalSkin;
        GlobalSkinFile(globalSkin);
        const bool presetsOwn = m_skinFile.GetLength() > 0 && !m_useDefault;
        chain.push_back(presetsOwn || m_connections.defaultSettings == nullptr ? m_skinFile : globalSkin);
        if (presetsOwn)
            chain.push_back(globalSkin);
        chain.emplace_back();
        DefaultSkinFile(chain.back());
        lastShown = m_lastShownFile;
        lastSize = m_lastShownSize;
    }
    for (const Core::CCharString& path : chain)
    {
        if (path.GetLength() == 0)
            continue;
        if (lastShown.GetLength() > 0 && SameText(path, lastShown))
            return lastSize;
        Core::C2DSize size;
        switch (m_sizeReader.Read(path.GetText(), size))
        {
        case SkinEngine::CSkinSizeReader::EResult::kGiven:
            return size;
        case SkinEngine::CSkinSizeReader::EResult::kFromContent:
            return Core::C2DSize(0, 0);
        case SkinEngine::CSkinSizeReader::EResult::kUnreadable:
            break;
        }
    }
    return Core::C2DSize(0, 0);
}

void CAudioPluginSkinGUI::FitHostWindow()
{
    if (m_hostWindow == nullptr)
        return;
    const Core::C2DSize size = m_skinWindow.GetSize();
    kSetContentSize(m_hostWindow, Cocoa::NSMakeSize(size.width, size.height));
    // Placed again from the top-left corner of the window's new height.
    m_isolationWidget.SetPosition(Core::C2DPoint(0, 0));
}

void CAudioPluginSkinGUI::OnSkinWindowSizeChanged()
{
    if (!HasView())
        return;
    m_isolationWidget.SetSize(m_skinWindow.GetSize());
    FitHostWindow();
    m_skinWindow.GetThreadInvoker().InvokeAsync(&m_notifySizeCommand, false);
}

// ---------------------------------------------------------------------------------------------------------
// Editor state

namespace
{

// Runs one editor-state operation once, under the editor's lock, wherever it is handed.
class CStateWork : public virtual Core::ICommand
{
public:
    CStateWork(System::CCriticalSection& lock, Core::ICommand& work) : m_lock(lock), m_work(work) {}
    void Execute() override
    {
        CLockGuard guard(m_lock);
        m_work.Execute();
    }

private:
    System::CCriticalSection& m_lock;
    Core::ICommand& m_work;
};

template <class F> class TLambdaCommand : public virtual Core::ICommand
{
public:
    explicit TLambdaCommand(F f) : m_f(std::move(f)) {}
    void Execute() override { m_f(); }

private:
    F m_f;
};

} // namespace

bool CAudioPluginSkinGUI::OnWindowThread()
{
    auto* invoker = dynamic_cast<GUI::COSXThreadInvoker*>(&m_isolationWidget.GetThreadInvoker());
    Cocoa::id thread = invoker != nullptr ? invoker->GetThread() : nullptr;
    const auto threadClass = reinterpret_cast<Cocoa::id>(Cocoa::NSThreadClass());
    if (thread == nullptr || thread != GUI::OSX::kCurrentThread(threadClass))
        return false;
    // A host may drive the editor from a thread of its own while its first thread shares the main thread:
    // only the thread that runs the main loop is the window's.
    return thread != GUI::OSX::kMainThread(threadClass) || GUI::OSX::kIsMainThread(threadClass);
}

bool CAudioPluginSkinGUI::RunOnWindowThread(Core::ICommand& work, bool reads)
{
    std::atomic<bool> ran{false};
    TLambdaCommand once(
        [&work, &ran]
        {
            work.Execute();
            ran = true;
        });
    // In a forked child only the calling thread runs: a lock held at the fork stays held for good, by a
    // thread of the parent that may have been halfway through the editor's state, and the window's thread
    // that a posted run would wait for is not there.
    if (getpid() != m_process)
    {
        if (!m_lock.TryLock())
            return false;
        if (m_stateLock.TryLock())
        {
            if (!m_isolationWidget.IsCreated() || (reads && Cocoa::NSMainThreadWasIdleAtFork()))
                once.Execute();
            m_stateLock.Unlock();
        }
        m_lock.Unlock();
        return ran;
    }
    CStateWork locked(m_stateLock, once);
    // On the window's thread, with the editor open, the work runs at once under the state lock, as a posted
    // run would, without the editor lock: it may be running inside a posted call (an undo restoring the
    // program state) whose invoker a thread holding the editor lock may be waiting for.
    if (OnWindowThread() && m_isolationWidget.IsCreated())
    {
        locked.Execute();
        return true;
    }
    for (;;)
    {
        // While the editor is closed the work runs here; holding the lock keeps Open from opening it
        // meanwhile. The caller may hold the program's state lock, so the lock is only tried: its holders
        // (an open or close under way) never wait for the state lock nor run a dialog, and let it go soon.
        if (!m_lock.TryLock())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const bool closed = !m_isolationWidget.IsCreated();
        if (closed)
            locked.Execute();
        m_lock.Unlock();
        if (closed)
            return true;
        // Never wait for the window's thread while holding the lock: that thread may be waiting for it in
        // Open, Close or SetConnections. The work runs there under the state lock alone, which nothing holds
        // while waiting for another lock. The isolation widget outlives every skin reload, so only a close
        // drops the work; it then runs on the closed editor's path.
        m_isolationWidget.GetThreadInvoker().Invoke(&locked, false);
        if (ran)
            return true;
    }
}

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    auto* self = const_cast<CAudioPluginSkinGUI*>(this);
    TLambdaCommand work([self, &stream] { self->SerializeEditorState(stream); });
    return self->RunOnWindowThread(work, true);
}

bool CAudioPluginSkinGUI::DeSerialize(const Serialization::IReadDataStream& stream)
{
    TLambdaCommand work([this, &stream] { DeSerializeEditorState(stream); });
    return RunOnWindowThread(work, false);
}

CAudioPluginSkinGUI::CSkinChoice CAudioPluginSkinGUI::SavedChoice() const
{
    return m_unansweredChoice ? *m_unansweredChoice : CSkinChoice{m_useDefault, m_skinFile};
}

bool CAudioPluginSkinGUI::SerializeEditorState(Serialization::IWriteDataStream& stream)
{
    const CSkinChoice saved = SavedChoice();
    bool written = stream.WriteBool("useDefault", saved.useDefault);
    if (!saved.useDefault)
    {
        System::CFilePath path(saved.skinFile.GetText());
        path.MakeRelative(m_dataFolder.GetText());
        written = stream.WriteString("skinFile", path.GetText()) && written;
    }
    return m_skinWindow.Serialize(stream) && written;
}

bool CAudioPluginSkinGUI::DeSerializeEditorState(const Serialization::IReadDataStream& stream)
{
    // What the state leaves out stays as the state saved now has it.
    CSkinChoice read = SavedChoice();
    bool useDefault = read.useDefault;
    if (stream.ReadBool("useDefault", useDefault))
    {
        read.useDefault = useDefault;
        char* text = nullptr;
        if (!read.useDefault && stream.ReadString("skinFile", text))
        {
            System::CFilePath path;
            path.Attach(text);
            path.MakeAbsolute(m_dataFolder.GetText());
            read.skinFile.Assign(path.GetText());
        }
    }
    if (read.useDefault && m_connections.defaultSettings != nullptr)
        GlobalSkinFile(read.skinFile);
    // A state that names the choice still awaiting the user's answer (the undo of a step taken meanwhile, a
    // chunk the host saved meanwhile) changes no skin: the fallback stays on the screen and its boxes go on,
    // none asking again. The global skin is compared by the flag alone: the chain may have written another
    // file as the global skin meanwhile.
    if (m_unansweredChoice && read.useDefault == m_unansweredChoice->useDefault &&
        (read.useDefault || SameText(read.skinFile, m_unansweredChoice->skinFile)))
        return m_skinWindow.DeSerialize(stream);
    ++m_statesRestored;
    // The state chooses the skin: no choice of the user's waits to be put back.
    m_unansweredChoice.reset();
    const bool oldUseDefault = m_useDefault;
    const Core::CCharString oldSkinFile(m_skinFile.GetText());
    m_useDefault = read.useDefault;
    m_skinFile = read.skinFile;
    // State work runs under the program's state lock, often inside a host's call: a skin that fails here
    // falls back as opening does, and what the chain has to tell shows once the work has returned.
    if (HasView() && (m_useDefault != oldUseDefault || !SameText(m_skinFile, oldSkinFile)))
        LoadSkinWithFallback();
    return m_skinWindow.DeSerialize(stream);
}

// ---------------------------------------------------------------------------------------------------------
// Skin choice

void CAudioPluginSkinGUI::GlobalSkinFile(Core::CCharString& path) const
{
    if (m_connections.defaultSettings == nullptr)
        return;
    char* text = nullptr;
    m_connections.defaultSettings->GetSkinFile(text);
    TakeText(text, path);
}

void CAudioPluginSkinGUI::DefaultSkinFile(Core::CCharString& path) const
{
    path.Assign("");
    if (m_connections.defaultSettings == nullptr)
        return;
    char* text = nullptr;
    m_connections.defaultSettings->GetDefaultSkinFile(text);
    TakeText(text, path);
}

void CAudioPluginSkinGUI::ShowError(const char* text, const char* title)
{
    GUI::ShowErrorMessage(m_isolationWidget.GetNativeView(), text, title);
}

void CAudioPluginSkinGUI::ShowInfo(const char* text, const char* title)
{
    GUI::ShowInfoMessage(m_isolationWidget.GetNativeView(), text, title);
}

bool CAudioPluginSkinGUI::LoadSkin()
{
    m_skinWindow.DestroyNative();
    SkinEngine::ISkinModelExposure* filter = m_skinWindow.PreParse(m_skinFile.GetText());
    if (filter == nullptr)
        return false;

    std::vector<SkinEngine::ISkinModel*> models;
    if (IAudioPluginModel* pluginModel = m_connections.pluginModel)
    {
        if (pluginModel->GetModel() != nullptr)
            models.push_back(pluginModel->GetModel());
        if (pluginModel->GetSharedModel() != nullptr)
            models.push_back(pluginModel->GetSharedModel());
    }

    struct CNamedAction
    {
        const char* name;
        IConstAction* action;
        // Offered only with a program state to work on.
        bool needsState = false;
    };
    const bool hasState = m_connections.pluginState != nullptr;
    const CNamedAction candidates[] = {
        {"OpenMenu", &m_menuAction},
        {"DisplayAbout", &m_aboutAction},
        {"OpenManual", &m_manualAction},
        {"OpenWebsite", &m_websiteAction},
        {"Undo", m_undoAction.get()},
        {"Redo", m_redoAction.get()},
        {"LoadPreset", &m_loadPresetAction, true},
        {"SavePreset", &m_savePresetAction, true},
        {"ResetPresetMIDISettings", &m_resetMIDIAction},
    };

    SkinEngine::ISkinModel& model = m_skinWindow.GetSkinData().GetSkinModel();
    m_valueTimers.SetRunLoop(Cocoa::CFRunLoopGetCurrent());
    // Undo and Redo follow the host's values as the controls do, also while a box or menu runs.
    m_valueTimers.AddTimer(kHistoryTickMs, &m_historyTick);
    ExposePluginObjects(m_connections, model, filter, m_skinWindow.GetStateChangeListener(),
                        m_skinWindow.GetModificationListener(), &m_inputCCEditedCommand,
                        &m_outputCCEditedCommand, &m_valueTimers);
    for (const CNamedAction& candidate : candidates)
    {
        if (candidate.action != nullptr && (hasState || !candidate.needsState) &&
            filter->IsExposed(candidate.name))
            model.AddAction(candidate.name, candidate.action, 0);
    }
    for (SkinEngine::ISkinModel* source : models)
        ExposeModelThroughProxies(model, *source, filter);

    return m_skinWindow.Open(m_isolationWidget, m_skinFile.GetText(), true);
}

void CAudioPluginSkinGUI::AddNotice(const char* text, const char* title, bool information)
{
    m_notices.push_back(
        [this, text = Core::CCharString(text), title = Core::CCharString(title), information]
        {
            if (information)
                ShowInfo(text.GetText(), title.GetText());
            else
                ShowError(text.GetText(), title.GetText());
            return true;
        });
}

bool CAudioPluginSkinGUI::LoadSkinWithFallback()
{
    Core::CCharString globalSkin;
    GlobalSkinFile(globalSkin);
    if (m_skinFile.GetLength() == 0 || m_useDefault)
    {
        if (m_connections.defaultSettings != nullptr)
            m_skinFile = globalSkin;
        m_useDefault = true;
    }
    const CSkinChoice asked{m_useDefault, m_skinFile};
    m_unansweredChoice.reset();
    // The chain asks no one: the parsing reports and the boxes wait, in the order the chain met them, until
    // the caller (the host's open among them) has returned.
    m_notices.clear();
    m_skinWindow.SetReportSink(
        [this](SkinEngine::CGUISkinWindow::CDeferredReport report)
        {
            m_notices.push_back(
                [this, report = std::move(report)]
                {
                    report(&m_isolationWidget);
                    return true;
                });
        });
    bool loaded = LoadSkin();
    if (!loaded)
    {
        // What the chain shows instead stands once the user answered the skin dialog (a skin chosen, or
        // none); until then the choice asked for is the user's.
        m_unansweredChoice = asked;
        AddNotice(kSkinLoadError, "Error", false);
        // The user may still pick another skin in place of the one that failed; the boxes after it tell
        // what the chain did when the user does not.
        m_notices.push_back([this, failed = m_skinFile, forGlobal = m_useDefault]
                            { return !OfferSkinChoice(failed, forGlobal); });
    }
    if (!loaded && !m_useDefault)
    {
        m_useDefault = true;
        AddNotice("Loading global skin.", "Information", true);
        m_skinFile = globalSkin;
        loaded = LoadSkin();
        if (!loaded)
            AddNotice("Could not load global skin. Loading factory default skin instead.", "Error", false);
    }
    if (!loaded)
    {
        DefaultSkinFile(m_skinFile);
        m_useDefault = !SameText(m_skinFile, globalSkin);
        loaded = LoadSkin();
        if (!loaded)
            AddNotice("Could not load factory default skin. Please reinstall the software.", "Error", false);
    }
    m_skinWindow.SetReportSink({});
    if (!m_notices.empty() && !m_showingNotices)
        m_isolationWidget.GetThreadInvoker().InvokeAsync(&m_noticesCommand, false);
    if (!loaded)
        return false;
    // The global skin is written only when the chain changed it: a skin loaded afresh saves nothing.
    if (m_useDefault && m_connections.defaultSettings != nullptr && !SameText(m_skinFile, globalSkin))
    {
        m_connections.defaultSettings->SetSkinFile(m_skinFile.GetText());
        m_connections.defaultSettings->Save();
    }
    return true;
}

bool CAudioPluginSkinGUI::PutBackUnansweredChoice()
{
    if (!m_unansweredChoice)
        return false;
    m_useDefault = m_unansweredChoice->useDefault;
    m_skinFile = m_unansweredChoice->skinFile;
    m_unansweredChoice.reset();
    return true;
}

bool CAudioPluginSkinGUI::HostEndsEditor() const
{
    Cocoa::id view = m_isolationWidget.GetNativeView();
    return view == nullptr || Cocoa::NSWindowIsClosing(GUI::OSX::kWindow(view));
}

void CAudioPluginSkinGUI::ShowPendingNotices()
{
    // A notice shown meanwhile (inside a box of this loop) is shown by this loop when its turn comes.
    if (m_showingNotices)
        return;
    const COwnWork own(m_isolationWidget.GetNativeView());
    m_showingNotices = true;
    while (!m_notices.empty())
    {
        const std::function<bool()> notice = std::move(m_notices.front());
        m_notices.pop_front();
        if (!notice())
            m_notices.clear();
    }
    m_showingNotices = false;
}

bool CAudioPluginSkinGUI::OfferSkinChoice(const Core::CCharString& failed, bool forGlobal)
{
    Core::CCharString putBack;
    const bool chosen = ChooseSkin(failed.GetText(), forGlobal, putBack);
    // The user's answer, a skin or none, settles the preset's skin; a dialog the host ended answered nothing,
    // and the choice it asked about waits to be put back at the close.
    const bool answered = !HostEndsEditor();
    if (answered)
        m_unansweredChoice.reset();
    if (chosen)
    {
        m_useDefault = forGlobal;
        if (m_useDefault && m_connections.defaultSettings != nullptr)
        {
            m_connections.defaultSettings->SetSkinFile(m_skinFile.GetText());
            m_connections.defaultSettings->Save();
        }
    }
    else if (putBack.GetLength() > 0)
    {
        // A choice that failed to load left the editor without a skin: it shows the chain's again.
        m_skinFile = putBack;
        LoadSkin();
    }
    // The history's current state held the choice asked about: from now on it holds the answer, as the
    // state the host saves does, without a step of its own.
    if (answered && m_connections.historyManager != nullptr)
        m_connections.historyManager->UpdateCurrentState();
    return chosen;
}

bool CAudioPluginSkinGUI::ChooseSkin(const char* start, bool forGlobal, Core::CCharString& putBack)
{
    const Core::CCharString from(start);
    // What the dialog would show again if the user gave up after a choice that failed: the skin shown before
    // its choices, or the one a state restored while the dialog was up.
    Core::CCharString before(m_skinFile.GetText());
    unsigned statesSeen = m_statesRestored;
    bool ownChoiceFailed = false;
    putBack.Assign("");
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(forGlobal ? "Choose global skin" : "Choose skin for current preset");
        dialog.AddFilter("Skin Files (*.xml)", "xml");
        if (from.GetLength() > 0 && System::CFilePath::Exists(from.GetText()))
            dialog.SetInitialPath(from.GetText());
        char* chosen = nullptr;
        const bool confirmed = dialog.Run(&m_isolationWidget, chosen);
        if (m_statesRestored != statesSeen)
        {
            // A state restored meanwhile (the host's, an undo) chose the skin shown now: it stands.
            before = m_skinFile;
            statesSeen = m_statesRestored;
            ownChoiceFailed = false;
        }
        if (!confirmed)
        {
            if (ownChoiceFailed)
                putBack = before;
            return false;
        }
        TakeText(chosen, m_skinFile);
        if (LoadSkin())
            return true;
        ownChoiceFailed = true;
        ShowError(kSkinLoadError, "Error");
    }
}

void CAudioPluginSkinGUI::AskHistory()
{
    // A host thread may hold the lock while it waits for this thread: the next tick asks instead.
    if (!m_lock.TryLock())
        return;
    if (Serialization::IHistoryManager* history = m_connections.historyManager)
    {
        history->CanUndo();
        history->CanRedo();
    }
    m_lock.Unlock();
}

void CAudioPluginSkinGUI::SaveUndoCheckpoint()
{
    if (m_connections.historyManager != nullptr)
        m_connections.historyManager->SaveState();
}

void CAudioPluginSkinGUI::SetPresetSkin()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    const Core::CCharString start(m_skinFile.GetText());
    const Core::C2DPoint position = m_skinWindow.GetPositionInWindow();
    Core::CCharString putBack;
    if (ChooseSkin(start.GetText(), false, putBack))
    {
        m_useDefault = false;
        m_skinWindow.SetPosition(position);
        SaveUndoCheckpoint();
        return;
    }
    if (putBack.GetLength() > 0)
    {
        // The skin shown before may have gone meanwhile too: the chain then shows the next one.
        m_skinFile = putBack;
        if (LoadSkinWithFallback())
        {
            m_skinWindow.SetPosition(position);
            SaveUndoCheckpoint();
        }
    }
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_useDefault)
        return;
    const COwnWork own(m_isolationWidget.GetNativeView());
    m_useDefault = true;
    const Core::CCharString oldSkinFile(m_skinFile.GetText());
    GlobalSkinFile(m_skinFile);
    if (!SameText(m_skinFile, oldSkinFile))
    {
        // A global skin that does not load falls back as opening does, never leaving the editor blank.
        if (m_isolationWidget.IsCreated())
            LoadSkinWithFallback();
        SaveUndoCheckpoint();
    }
}

void CAudioPluginSkinGUI::ApplySkinChoice(bool useDefault, const char* path)
{
    m_useDefault = useDefault;
    if (m_useDefault)
        GlobalSkinFile(m_skinFile);
    else
        m_skinFile.Assign(path);
    // Loaded afresh even when the file is the one shown: images copied beside it since then appear.
    if (HasView())
        LoadSkinWithFallback();
}

// ---------------------------------------------------------------------------------------------------------
// Menu and actions

void CAudioPluginSkinGUI::OpenMenu()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    using Command = Core::TCommand<CAudioPluginSkinGUI>;
    GUI::CPopupMenu menu;
    bool factoryPresets = false;
    if (IPresets* presets = m_connections.presets; presets != nullptr && presets->GetCount() > 0)
    {
        factoryPresets = true;
        auto* submenu = new GUI::CMenu("Factory Presets");
        using PresetCommand = Core::TArgCommand<CAudioPluginSkinGUI, int>;
        for (int i = 0; i < presets->GetCount(); ++i)
        {
            auto* command = new Core::TArgCommandWrapper<PresetCommand>(
                PresetCommand(this, &CAudioPluginSkinGUI::LoadFactoryPreset), i);
            submenu->AddItem(MenuAction(command, presets->GetItem(i).GetName()), true);
        }
        menu.AddSubMenu(submenu, true);
        menu.AddSeparator();
    }
    menu.AddItem(MenuAction(new Command(this, &CAudioPluginSkinGUI::SetPresetSkin), "Set Preset Skin..."),
                 true);
    menu.AddItem(
        MenuAction(new Command(this, &CAudioPluginSkinGUI::UseGlobalSkin), "Use Global Skin", !m_useDefault),
        true);
    menu.SetItemChecked(factoryPresets ? 3 : 1, m_useDefault);
    menu.AddSeparator();
    if (m_undoAction)
        menu.AddItem(m_undoAction.get(), false);
    if (m_redoAction)
        menu.AddItem(m_redoAction.get(), false);
    menu.AddSeparator();
    if (m_connections.pluginState != nullptr)
    {
        menu.AddItem(&m_loadPresetAction, false);
        menu.AddItem(&m_savePresetAction, false);
    }
    menu.AddItem(
        MenuAction(new Command(this, &CAudioPluginSkinGUI::OpenPresetSettings), "Preset Settings..."), true);
    menu.AddItem(
        MenuAction(new Command(this, &CAudioPluginSkinGUI::OpenGlobalSettings), "Global Settings..."), true);
    menu.AddSeparator();
    const char* manual = m_connections.dataPath != nullptr ? m_connections.dataPath->GetManualFilePath() : "";
    if (System::CFilePath::Exists(manual))
        menu.AddItem(&m_manualAction, false);
    menu.AddItem(&m_websiteAction, false);
    menu.AddItem(MenuAction(new Command(this, &CAudioPluginSkinGUI::OpenSkinsPage), "Get More Skins"), true);
    menu.AddItem(&m_aboutAction, false);
    menu.Show(&m_skinWindow, GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::OpenManual()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    OpenOrTell(m_connections.dataPath != nullptr ? m_connections.dataPath->GetManualFilePath() : "");
}

void CAudioPluginSkinGUI::OpenWebsite()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    OpenOrTell(kUpdatesAddress);
}

void CAudioPluginSkinGUI::OpenSkinsPage()
{
    const COwnWork own(m_isolationWidget.GetNativeView());
    OpenOrTell(kSkinsAddress);
}

// A menu entry that shows nothing would leave the user guessing: a system without a program for the manual
// or the web pages says so.
void CAudioPluginSkinGUI::OpenOrTell(const char* target)
{
    Core::CCharString message;
    message.Format("Could not open \"%s\": no program of this system opened it.", target);
    // An opener that gives up only after the wait (xdg-open without a viewer) is told of when it does.
    if (!GUI::OpenWithSystem(target, m_isolationWidget.GetNativeView(), message.GetText(), "Error"))
        ShowError(message.GetText(), "Error");
}

void CAudioPluginSkinGUI::LoadFactoryPreset(int index)
{
    IPresets* presets = m_connections.presets;
    if (presets == nullptr || index < 0 || index >= presets->GetCount())
        return;
    presets->GetItem(index).Load();
    SaveUndoCheckpoint();
}

void CAudioPluginSkinGUI::ResetPresetMIDISettings()
{
    IAudioPluginDefaultSettings* settings = m_connections.defaultSettings;
    IMIDIController* controller = m_connections.midiController;
    if (m_connections.historyManager == nullptr || settings == nullptr || controller == nullptr ||
        m_connections.midiInputDefault == nullptr || m_connections.midiOutputDefault == nullptr)
        return;
    settings->GetInputCCSettings(controller->GetInputCCSettings());
    settings->GetOutputCCSettings(controller->GetOutputCCSettings());
    m_connections.midiInputDefault->SetValue(true);
    m_connections.midiOutputDefault->SetValue(true);
    SaveUndoCheckpoint();
}

void CAudioPluginSkinGUI::OnPresetInputCCEdited()
{
    if (m_skinWindow.GetSkinData().IsCapturing() && m_connections.midiInputDefault != nullptr)
        m_connections.midiInputDefault->SetValue(false);
}

void CAudioPluginSkinGUI::OnPresetOutputCCEdited()
{
    if (m_skinWindow.GetSkinData().IsCapturing() && m_connections.midiOutputDefault != nullptr)
        m_connections.midiOutputDefault->SetValue(false);
}

} // namespace Orvik::Audio::Plugin
