#pragma once

#include "gui/lightwidgets/LightWidget.h"

namespace Orvik::GUI
{

// The light widget that takes the mouse at the point (in the widget's coordinates), or null: the topmost
// shown child containing the point first (left and top edges included), else the widget itself when it is
// enabled, mouse sensitive and hit by its own graphics. A hidden widget hides its subtree; a disabled or
// insensitive one still lets its children be found.
ILightWidget* FindWidgetAt(ILightWidget& widget, const Core::C2DPoint& point);

// The input side of a light widget host: focus and capture of the tree, and the mouse and keyboard targets
// that route the native view's calls to the light widgets. The widget under the pointer gets the mouse, a
// widget that took a press keeps it until the release after which no button is down, and the focused widget
// gets the keys and the wheel; a key's auto-repeat goes on to the widget only while it has had the focus
// since the key's press reached it (a repeat is no press of a widget the focus moved to). The native widget
// hosting the tree gives and takes the native keyboard focus.
// Neither the host nor the root is owned. User-interface thread only.
class CLightWidgetInput
{
public:
    CLightWidgetInput(IWidget& host, ILightWidget& root);
    CLightWidgetInput(const CLightWidgetInput&) = delete;
    CLightWidgetInput& operator=(const CLightWidgetInput&) = delete;

    IInputManager& GetInputManager() { return m_inputManager; }
    IMouseTarget& GetMouseTarget() { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
    // The light widget last sent a mouse enter, or null.
    ILightWidget* GetHover() const { return m_mouseTarget.hover; }

private:
    class CInputManager : public virtual IInputManager
    {
    public:
        explicit CInputManager(CLightWidgetInput& input) : input(&input) {}
        ILightWidget* SetFocus(ILightWidget* widget) override;
        ILightWidget* GetFocus() override { return focus; }
        ILightWidget* SetCapture(ILightWidget* widget) override;
        ILightWidget* GetCapture() override { return capture; }
        bool IsCaptured(ILightWidget* widget) override { return widget == capture; }
        void Forget(ILightWidget* widget) override;

        CLightWidgetInput* input;
        ILightWidget* focus = nullptr;
        ILightWidget* capture = nullptr;
        // True from a key's press reaching the focused widget until the focus moves.
        bool pressReachedFocus = false;
        // True while the native view tells of losing the focus.
        bool resigning = false;
    };

    class CMouseTarget : public virtual IMouseTarget
    {
    public:
        CMouseTarget(ILightWidget& root, CInputManager& manager) : root(&root), manager(&manager) {}
        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent&) override {}
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseOver(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        void OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        ILightWidget* root;
        ILightWidget* hover = nullptr;
        CInputManager* manager;

    private:
        using Call = void (IMouseTarget::*)(const IMouseEvent&);
        ILightWidget* Target(const IMouseEvent& event) const;
        void Press(const IMouseEvent& event, Call call);
        void Release(const IMouseEvent& event, Call call, Call click);
        void DoubleClick(const IMouseEvent& event, Call call);
    };

    class CKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& manager) : manager(&manager) {}
        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnKeyEvent(const IKeyEvent& event) override;
        bool AcceptsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

        CInputManager* manager;

    private:
        IKeyboardTarget* Focused() const;
    };

    IWidget* m_host;
    CInputManager m_inputManager;
    CMouseTarget m_mouseTarget;
    CKeyboardTarget m_keyboardTarget;
};

} // namespace Orvik::GUI
