/*
 * Binds a native drop-down list to a parameter through its own control. Position changes run
 * Invalidate, which selects the nearest item, and the list's events bracket a pick in a gesture.
 * The listener is created on the heap and attached by reference; the destructor detaches it with
 * the matching call.
 */
#include "widgets/system/GUISysParamDropDownList.h"

#include "core/numbers/FloatToInt.h"

namespace Orvik::DataModel::GUIWidgets
{

CGUISysParamDropDownList::CGUISysParamDropDownList(Controls::IParamObject& param)
    : m_control(param), m_eventsHandler(*this),
      m_positionListener(
          new Core::TCommand<CGUISysParamDropDownList>(this, &CGUISysParamDropDownList::Invalidate))
{
    m_control.GetPositionChangedEvent()->AddListenerRef(m_positionListener);
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_control.GetPositionChangedEvent()->RemoveListenerRef(m_positionListener, true);
}

bool CGUISysParamDropDownList::CreateNative(GUI::IWidget& parent)
{
    // If creation fails, this returns before Invalidate, which runs only once the native list
    // exists.
    if (!CDropDownListWidgetBase::CreateNative(parent))
        return false;
    Invalidate();
    return true;
}

void CGUISysParamDropDownList::Invalidate()
{
    const int count = GetItemCount();
    // An empty list selects nothing but is still redrawn.
    if (count > 0)
    {
        const float scaled = static_cast<float>(count - 1) * m_control.GetPosition();
        SelectItem(Core::FloatToInt(static_cast<double>(scaled) + 0.5));
    }
    CDropDownListWidgetBase::Invalidate();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionBegin()
{
    m_owner->m_control.BeginCapture();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnItemSelected(int index)
{
    const int count = m_owner->GetItemCount();
    // With one item, count - 1 is zero, so the division is skipped. For example, index 2 of 5
    // items gives 2 / 4 = 0.5.
    if (count > 1)
        m_owner->m_control.SetPosition(static_cast<float>(index) / static_cast<float>(count - 1));
    // The gesture ends even when the position was left alone.
    m_owner->m_control.EndCapture();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionEnd()
{
    m_owner->m_control.EndCapture();
}

} // namespace Orvik::DataModel::GUIWidgets
