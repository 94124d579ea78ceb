/*
 * Keeps the registry of one skin's objects and tears it down in two stages. ClearObjects cuts the
 * objects loose from the model and from their parents but keeps them. Clear then deletes them,
 * later registrations first, and the destructor runs Clear. Capture sources feed one gesture
 * count, whose first begin and last end become the skin's own begin and end events.
 */
#include "skin/ui/GUISkinData.h"

#include "graphics/fonts/FontManager.h"
#include "gui/layout/LayoutCell.h"
#include "gui/layout/TableLayoutCell.h"
#include "gui/opengl/3DObject.h"

#include <algorithm>

namespace Orvik::SkinEngine
{

CGUISkinData::CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                           Core::IMessageLog* log)
    : m_model(timerProvider, threadInvoker, log)
{
}

CGUISkinData::~CGUISkinData()
{
    Clear();
}

void CGUISkinData::AddFontFile(const char* path)
{
    m_fontFiles.emplace_back(path);
}

void CGUISkinData::AddCaptureSource(Core::IConstCapture* source)
{
    m_sources.push_back(source);
    // Both listeners are members of this data, so removing the source or clearing must take them
    // off again.
    source->GetBeginCaptureEvent()->AddListener(&m_sourceBegin);
    source->GetEndCaptureEvent()->AddListener(&m_sourceEnd);
}

void CGUISkinData::RemoveCaptureSource(Core::IConstCapture* source)
{
    // A source that is unknown or already removed changes nothing, so its end is never counted
    // twice.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        return;
    std::erase(m_sources, source);
    source->GetBeginCaptureEvent()->RemoveListener(&m_sourceBegin);
    source->GetEndCaptureEvent()->RemoveListener(&m_sourceEnd);
    // A source that goes during its gesture never tells of the gesture's end: its part in the count ends
    // here, so that the skin's gesture still ends with the others'.
    if (source->IsCapturing())
        OnSourceEnd();
}

void CGUISkinData::OnSourceBegin()
{
    // Only the first of overlapping gestures notifies: two sources beginning make the count 2 and
    // send one begin, and the end goes out only when both have ended.
    if (m_gestures++ == 0)
        m_beginCapture.Notify();
}

void CGUISkinData::OnSourceEnd()
{
    // An end with no begin counted, such as one after Clear set the count to 0, is ignored, so the
    // count never goes negative.
    if (m_gestures <= 0)
        return;
    if (--m_gestures == 0)
        m_endCapture.Notify();
}

void CGUISkinData::ClearObjects()
{
    // The layout goes inactive first: disconnecting the model detaches the cells of collection items one by
    // one, and an active layout would be arranged again after each of them.
    for (auto cell = m_cells.rbegin(); cell != m_cells.rend(); ++cell)
        (*cell)->SetActive(false);
    m_model.DisconnectObjects();
    for (auto cell = m_cells.rbegin(); cell != m_cells.rend(); ++cell)
        (*cell)->Detach();
    for (auto widget = m_lightWidgets.rbegin(); widget != m_lightWidgets.rend(); ++widget)
        (*widget)->SetParent(nullptr, true);
    // The list is swapped out first, so a command that registers another disconnect during Execute
    // adds it to the new list, not the one being walked; each command is owned here and deleted
    // after it runs.
    std::vector<Core::ICommand*> disconnects;
    disconnects.swap(m_disconnects);
    for (Core::ICommand* command : disconnects)
    {
        command->Execute();
        delete command;
    }
}

void CGUISkinData::Clear()
{
    for (Core::IConstCapture* source : m_sources)
    {
        source->GetBeginCaptureEvent()->RemoveListener(&m_sourceBegin);
        source->GetEndCaptureEvent()->RemoveListener(&m_sourceEnd);
    }
    m_sources.clear();
    m_gestures = 0;
    // Resets only this data's own budget, not a shared one set through ShareImageBudget.
    m_imageBudget.Reset();
    ClearObjects();
    m_model.Clear();
    for (auto cell = m_cells.rbegin(); cell != m_cells.rend(); ++cell)
        delete *cell;
    m_cells.clear();
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
        (*row)->Remove();
    m_rows.clear();
    for (auto object = m_objects3D.rbegin(); object != m_objects3D.rend(); ++object)
    {
        // Each 3D object leaves the parent it was registered with before it is deleted.
        object->second->RemoveChild(*object->first);
        delete object->first;
    }
    m_objects3D.clear();
    for (auto widget = m_widgets.rbegin(); widget != m_widgets.rend(); ++widget)
        delete *widget;
    m_widgets.clear();
    for (auto widget = m_lightWidgets.rbegin(); widget != m_lightWidgets.rend(); ++widget)
        delete *widget;
    m_lightWidgets.clear();
    for (const Core::CCharString& path : m_fontFiles)
        Graphics::CFontManager::UnloadFontFile(path.GetText());
    m_fontFiles.clear();
}

void CGUISkinData::RemoveQueuedOpens(ISkinWidgetOpenList& list)
{
    // Light widgets are not in this list; only the widgets added through AddWidget are taken off
    // the open list.
    for (GUI::IChildCreate* widget : m_widgets)
        list.Remove(widget);
}

} // namespace Orvik::SkinEngine
