#pragma once

#include "core/events/Command.h"
#include "gui/widgets/DropDownList.h"
#include "widgets/parameters/ParamControl.h"

namespace Orvik::DataModel::GUIWidgets
{

// A native drop-down list showing a stepped parameter: item i of n stands for position i / (n - 1), and the
// item nearest the parameter's position is selected. Whoever creates the list adds the items' texts. A pick
// sets the parameter inside one gesture; with a single item a pick leaves the parameter where it is, since
// one item stands for no particular position. The list follows the parameter through its own control, so
// Connect on GetControl() re-binds it. Borrows the parameter; user-interface thread only.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    explicit CGUISysParamDropDownList(Controls::IParamObject& param);
    ~CGUISysParamDropDownList() override;

    // The native list starts on the parameter's item.
    bool CreateNative(GUI::IWidget& parent) override;
    // Selects the item of the parameter's position, then redraws.
    void Invalidate() override;
    IDropDownListEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }

    Controls::CParamControl& GetControl() { return m_control; }

private:
    class CGUISysParamDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList& owner) : m_owner(&owner) {}
        void OnSelectionBegin() override;
        void OnItemSelected(int index) override;
        void OnSelectionEnd() override;

    private:
        CGUISysParamDropDownList* m_owner;
    };

    Controls::CParamControl m_control;
    CGUISysParamDropDownListEventsHandler m_eventsHandler;
    Core::ICommand* m_positionListener;
};

} // namespace Orvik::DataModel::GUIWidgets
