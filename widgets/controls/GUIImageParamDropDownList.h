#pragma once

#include "core/memory/Holder.h"
#include "core/values/Enable.h"
#include "datamodel/actions/Action.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/descriptions/ActionInfo.h"
#include "gui/InputTargets.h"
#include "widgets/controls/GUIImageActionButton.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/parameters/ParamTextViewer.h"

namespace Orvik::DataModel::GUIWidgets
{

// The action of the menu buttons: shows a parameter's positions as a pop-up menu at the button's top-right
// corner, captioned with the text of each position's value, the current one checked, and sets the parameter
// to the chosen one. One gesture brackets the menu, also when it is dismissed. The captions are formatted on
// a private copy of the parameter by a text viewer whose converter takes the skin's format. Borrows the
// parameter and the owning widget. User-interface thread only.
class CDropDownListButtonAction : public Core::CEnable, public virtual Objects::IConstAction
{
public:
    // Menus with more items than this are not shown.
    static constexpr int kMaxItems = 65536;

    explicit CDropDownListButtonAction(Controls::IParamObject& param);
    ~CDropDownListButtonAction() override;

    Objects::IConstActionInfo& GetInfo() override { return m_info; }
    // Builds, shows and answers the menu; nothing without a host widget or positions.
    void Execute() override;

    void SetOwner(GUI::ILightWidget* owner) { m_owner = owner; }
    Controls::CParamControl& GetControl() { return m_control; }
    // The captions' converter is this viewer's.
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }

private:
    Objects::CActionInfo m_info;
    Objects::CCaptureParam m_scratch;
    GUI::ILightWidget* m_owner = nullptr;
    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_textViewer;
};

// The menu buttons' own input before the action button's: a right click or 'd' (with or without Shift)
// resets the parameter to its default inside a gesture (one undo step). Everything else
// reaches the action button's control. Borrows the control. User-interface thread only.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                  Controls::IParamControl& control);

    void OnRightClick(const GUI::IMouseEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;

private:
    static bool IsResetKey(const GUI::IKeyEvent& event);

    Controls::IParamControl* m_control;
};

// An action button whose action is its own menu over a parameter: a click opens the menu, a right click
// resets. TButton is the image or the invisible action button. The skin builder connects the real parameter
// to the action's control, which borrows it. User-interface thread only.
template <class TButton>
class TGUIParamDropDownList : public Core::TRefHolder<CDropDownListButtonAction, 0>, public TButton
{
public:
    explicit TGUIParamDropDownList(Controls::IParamObject& param);

    CDropDownListButtonAction& GetAction() { return m_held; }
    Controls::CParamControl& GetControl() { return m_held.GetControl(); }
    CSkinParamDropDownUserControl& GetDropDownControl() { return m_userControl; }

    GUI::IMouseTarget* GetMouseTarget() override { return &m_userControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_userControl; }

private:
    using Core::TRefHolder<CDropDownListButtonAction, 0>::m_held;

    CSkinParamDropDownUserControl m_userControl;
};

class CGUIImageParamDropDownList : public TGUIParamDropDownList<CGUIImageActionButton>
{
public:
    using TGUIParamDropDownList::TGUIParamDropDownList;
};

class CGUIInvisibleParamDropDownList : public TGUIParamDropDownList<CGUIInvisibleActionButton>
{
public:
    using TGUIParamDropDownList::TGUIParamDropDownList;
};

} // namespace Orvik::DataModel::GUIWidgets
