#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/log/MemMessageLog.h"
#include "core/strings/CharString.h"
#include "core/timers/ThreadInvokerSerializer.h"
#include "core/timers/ThreadedTimer.h"
#include "core/timers/TimerSerializer.h"
#include "gui/InputTargets.h"
#include "gui/widgets/CustomWidget.h"
#include "serialization/history/HistoryManager.h"
#include "serialization/streams/Serializable.h"
#include "skin/language/SkinParser.h"
#include "skin/language/model/SkinModel.h"
#include "skin/ui/GUISkinData.h"
#include "skin/ui/SkinUIFactory.h"
#include "skin/ui/SkinWindow.h"

#include <functional>
#include <utility>

namespace Orvik::SkinEngine
{

// The native widget that shows one skin and owns everything the running skin needs: the message log, the
// parser, the factory with its element handler, the skin data (the model and every object the skin made),
// the timers and command queue that drive the model, and the saved values of the skin's persistent objects.
// Open creates the native view, whose creation loads the skin (parse, report, saved state, timers);
// destroying the view saves the state and unloads; the window can then be opened again. Each edit gesture
// on the skin's controls that changed persistent values records one undo step.
//
// Owns its content; borrows the history manager and the context command. Window thread; the threaded timer
// ticks on a thread of its own and hands every tick to the window's thread.
class CGUISkinWindow : public GUI::CCustomWidget,
                       public virtual ISkinWindow,
                       public virtual Serialization::ISerializable,
                       public GUI::CWidgetEventsTarget,
                       public GUI::CMouseTarget
{
public:
    CGUISkinWindow();
    ~CGUISkinWindow() override;

    CGUISkinWindow(const CGUISkinWindow&) = delete;
    CGUISkinWindow& operator=(const CGUISkinWindow&) = delete;

    // Shows the skin of the path inside the parent; true only when it loaded.
    bool Open(GUI::IWidget& parent, const char* path, bool visible);
    // The model pass of the path alone: the exposure the skin asks for, or null when the pass failed.
    ISkinModelExposure* PreParse(const char* path);
    void ReapplyOpacity() { SetOpacity(m_opacity); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetAuthor(const char* text) override { m_author.Assign(text); }
    void SetComment(const char* text) override { m_comment.Assign(text); }
    void SetName(const char* text) override { m_name.Assign(text); }
    void SetRequiredEngineVersion(const char* text) override { m_requiredVersion.Assign(text); }
    void SetEngineVersion(const char* text) override { m_engineVersion.Assign(text); }
    const char* GetAuthor() const { return m_author.GetText(); }
    const char* GetComment() const { return m_comment.GetText(); }
    const char* GetName() const { return m_name.GetText(); }
    const char* GetRequiredEngineVersion() const { return m_requiredVersion.GetText(); }
    const char* GetEngineVersion() const { return m_engineVersion.GetText(); }
    void SetRefreshPriority(int priority) override;
    ISkinUI* GetSkinUI() override { return &m_skinData; }
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    void SetReportMessages(bool report) { m_report = report; }
    // A parsing report to show later, over the owner's view.
    using CDeferredReport = std::function<void(GUI::IWidget* owner)>;
    // While a sink is set, the reports that would show are handed to it instead, in order: an owner that must
    // not wait for a user shows them later. An empty sink shows them at once again.
    void SetReportSink(std::function<void(CDeferredReport)> sink) { m_reportSink = std::move(sink); }
    void SetContent(Graphics::I2DGraphics* content) override;
    void SetOpacity(float opacity) override;
    float GetOpacity() const override;
    Core::IEventProvider* GetOpacityChangedEvent() override { return &m_opacityChanged; }
    bool IsLoaded() const override { return m_loaded; }
    Core::IEventProvider* GetLoadedChangedEvent() override { return &m_loadedChanged; }
    Core::IEventProvider* GetStateChangedEvent() { return &m_stateChanged; }

    void SetHistoryManager(Serialization::IHistoryManager* history) { m_history = history; }
    // True once after the window was destroyed in the middle of a gesture that changed something (the
    // host closed the editor, or its display went away, while the user held a control): the clear ends
    // such a gesture unheard, and its step is the owner's to keep (IHistoryManager::SaveState), once it
    // holds no lock that a thread waiting for the history's may want. The next load drops a step not taken.
    bool TakeCutShortStep() { return std::exchange(m_cutShortStep, false); }
    void SetContextCommand(Core::ICommand* command) { m_contextCommand = command; }
    // The listeners the owner may also hang into its own model's events.
    Core::ICommand* GetStateChangeListener() { return &m_stateChangeListener; }
    Core::ICommand* GetModificationListener() { return &m_modificationListener; }
    const CSkinModel::CState& GetSavedState() const { return m_savedState; }
    CSkinUIFactory& GetFactory() { return m_factory; }
    CGUISkinData& GetSkinData() { return m_skinData; }
    CoreUtilities::CMemMessageLog& GetMessageLog() { return m_log; }
    // The parser of the skin's files, with the budget its last load spent (collection items spend theirs).
    const CSkinParser& GetParser() const { return m_parser; }

    // CCustomWidget
    Graphics::I2DGraphics* GetGraphics() override { return m_content; }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    GUI::IMouseTarget& GetMouseTarget() override { return *this; }

    // Events and mouse targets
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // The window's picture takes the window's size.
    void OnSize(const GUI::ISizeEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnMoveToWindow(const GUI::IEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnLeftClick(const GUI::IMouseEvent& event) override;

private:
    // Reports what the log holds, as SetReportMessages and SetReportSink say.
    void Report();
    void Unload();
    void OnStateChange();
    void FireStateChanged() { m_stateChanged.Notify(); }
    void OnModification() { m_modified = true; }
    void OnCaptureBegin() { m_modified = false; }
    void OnCaptureEnd();
    void ApplySavedState();
    void StoreOpacity(float opacity, bool notify);

    CoreUtilities::CMemMessageLog m_log;
    Graphics::I2DGraphics* m_content = nullptr;
    Core::TCommand<CGUISkinWindow> m_stateChangeListener{this, &CGUISkinWindow::OnStateChange};
    Core::TCommand<CGUISkinWindow> m_modificationListener{this, &CGUISkinWindow::OnModification};
    Core::TCommand<CGUISkinWindow> m_captureBeginListener{this, &CGUISkinWindow::OnCaptureBegin};
    Core::TCommand<CGUISkinWindow> m_captureEndListener{this, &CGUISkinWindow::OnCaptureEnd};
    bool m_modified = false;
    bool m_cutShortStep = false;
    Core::CCharString m_author;
    Core::CCharString m_name;
    Core::CCharString m_comment;
    Core::CCharString m_requiredVersion;
    Core::CCharString m_engineVersion;
    Core::CCharString m_path;
    bool m_showWarnings = true;
    bool m_showInfo = false;
    bool m_report = true;
    std::function<void(CDeferredReport)> m_reportSink;
    bool m_loaded = false;
    Core::CEventProvider m_loadedChanged;
    Core::CEventProvider m_stateChanged;
    Core::CEventProvider m_opacityChanged;
    System::CThreadedTimer m_threadedTimer;
    System::CTimerSerializer m_timerSerializer;
    System::CThreadInvokerSerializer m_commandQueue;
    CGUISkinData m_skinData;
    CSkinParser m_parser;
    CSkinUIFactory m_factory;
    float m_opacity = 1.0f;
    Serialization::IHistoryManager* m_history = nullptr;
    Core::ICommand* m_contextCommand = nullptr;
    // Refreshed from the model while saving, hence mutable.
    mutable CSkinModel::CState m_savedState;
};

} // namespace Orvik::SkinEngine
