#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Update.h"
#include "core/values/Value.h"
#include "gui/lightwidgets/LightWidget.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

namespace PushableWidget
{

// The look of a pushable skin widget; the graphics show one image per value.
enum EStateValue : int32_t
{
    kDisabled = 0,
    kNormal = 1,
    kFocus = 2,
    kMouseOver = 3,
    kPushed = 4
};

} // namespace PushableWidget

// The display state of a pushable skin widget: the light widget's own state (disabled, focus, mouse over)
// plus a pushed flag that the widget's mouse and keyboard controls set. The value is recomputed whenever the
// light widget's state changes or the pushed flag changes, and the value-changed event fires only when the
// result differs. The widget owns it as a member, built after its control and before its graphics; the
// widget must outlive it. User-interface thread only.
class CPushableWidgetState : public virtual Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    // Listens to the widget's state and takes its first value at once, without notifying.
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    ~CPushableWidgetState() override;

    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;

    // Disabled before pushed, pushed before mouse over, mouse over before focus, else normal.
    void Update() override;

    // Recomputes only when the flag changes.
    void SetPushed(bool pushed);
    bool IsPushed() const { return m_pushed; }

private:
    PushableWidget::EStateValue Compute() const;

    Core::TCommand<CPushableWidgetState> m_stateListener;
    GUI::ILightWidget* m_widget;
    bool m_pushed = false;
};

} // namespace Orvik::DataModel::GUIWidgets
