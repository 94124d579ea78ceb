/*
 * Shows a parameter's positions as a pop-up menu and handles the menu buttons' reset input.
 * Execute reads the position count from the control, then formats each position's value on
 * m_scratch through the text viewer. It checks the current item and brackets the menu's display
 * and its answer in one capture. The user control sits ahead of the action button's own targets
 * and handles only reset. The template constructor hands the held action to the button and points
 * the action back at the widget.
 */
#include "widgets/controls/GUIImageParamDropDownList.h"

#include "core/numbers/FloatToInt.h"
#include "gui/menus/Menu.h"
#include "gui/osx/OSXGUIUtils.h"
#include "widgets/parameters/GestureHold.h"

namespace Orvik::DataModel::GUIWidgets
{

CDropDownListButtonAction::CDropDownListButtonAction(Controls::IParamObject& param)
    : Core::CEnable(true), m_control(param), m_textViewer(m_scratch)
{
}

CDropDownListButtonAction::~CDropDownListButtonAction() = default;

void CDropDownListButtonAction::Execute()
{
    // Without an owner or a host widget there is nothing to place the menu on.
    GUI::IWidget* host = m_owner != nullptr ? m_owner->GetHostWidget() : nullptr;
    if (host == nullptr)
        return;
    const int count = m_control.GetEffectivePositionsCount();
    // The menu's choice is a gesture of its own: none while another input's goes on.
    if (count <= 0 || count > kMaxItems || m_control.IsCapturing())
        return;
    GUI::CPopupMenu menu;
    // Captions use the real parameter's name, unit, range and converter.
    if (const Objects::IConstParamInfo* info = m_control.GetParamInfo())
        m_scratch.CopyFrom(*info);
    // Item i sits at i / last: with 5 positions, item 2 is at 0.5. Item 0 is fixed at 0, which
    // also covers a single position, where last is 0.
    const float last = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
    {
        const float position = i == 0 ? 0.0f : static_cast<float>(i) / last;
        m_scratch.SetValue(m_control.PositionToValue(position));
        auto* item = new Objects::CAction(nullptr, 0);
        item->GetInfo().SetName(m_textViewer.GetValue());
        menu.AddItem(item, true);
    }
    // Rounds to the nearest item: a position of 0.74 with last 4 gives 2.96, so item 3 is checked.
    const float current = m_control.GetPosition() * last;
    menu.SetItemChecked(Core::FloatToInt(static_cast<double>(current) + 0.5), true);

    // The capture opens before Show and closes after it, so a dismissed menu still ends its
    // gesture.
    m_control.BeginCapture();
    Core::C2DPoint corner = m_owner->GetPositionInHost();
    corner.Offset(Core::C2DPoint(m_owner->GetSize().width, 0));
    // Converts the owner's top-right corner from host coordinates into screen coordinates for the
    // menu.
    GUI::WidgetToScreen(*host, corner);
    const int chosen = menu.Show(host, corner);
    // A negative answer means no item was chosen, so the value stays as it is.
    if (chosen >= 0)
        m_control.SetPosition(count == 1 ? 0.0f : static_cast<float>(chosen) / last);
    m_control.EndCapture();
}

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::IParamControl& control)
    : CMouseTarget(nextMouse), CKeyboardTarget(nextKeyboard), m_control(&control)
{
}

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    // The reset runs in its own gesture, and runs after the base handler.
    CMouseTarget::OnRightClick(event);
    Controls::ChangeInOwnGesture(*m_control, [this] { m_control->ResetToDefault(); });
}

bool CSkinParamDropDownUserControl::IsResetKey(const GUI::IKeyEvent& event)
{
    // Looks at the character only, not the key kind.
    return event.GetChar() == 'd' || event.GetChar() == 'D';
}

bool CSkinParamDropDownUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return IsResetKey(event) || CKeyboardTarget::AcceptsKey(event);
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsResetKey(event))
    {
        // As the right click's reset: one gesture for the host, one undo step.
        Controls::ChangeInOwnGesture(*m_control, [this] { m_control->ResetToDefault(); });
    }
    CKeyboardTarget::OnKeyDown(event);
}

template <class TButton>
TGUIParamDropDownList<TButton>::TGUIParamDropDownList(Controls::IParamObject& param)
    : Core::TRefHolder<CDropDownListButtonAction, 0>(param), TButton(&m_held),
      m_userControl(&TButton::GetUserControl(), &TButton::GetUserControl(), m_held.GetControl())
{
    // Needed before any Execute, which finds the host through the owner.
    m_held.SetOwner(this);
}

// The template is defined in this file, so both button kinds are instantiated here.
template class TGUIParamDropDownList<CGUIImageActionButton>;
template class TGUIParamDropDownList<CGUIInvisibleActionButton>;

} // namespace Orvik::DataModel::GUIWidgets
