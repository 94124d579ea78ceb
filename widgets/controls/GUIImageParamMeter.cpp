/*
 * Builds the read-only meters. CInactiveWidgetState listens to its widget's state and reduces
 * every change to enabled or not, and the image meter's film strip reads that slot. The linear
 * meter reads the widget's own state directly. Each meter connects its graphics in its
 * constructor, disconnects them in its destructor, and is made insensitive to the mouse.
 */
#include "widgets/controls/GUIImageParamMeter.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>(InactiveWidget::kNormal),
      m_updateCommand(this, &CInactiveWidgetState::Update), m_widget(&widget)
{
    m_widget->GetState()->GetValueChangedEvent()->AddListener(&m_updateCommand);
    // The listener reacts only to later changes, so this sets the starting slot: kInactive if the
    // widget is already disabled.
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    m_widget->GetState()->GetValueChangedEvent()->RemoveListener(&m_updateCommand);
}

void CInactiveWidgetState::Update()
{
    SetValue(m_widget->IsEnabled() ? InactiveWidget::kNormal : InactiveWidget::kInactive);
}

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : TParamFilmStripGraphics(viewer, state, 2)
{
    // The strip starts with two images, so the catalog gets 2 * 2 = 4 slots.
    GetDrawer().GetCatalog().SetCount(CatalogSlots(2));
}

// Doubling is done in 64 bits so large counts cannot overflow: 1,500,000,000 doubles to
// 3,000,000,000 and clamps to INT32_MAX, and a negative count clamps to 0.
int CGUIImageParamMeterGraphics::CatalogSlots(int imagesCount) const
{
    // Counts the catalog cannot hold leave it as it is.
    return static_cast<int>(std::clamp<int64_t>(int64_t{imagesCount} * 2, 0, INT32_MAX));
}

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(Controls::IConstParamObject& param)
    : m_viewer(param), m_graphics(m_viewer, *GetState())
{
    // Brings the graphics to the parameter's current state and position before they are connected.
    m_graphics.UpdateState();
    m_graphics.UpdatePosition();
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectGraphics();
}

CGUIImageParamMeter::CGUIImageParamMeter(Controls::IConstParamObject& param)
    : m_viewer(param), m_graphics(m_viewer, m_state)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
