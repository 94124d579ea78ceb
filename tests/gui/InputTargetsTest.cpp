/*
 * Tests how mouse, keyboard and widget-event targets chain: a CMouseTarget or CKeyboardTarget
 * built with a next target forwards each call it does not override. The native targets at the end
 * of a chain hand some calls to the IWindowProc they were given. CRecordingWindowProc stands in
 * for that window procedure and records the native event of each call that reaches it. A test
 * counts those entries to learn which calls arrive, and compares addresses to see which native
 * event was passed. The test events return fixed values, and each owns a native event with no
 * object or selector.
 */
#include "gui/InputTargets.h"
#include "gui/osx/OSXEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

// Records which native events reach default processing.
class CRecordingWindowProc : public IWindowProc
{
public:
    // Only the address is kept; it stays valid only while the owning event lives, and the tests
    // compare pointers within one scope.
    void DefaultProc(INativeEvent& event) override { events.push_back(&event); }
    std::vector<INativeEvent*> events;
};

class CTestMouseEvent : public virtual IMouseEvent, public virtual IMouseWheelEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return native; }
    Core::C2DPoint GetPosition() const override { return Core::C2DPoint(3, 4); }
    bool IsModifierDown(int) const override { return false; }
    bool IsButtonDown(int) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }
    int GetDelta() const override { return 1; }

    // Mutable because GetNativeEvent is const but returns a non-const reference.
    mutable Private::COSXNativeEvent native{nullptr, nullptr};
};

class CTestKeyEvent : public virtual IKeyEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return native; }
    int GetKey() const override { return kShift; }
    int GetChar() const override { return -1; }
    bool IsModifierDown(int) const override { return false; }
    int GetRepeatCount() const override { return 1; }
    bool IsRepeat() const override { return false; }

    mutable Private::COSXNativeEvent native{nullptr, nullptr};
};

// The fourteen mouse calls, by name.
using MouseCall = std::function<void(IMouseTarget&, const CTestMouseEvent&)>;
// Built once and returned by reference; each entry pairs a name with a lambda that makes that call
// on a target.
const std::vector<std::pair<std::string, MouseCall>>& MouseCalls()
{
    static const std::vector<std::pair<std::string, MouseCall>> calls = {
        {"LeftButtonDown", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftButtonDown(e); }},
        {"LeftButtonUp", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftButtonUp(e); }},
        {"LeftClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftClick(e); }},
        {"LeftDoubleClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnLeftDoubleClick(e); }},
        {"RightButtonDown", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightButtonDown(e); }},
        {"RightButtonUp", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightButtonUp(e); }},
        {"RightClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightClick(e); }},
        {"RightDoubleClick", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnRightDoubleClick(e); }},
        {"MouseEnter", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseEnter(e); }},
        {"MouseMove", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseMove(e); }},
        {"MouseOver", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseOver(e); }},
        {"MouseLeave", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseLeave(e); }},
        {"MouseDrag", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseDrag(e); }},
        {"MouseWheel", [](IMouseTarget& t, const CTestMouseEvent& e) { t.OnMouseWheel(e); }},
    };
    return calls;
}

TEST(InputTargetsTest, TheNativeMouseTargetSendsButtonsDragsAndTheWheelToDefaultProcessing)
{
    // Ten of the fourteen calls reach default processing; RightClick, MouseEnter, MouseMove and
    // MouseLeave do not.
    const std::vector<std::string> reaching = {
        "LeftButtonDown", "LeftButtonUp",     "LeftClick", "LeftDoubleClick", "RightButtonDown",
        "RightButtonUp",  "RightDoubleClick", "MouseOver", "MouseDrag",       "MouseWheel"};
    for (const auto& [name, call] : MouseCalls())
    {
        // A fresh window procedure and chain for each call keep each count to that one call.
        CRecordingWindowProc proc;
        CNativeMouseTarget native(&proc);
        // Reached through a forwarding base, as a control's unhandled calls are.
        CMouseTarget chain(&native);
        CTestMouseEvent event;
        call(chain, event);
        bool expected = std::find(reaching.begin(), reaching.end(), name) != reaching.end();
        ASSERT_EQ(proc.events.size(), expected ? 1u : 0u) << name;
        if (expected)
        {
            // The event's own native event is what arrives, compared by address.
            EXPECT_EQ(proc.events[0], &event.native) << name;
        }
    }
}

