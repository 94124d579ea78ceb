#pragma once

#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"
#include "skin/ui/SkinUI.h"
#include "skin/ui/SkinWidgetOpenList.h"

#include <utility>
#include <vector>

namespace Orvik::SkinEngine
{

// The data of one skin user interface: its skin model and the registry of every widget, light widget,
// foreign 3D object, layout cell, table row, binding and font file that the skin's elements created, released
// in a fixed order (later registrations first), and the count of the edit gestures on the skin's controls.
// Owns the model and every registered object but the capture sources. The model is cleared before widgets and
// cells go. Used on the skin window's thread only; takes no lock.
class CGUISkinData : public virtual ISkinUI
{
public:
    CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                 Core::IMessageLog* log);
    ~CGUISkinData() override;

    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;

    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_gestures > 0; }
    void Disconnect() override { ClearObjects(); }

    void AddFontFile(const char* path) override;
    void AddWidget(GUI::IChildCreate* widget) override { m_widgets.push_back(widget); }
    void AddLightWidget(GUI::ILightWidget* widget) override { m_lightWidgets.push_back(widget); }
    void AddLayoutCell(Layout::ILayoutCell* cell) override { m_cells.push_back(cell); }
    void AddTableRow(Layout::ITableLayoutRow* row) override { m_rows.push_back(row); }
    void Add3DObject(GUI::OpenGL::I3DObject* object, GUI::OpenGL::I3DObject* parent) override
    {
        m_objects3D.push_back({object, parent});
    }
    void AddDisconnectCommand(Core::ICommand* command) override { m_disconnects.push_back(command); }
    void AddCaptureSource(Core::IConstCapture* source) override;
    void RemoveCaptureSource(Core::IConstCapture* source) override;
    int GetLevel() const override { return m_level; }
    void SetLevel(int level) override { m_level = level; }
    CSkinModel& GetSkinModel() override { return m_model; }
    const CSkinModel& GetSkinModel() const { return m_model; }
    void ClearObjects() override;
    CImageBudget& GetImageBudget() override { return *m_pImageBudget; }
    // Counts the images against another skin's budget (a collection item's against its window's).
    void ShareImageBudget(CImageBudget* budget)
    {
        m_pImageBudget = budget != nullptr ? budget : &m_imageBudget;
    }

    // Releases everything: gesture sources, the model's objects, cells, rows, 3D objects, widgets, light
    // widgets, fonts; the image budget starts again.
    void Clear();
    // Takes back the queued opening of every registered native widget from the list.
    void RemoveQueuedOpens(ISkinWidgetOpenList& list);

    const std::vector<GUI::IChildCreate*>& GetWidgets() const { return m_widgets; }
    const std::vector<GUI::ILightWidget*>& GetLightWidgets() const { return m_lightWidgets; }
    const std::vector<Layout::ILayoutCell*>& GetLayoutCells() const { return m_cells; }

private:
    void OnSourceBegin();
    void OnSourceEnd();

    CSkinModel m_model;
    int m_level = 0;
    std::vector<GUI::IChildCreate*> m_widgets;
    std::vector<GUI::ILightWidget*> m_lightWidgets;
    // Each object with the parent it was added to.
    std::vector<std::pair<GUI::OpenGL::I3DObject*, GUI::OpenGL::I3DObject*>> m_objects3D;
    std::vector<Layout::ILayoutCell*> m_cells;
    std::vector<Layout::ITableLayoutRow*> m_rows;
    std::vector<Core::CCharString> m_fontFiles;
    std::vector<Core::IConstCapture*> m_sources;
    std::vector<Core::ICommand*> m_disconnects;
    int m_gestures = 0;
    CImageBudget m_imageBudget;
    CImageBudget* m_pImageBudget = &m_imageBudget;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::TCommand<CGUISkinData> m_sourceBegin{this, &CGUISkinData::OnSourceBegin};
    Core::TCommand<CGUISkinData> m_sourceEnd{this, &CGUISkinData::OnSourceEnd};
};

} // namespace Orvik::SkinEngine
