/*
 * Checks the state object that turns a widget's focus, mouse-over, pushed and enabled flags into
 * one look value. Disabled hides everything else, pushed hides mouse-over, and mouse-over hides
 * focus. The state must notify only when that look value changes, must start from the widget's
 * current flags and must stop listening when destroyed. A small focus manager and a bare widget
 * stand in for the host, so the state sees focus and mouse events through the widget's own
 * targets.
 */
#include "widgets/state/PushableWidgetState.h"

#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using GUI::Testing::CCounter;
using PushableWidget::EStateValue;

// An event that is never looked into.
class CBareEvent : public virtual GUI::IMouseEvent
{
public:
    // Aborting makes any read of the native event end the test at once, instead of returning
    // something made up.
    GUI::INativeEvent& GetNativeEvent() const override { std::abort(); }
    Core::C2DPoint GetPosition() const override { return Core::C2DPoint(); }
    bool IsModifierDown(int) const override { return false; }
    bool IsButtonDown(int) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }
};

// Keeps the focus as a host does, telling the widgets through their keyboard targets.
class CFocusManager : public GUI::IInputManager
{
public:
    // The new focus is stored before the notifications, so a widget that asks GetFocus during its
    // callback already sees it. Setting the same widget again notifies nobody, and the previous
    // focus is returned as a host returns it.
    GUI::ILightWidget* SetFocus(GUI::ILightWidget* widget) override
    {
        GUI::ILightWidget* previous = focus;
        focus = widget;
        CBareEvent event;
        if (previous != nullptr && previous != widget)
            previous->GetLightKeyboardTarget()->OnKillFocus(event);
        if (widget != nullptr && previous != widget)
            widget->GetLightKeyboardTarget()->OnSetFocus(event);
        return previous;
    }
    GUI::ILightWidget* GetFocus() override { return focus; }
    GUI::ILightWidget* SetCapture(GUI::ILightWidget*) override { return nullptr; }
    GUI::ILightWidget* GetCapture() override { return nullptr; }
    bool IsCaptured(GUI::ILightWidget*) override { return false; }
    // Drops the focus when the focused widget is forgotten, so no pointer to a destroyed widget is
    // kept.
    void Forget(GUI::ILightWidget* widget) override
    {
        if (focus == widget)
            focus = nullptr;
    }
    GUI::ILightWidget* focus = nullptr;
};

// A pushable widget as the skin's buttons build one: the state is a member after the light widget's base.
class CPushableWidget : public GUI::CLightWidget
{
public:
    // The widget gets a size and its graphics are connected, so it can be hit by mouse events. The
    // destructor disconnects them again.
    CPushableWidget()
    {
        graphics.SetSize(Core::C2DSize(10, 10));
        ConnectGraphics();
    }
    ~CPushableWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &graphics; }

    class CNoGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
        // Every point hits, so any mouse position counts as inside the widget.
        bool HitTest(const Core::C2DPoint&) override { return true; }
        bool HasTransparency() override { return true; }
    } graphics;
    // Declared last, the state is built after the base and the graphics and destroyed before them,
    // so it stops listening while the widget still exists.
    CPushableWidgetState state{*this};
};

TEST(PushableWidgetStateTest, FollowsTheWidgetWithPushedAboveMouseOverAboveFocus)
{
    CFocusManager manager;
    CPushableWidget widget;
    // The focus manager is registered as the host's input manager, so SetFocus goes through
    // CFocusManager and reaches the keyboard target.
    widget.SetHostWidget(nullptr, &manager);
    CBareEvent event;
    GUI::IMouseTarget* mouse = widget.GetLightMouseTarget();
    EXPECT_EQ(widget.state.GetValue(), PushableWidget::kNormal);

    struct Step
    {
        const char* action;
        EStateValue expected;
    };
    // Each step's expected look follows the priority order. A leave while pushed stays pushed.
    // Pushing or releasing while disabled stays disabled, but the pushed flag is still kept, so
    // enabling shows pushed again. Releasing after the mouse left falls back to focus, and a focus
    // gained under the mouse stays hidden by mouse-over until the mouse leaves.
    const Step steps[] = {
        {"focus", PushableWidget::kFocus},      {"enter", PushableWidget::kMouseOver},
        {"push", PushableWidget::kPushed},      {"leave", PushableWidget::kPushed},
        {"disable", PushableWidget::kDisabled}, {"release", PushableWidget::kDisabled},
        {"push", PushableWidget::kDisabled},    {"enable", PushableWidget::kPushed},
        {"release", PushableWidget::kFocus},    {"unfocus", PushableWidget::kNormal},
        {"enter", PushableWidget::kMouseOver},  {"focus", PushableWidget::kMouseOver},
        {"leave", PushableWidget::kFocus},
    };
    for (const Step& step : steps)
    {
        const std::string action = step.action;
        if (action == "focus")
            widget.SetFocus(true);
        else if (action == "unfocus")
            widget.SetFocus(false);
        else if (action == "enter")
            mouse->OnMouseEnter(event);
        else if (action == "leave")
            mouse->OnMouseLeave(event);
        else if (action == "push")
            widget.state.SetPushed(true);
        else if (action == "release")
            widget.state.SetPushed(false);
        else if (action == "disable")
            widget.Enable(false);
        else if (action == "enable")
            widget.Enable(true);
        // Names the step after which the look was wrong.
        EXPECT_EQ(widget.state.GetValue(), step.expected) << "after " << action;
    }
    // Detaches the widget from the manager before either of them is destroyed.
    widget.SetHostWidget(nullptr, nullptr);
}

TEST(PushableWidgetStateTest, NotifiesOnlyWhenTheLookChanges)
{
    CPushableWidget widget;
    CCounter changes;
    widget.state.GetValueChangedEvent()->AddListener(&changes);

    widget.state.SetPushed(true);
    // Pushing again leaves the look unchanged, so the count stays at one.
    widget.state.SetPushed(true);
    EXPECT_EQ(changes.count, 1);
    // Pushed hides the mouse over, and a disabled widget hides both.
    CBareEvent event;
    widget.GetLightMouseTarget()->OnMouseEnter(event);
    widget.Enable(false);
    widget.state.SetPushed(false);
    // Only disabling changed the look, from pushed to disabled. The enter was hidden by pushed and
    // the release by disabled, so the count is 2.
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(widget.state.GetValue(), PushableWidget::kDisabled);
    // Enabling shows the mouse-over remembered from the enter, since the widget is no longer
    // pushed.
    widget.Enable(true);
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(widget.state.GetValue(), PushableWidget::kMouseOver);
    // A forced update with unchanged flags must not notify.
    widget.state.Update();
    EXPECT_EQ(changes.count, 3);
    widget.state.GetValueChangedEvent()->RemoveListener(&changes);
}

TEST(PushableWidgetStateTest, StartsFromTheWidgetsStateAndLetsGoOfIt)
{
    CPushableWidget widget;
    widget.Enable(false);
    // A state built on a widget that is already disabled reads the flag at construction instead of
    // waiting for an event.
    CPushableWidgetState second(widget);
    EXPECT_EQ(second.GetValue(), PushableWidget::kDisabled);
    {
        // A second live state on the same widget is created and destroyed at once.
        CPushableWidgetState third(widget);
    }
    // The destroyed state no longer listens (the sanitizers would catch a call into it); the living one
    // follows.
    widget.Enable(true);
    EXPECT_EQ(second.GetValue(), PushableWidget::kNormal);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