TEST(InputTargetsTest, AControlHandlesItsCallsAndPassesTheRestOn)
{
    class CControl : public CMouseTarget
    {
    public:
        using CMouseTarget::CMouseTarget;
        void OnLeftButtonDown(const IMouseEvent&) override { ++handled; }
        int handled = 0;
    };
    CRecordingWindowProc proc;
    CNativeMouseTarget native(&proc);
    CControl control(&native);
    CTestMouseEvent event;
    // The control handles LeftButtonDown itself, so nothing reaches the window procedure. Of the
    // two unhandled calls after it, LeftButtonUp arrives and RightClick does not, leaving one
    // entry.
    control.OnLeftButtonDown(event);
    EXPECT_EQ(control.handled, 1);
    EXPECT_TRUE(proc.events.empty());
    control.OnLeftButtonUp(event);
    control.OnRightClick(event);
    EXPECT_EQ(proc.events.size(), 1u);

    // Without a next target every call is ignored.
    CMouseTarget alone;
    // Each call on a target with no next target must simply return.
    for (const auto& entry : MouseCalls())
    {
        entry.second(alone, event);
    }
}

TEST(InputTargetsTest, KeyboardTargetsRefuseKeysAtTheEndOfTheChain)
{
    CTestKeyEvent key;
    CKeyboardTarget alone;
    // No key is accepted with no next target, nor with the native target at the end of a chain,
    // yet each of the five key calls on the chain reaches default processing once.
    EXPECT_FALSE(alone.AcceptsKey(key));
    alone.OnKeyDown(key);

    CRecordingWindowProc proc;
    CNativeKeyboardTarget native(&proc);
    CKeyboardTarget chain(&native);
    EXPECT_FALSE(chain.AcceptsKey(key));
    chain.OnKeyDown(key);
    chain.OnKeyUp(key);
    chain.OnKeyEvent(key);
    chain.OnSetFocus(key);
    chain.OnKillFocus(key);
    EXPECT_EQ(proc.events.size(), 5u);

    class CAccepting : public CKeyboardTarget
    {
    public:
        // Accepts only Shift, the key the test event reports, so the forwarding target answers
        // true by asking it.
        bool AcceptsKey(const IKeyEvent& event) override { return event.GetKey() == kShift; }
    } accepting;
    CKeyboardTarget forwarding(&accepting);
    EXPECT_TRUE(forwarding.AcceptsKey(key));
}

TEST(InputTargetsTest, TheNativeEventsHandlerAcceptsCreationAndPassesTheWindowMoveOn)
{
    CRecordingWindowProc proc;
    CNativeWidgetEventsHandler handler(&proc);
    Private::COSXSizeEvent size(Core::C2DSize(10, 20));
    Private::COSXPositionEvent position(Core::C2DPoint(1, 2));
    Private::COSXOpenEvent open(Core::C2DRectangle(Core::C2DPoint(0, 0), Core::C2DSize(5, 5)));
    // Size, position, reserved, destroy and create reach nothing, and creation answers true; only
    // moving to a window passes its native event on.
    handler.OnSize(size);
    handler.OnPosition(position);
    handler.OnReserved(size);
    handler.OnDestroy(size);
    EXPECT_TRUE(handler.OnCreate(open));
    EXPECT_TRUE(proc.events.empty());
    Private::COSXNativeEvent moved(nullptr, nullptr);
    // CEvent wraps the native event, and that same object is what arrives.
    Private::CEvent bare(moved);
    handler.OnMoveToWindow(bare);
    ASSERT_EQ(proc.events.size(), 1u);
    EXPECT_EQ(proc.events[0], static_cast<INativeEvent*>(&moved));
    // The position and open events keep the values given at construction.
    EXPECT_EQ(position.GetPosition().y, 2);
    EXPECT_EQ(open.GetRect().width, 5);
}

} // namespace
} // namespace Orvik::GUI
