/*
 * Drives one skin inside a native view. Creation parses the skin, reports the log, restores saved
 * values and starts the timers and command queue; destruction saves the values and unloads. Edits
 * reach the window through the skin data's capture events and the model's tracked-change event,
 * and a finished gesture that changed something saves one history step.
 */
#include "skin/ui/GUISkinWindow.h"

#include "core/log/MessageLog.h"
#include "core/memory/Ownership.h"
#include "core/runtime/DynamicObject.h"
#include "core/runtime/TypeIds.h"
#include "gui/ResourcesManager.h"
#include "gui/osx/SystemServices.h"
#include "skin/ui/ParseReport.h"

#include <algorithm>
#include <memory>

namespace Orvik::SkinEngine
{

namespace
{

using Core::kError;
using Core::kWarning;
constexpr int kStateVersion = 2;
constexpr int kCommandPeriodMs = 50;

// The alpha that a native window takes for a skin opacity.
float WindowAlpha(float opacity)
{
    // Maps a skin opacity to a native alpha and clamps it: opacity 1 gives 255.5 / 255, which is
    // clamped to 1, and opacity 0 gives 35.5 / 255, about 0.14.
    return std::clamp((220.0f * opacity + 35.5f) / 255.0f, 0.0f, 1.0f);
}

} // namespace

// Members are built in their declared order: the timer serializer starts on the widget's timer
// provider, the command queue runs through it every 50 ms, and the skin data's model gets both.
CGUISkinWindow::CGUISkinWindow()
    : GUI::CWidgetEventsTarget(&CWidget::GetEventsTarget()), GUI::CMouseTarget(&CWidget::GetMouseTarget()),
      m_threadedTimer(&CWidgetBase::GetThreadInvoker(), false),
      m_timerSerializer(&CWidgetBase::GetTimerProvider()),
      m_commandQueue(&CWidgetBase::GetThreadInvoker(), &m_timerSerializer, kCommandPeriodMs),
      m_skinData(&m_timerSerializer, &m_commandQueue, &m_log), m_parser(&m_log),
      m_factory(&m_log, &m_parser, this, &GUI::CResourcesManager::Instance())
{
    // Capture begin clears the modified flag, and capture end turns a set flag into a history
    // step; the destructor takes both listeners off.
    m_skinData.GetBeginCaptureEvent()->AddListener(&m_captureBeginListener);
    m_skinData.GetEndCaptureEvent()->AddListener(&m_captureEndListener);
}

CGUISkinWindow::~CGUISkinWindow()
{
    m_skinData.GetBeginCaptureEvent()->RemoveListener(&m_captureBeginListener);
    m_skinData.GetEndCaptureEvent()->RemoveListener(&m_captureEndListener);
    // The view goes first, so that its destruction notification still finds a whole window.
    if (IsCreated())
        DestroyNative();
    Unload();
    delete m_content;
    m_content = nullptr;
    GUI::CResourcesManager::Instance().Clear(false);
}

bool CGUISkinWindow::Open(GUI::IWidget& parent, const char* path, bool visible)
{
    m_path.Assign(path);
    Show(visible);
    return Create(parent);
}

ISkinModelExposure* CGUISkinWindow::PreParse(const char* path)
{
    const bool parsed = m_factory.PreParse(path);
    // Errors are counted before the log is reported and cleared, because the count is gone once
    // Clear runs.
    const bool errors = m_log.GetCountOfType(kError) > 0;
    Report();
    m_log.Clear();
    return parsed && !errors ? m_skinData.GetSkinModel().GetExposure() : nullptr;
}

void CGUISkinWindow::Report()
{
    if (!m_report)
        return;
    if (!m_reportSink)
    {
        ReportParseLog(m_log, this, m_showWarnings, m_showInfo);
        return;
    }
    // Only a report that shows a box is kept; the log itself is cleared after this.
    const bool shows = m_log.GetCountOfType(kError) > 0 ||
                       (m_showWarnings && m_log.GetCountOfType(kWarning) > 0) || m_showInfo;
    if (!shows)
        return;
    // The messages are copied into a shared log because m_log is cleared once reporting returns,
    // while the sink may run the report later; the flags are captured as they are now.
    auto copy = std::make_shared<CoreUtilities::CMemMessageLog>();
    const auto& messages = m_log.GetMessages();
    for (int i = 0; i < static_cast<int>(messages.GetSize()); ++i)
        copy->AddMessage(messages[i].type, messages[i].text.GetText(), messages[i].level);
    m_reportSink([copy, warnings = m_showWarnings, info = m_showInfo](GUI::IWidget* owner)
                 { ReportParseLog(*copy, owner, warnings, info); });
}

bool CGUISkinWindow::OnCreate(const GUI::IWindowCreateEvent& event)
{
    StoreOpacity(1.0f, false);
    // A step that no close took was cut short by a reload, which comes with a program state of its own.
    m_cutShortStep = false;
    const bool created = GUI::CWidgetEventsTarget::OnCreate(event);
    SetAutoFocus(false);
    bool result = false;
    if (created)
    {
        // The model's dictionary gets an object under "model_thread" whose refresh-time interface
        // is the command queue.
        auto* modelThread = new Runtime::CDynamicObject;
        modelThread->AddInterface(new Core::TOwnership<Core::IRefreshTime>(&m_commandQueue, 0),
                                  Runtime::TypeIds::kRefreshTime);
        m_skinData.GetSkinModel().GetDictionary()->Add("model_thread", modelThread, 1);

        m_skinData.GetImageBudget().Reset();
        // Images that failed to load before (a skin chosen before its images were copied beside it, a load
        // that failed half-way) are looked for again: the cache remembers a failure for one load only.
        GUI::CResourcesManager::Instance().Clear(false);
        const bool parsed = m_factory.Parse(m_path.GetText());
        const int errors = m_log.GetCountOfType(kError);
        Report();
        const Core::C2DSize size = GetSize();
        if (size.width == 0 || size.height == 0)
            SetSize(Core::C2DSize(20, 20));
        if (parsed && errors == 0)
        {
            GUI::CResourcesManager::Instance().Clear(false);
            // Saved values go in before the listeners are attached, so restoring them neither
            // marks a modification nor posts a state change.
            m_skinData.GetSkinModel().SetState(m_savedState);
            m_skinData.GetSkinModel().GetStateChangedEvent().AddListener(&m_stateChangeListener);
            m_skinData.GetSkinModel().GetTrackedStateChangedEvent().AddListener(&m_modificationListener);
            m_log.Clear();
            m_commandQueue.Start();
            // The threaded timer is switched on only here, and only for a nonzero level; Unload
            // switches it off.
            if (m_skinData.GetLevel() != 0)
                m_threadedTimer.Enable(true);
            m_loaded = true;
            m_loadedChanged.Notify();
            result = true;
        }
        else
            m_log.Clear();
    }
    // Parser and factory are reset whatever the outcome, so the next load starts with no element
    // handlers and no cached file checks.
    m_parser.ResetElementHandlers();
    m_parser.ClearFileExistsCache();
    m_factory.Reset();
    return result;
}

void CGUISkinWindow::OnSize(const GUI::ISizeEvent& event)
{
    GUI::CWidgetEventsTarget::OnSize(event);
    if (m_content != nullptr)
        m_content->SetSize(GetSize());
}

void CGUISkinWindow::OnDestroy(const GUI::IEvent& event)
{
    // Only a loaded skin holds the user's values: a failed load's model holds the failed file's defaults.
    if (IsCreated() && m_loaded)
        m_skinData.GetSkinModel().GetState(m_savedState);
    GUI::CWidgetEventsTarget::OnDestroy(event);
    Unload();
}

void CGUISkinWindow::Unload()
{
    // A gesture still going on ends in the clear below, where no end reaches OnCaptureEnd: its step is
    // kept for the owner as if the user had let go just before.
    if (m_skinData.IsCapturing() && m_modified)
    {
        m_modified = false;
        m_cutShortStep = true;
    }
    // Timer and queue stop before the clear, so no tick or queued command reaches the model while
    // its objects go. The queue is discarded again after the clear to drop commands queued during
    // it.
    m_threadedTimer.Enable(false);
    m_commandQueue.Stop();
    m_commandQueue.Discard();
    m_skinData.GetSkinModel().GetStateChangedEvent().RemoveListener(&m_stateChangeListener);
    m_skinData.GetSkinModel().GetTrackedStateChangedEvent().RemoveListener(&m_modificationListener);
    m_skinData.Clear();
    m_commandQueue.Discard();
    // Only a load that succeeded sends a loaded change, so unloading twice, or after a failed
    // load, stays silent.
    if (m_loaded)
    {
        m_loaded = false;
        m_loadedChanged.Notify();
    }
}

void CGUISkinWindow::OnMoveToWindow(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnMoveToWindow(event);
    // Applies the stored opacity to the new native window; the value is unchanged, so no opacity
    // notice goes out.
    SetOpacity(m_opacity);
}

void CGUISkinWindow::OnRightClick(const GUI::IMouseEvent& event)
{
    GUI::CMouseTarget::OnRightClick(event);
    if (m_contextCommand != nullptr)
        m_contextCommand->Execute();
}

void CGUISkinWindow::OnLeftClick(const GUI::IMouseEvent& event)
{
    GUI::CMouseTarget::OnLeftClick(event);
    if (m_contextCommand != nullptr && event.IsModifierDown(GUI::kControlModifier))
        m_contextCommand->Execute();
}

void CGUISkinWindow::SetRefreshPriority(int priority)
{
    if (priority == m_skinData.GetLevel())
        return;
    m_skinData.SetLevel(priority);
    // Levels 1 and 2 time the model from the threaded timer, and any other level from the widget's
    // timer provider; setting the same level again changes nothing.
    if (priority == 1 || priority == 2)
        m_timerSerializer.SetTimerProvider(&m_threadedTimer);
    else
        m_timerSerializer.SetTimerProvider(&CWidgetBase::GetTimerProvider());
}

void CGUISkinWindow::SetContent(Graphics::I2DGraphics* content)
{
    delete m_content;
    m_content = content;
    if (m_content != nullptr)
        m_content->SetSize(GetSize());
}

void CGUISkinWindow::StoreOpacity(float opacity, bool notify)
{
    // The value is stored even without a native window, and OnMoveToWindow applies it later. The
    // notice goes out only for a changed value, with notify set and a window present.
    const bool changed = opacity != m_opacity;
    m_opacity = opacity;
    Cocoa::id window = GetNativeWindow();
    if (window == nullptr)
        return;
    GUI::SetWindowOpacity(window, WindowAlpha(opacity));
    if (changed && notify)
        m_opacityChanged.Notify();
}

void CGUISkinWindow::SetOpacity(float opacity)
{
    StoreOpacity(opacity, true);
}

float CGUISkinWindow::GetOpacity() const
{
    Cocoa::id window = GetNativeWindow();
    if (window != nullptr && GUI::IsWindowOpaque(window))
        return 1.0f;
    return m_opacity;
}

void CGUISkinWindow::OnStateChange()
{
    if (!IsCreated())
        return;
    // The state change is told later through the thread invoker, not from inside the model's
    // notification; a window that is not created tells nothing.
    GetThreadInvoker().InvokeAsync(
        new Core::TCommand<CGUISkinWindow>(this, &CGUISkinWindow::FireStateChanged), true);
}

void CGUISkinWindow::OnCaptureEnd()
{
    if (!m_modified)
        return;
    m_modified = false;
    if (m_history != nullptr)
        m_history->SaveState();
}

bool CGUISkinWindow::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Only a loaded model refreshes m_savedState; otherwise the last saved values are written as
    // they are.
    if (IsCreated() && m_loaded)
        m_skinData.GetSkinModel().GetState(m_savedState);
    stream.WriteInt("version", kStateVersion);
    stream.WriteObject("state", m_savedState);
    return true;
}

bool CGUISkinWindow::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    // A stream without a version leaves it at 0, and it and any version below 2 are read in the
    // older layout straight from the stream. From version 2 on, a missing state object clears the
    // values. The result is whether a version was found.
    const bool hasVersion = stream.ReadInt("version", version);
    if (version < kStateVersion)
        m_savedState.DeSerialize(stream);
    else if (!stream.ReadObject("state", m_savedState))
        m_savedState.Clear();
    ApplySavedState();
    return hasVersion;
}

void CGUISkinWindow::ApplySavedState()
{
    CSkinModel& model = m_skinData.GetSkinModel();
    // The modification listener is off while the values are set, so restoring them records no
    // history step. It comes back only for a loaded skin, as OnCreate attaches it.
    model.GetTrackedStateChangedEvent().RemoveListener(&m_modificationListener);
    model.SetState(m_savedState);
    if (m_loaded)
        model.GetTrackedStateChangedEvent().AddListener(&m_modificationListener);
}

} // namespace Orvik::SkinEngine
