#pragma once

#include "core/events/Command.h"
#include "gui/widgets/CheckBox.h"
#include "widgets/parameters/ParamControl.h"

namespace Orvik::DataModel::GUIWidgets
{

// A native check box showing a two-state parameter: ticked above the middle position, empty at or below it.
// A click sets the parameter to the position of the new state (1 ticked, 0 empty) inside one gesture. The
// check box follows the parameter through its own control, so Connect on GetControl() re-binds it. Borrows
// the parameter; user-interface thread only.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    explicit CGUISysParamCheckBox(Controls::IParamObject& param);
    ~CGUISysParamCheckBox() override;

    // Shows the parameter's state on the native box, then redraws.
    void Invalidate() override;
    GUI::IButtonEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }

    Controls::CParamControl& GetControl() { return m_control; }

private:
    class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler
    {
    public:
        explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox& owner) : m_owner(&owner) {}
        void OnClicked() override;

    private:
        CGUISysParamCheckBox* m_owner;
    };

    Controls::CParamControl m_control;
    Core::TCommand<CGUISysParamCheckBox> m_positionListener;
    CGUISysParamCheckBoxEventsHandler m_eventsHandler;
};

} // namespace Orvik::DataModel::GUIWidgets
