#pragma once

#include "core/events/Command.h"
#include "core/values/ConnectablePointer.h"
#include "datamodel/actions/Action.h"
#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/InvisibleGraphics.h"
#include "widgets/drawers/PushableImageWidgetGraphics.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

using IActionPointer = Core::TConnectablePointer<Objects::IConstAction>;

// The input of the action buttons: a press shows pushed, a release over the widget runs the action bound at
// that moment; leaving while pressed lets go without running and entering again shows pushed again. Return
// presses and releases like the mouse. It touches no parameter. Borrows the widget, the pointer and the
// state. User-interface thread only.
class CActionButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::ILightWidget& widget, IActionPointer& action, CPushableWidgetState& state);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseLeave(const GUI::IEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;

private:
    bool IsPushedShown() const { return m_state->GetValue() == PushableWidget::kPushed; }
    // Lets go of the button; true when it was shown pushed, so that a release may run the action.
    bool Release();
    void Run();

    GUI::ILightWidget* m_widget;
    bool m_leftWhilePushed = false;
    IActionPointer* m_action;
    CPushableWidgetState* m_state;
};

// A skin button that runs a model action; the widget is enabled exactly while its action is. The action is
// not owned and is bound by id after construction (a widget without an action is disabled). TGraphics shows
// one image per pushable state, or nothing. User-interface thread only.
template <class TGraphics> class TGUIActionButton : public GUI::CLightWidget
{
public:
    explicit TGUIActionButton(Objects::IConstAction* action);
    ~TGUIActionButton() override;

    // Rebinding goes through the pointer's Connect.
    IActionPointer& GetActionPointer() { return m_action; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    TGraphics& GetButtonGraphics() { return m_graphics; }
    CActionButtonUserControl& GetUserControl() { return m_userControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_userControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_userControl; }

    void OnActionDisconnecting();
    void OnActionConnected();
    void OnActionEnableChanged();

private:
    IActionPointer m_action;
    CPushableWidgetState m_state{*this};
    TGraphics m_graphics;
    CActionButtonUserControl m_userControl;
    Core::TCommand<TGUIActionButton> m_connectedListener;
    Core::TCommand<TGUIActionButton> m_disconnectingListener;
    Core::TCommand<TGUIActionButton> m_enableListener;
};

class CGUIImageActionButton : public TGUIActionButton<CPushableImageWidgetGraphics>
{
public:
    using TGUIActionButton::TGUIActionButton;
};

class CGUIInvisibleActionButton : public TGUIActionButton<CInvisibleGraphics>
{
public:
    using TGUIActionButton::TGUIActionButton;
};

} // namespace Orvik::DataModel::GUIWidgets
