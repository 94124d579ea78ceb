#include "gui/lightwidgets/LightWidgetInput.h"

#include "gui/osx/OSXEvents.h"
#include "tests/gui/FakeWidget.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using Testing::CFakeWidget;

std::string At(const IEvent& event)
{
    if (auto* positioned = dynamic_cast<const IPositionEvent*>(&event))
        return " " + std::to_string(positioned->GetPosition().x) + "," +
               std::to_string(positioned->GetPosition().y);
    return "";
}

// Every call reaching a widget's own controls, with the position it saw.
class CRecorder : public virtual IMouseTarget, public virtual IKeyboardTarget
{
public:
    void OnLeftButtonDown(const IMouseEvent& e) override { log.push_back("down" + At(e)); }
    void OnLeftButtonUp(const IMouseEvent& e) override { log.push_back("up" + At(e)); }
    void OnLeftClick(const IMouseEvent& e) override { log.push_back("click" + At(e)); }
    void OnLeftDoubleClick(const IMouseEvent& e) override { log.push_back("double" + At(e)); }
    void OnRightButtonDown(const IMouseEvent& e) override { log.push_back("rdown" + At(e)); }
    void OnRightButtonUp(const IMouseEvent& e) override { log.push_back("rup" + At(e)); }
    void OnRightClick(const IMouseEvent& e) override { log.push_back("rclick" + At(e)); }
    void OnRightDoubleClick(const IMouseEvent& e) override { log.push_back("rdouble" + At(e)); }
    void OnMouseEnter(const IMouseEvent& e) override { log.push_back("enter" + At(e)); }
    void OnMouseMove(const IMouseEvent& e) override { log.push_back("move" + At(e)); }
    void OnMouseOver(const IMouseEvent& e) override { log.push_back("over" + At(e)); }
    void OnMouseLeave(const IEvent& e) override { log.push_back("leave" + At(e)); }
    void OnMouseDrag(const IMouseEvent& e) override { log.push_back("drag" + At(e)); }
    void OnMouseWheel(const IMouseWheelEvent&) override { log.push_back("wheel"); }
    void OnKeyDown(const IKeyEvent&) override { log.push_back("key"); }
    void OnKeyUp(const IKeyEvent&) override { log.push_back("keyup"); }
    void OnKeyEvent(const IKeyEvent&) override {}
    bool AcceptsKey(const IKeyEvent&) override { return true; }
    void OnSetFocus(const IEvent&) override { log.push_back("focus"); }
    void OnKillFocus(const IEvent&) override { log.push_back("blur"); }
    std::vector<std::string> log;
};

class COpaqueBox : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint& p) override
    {
        return p.x >= 0 && p.y >= 0 && p.x < GetSize().width && p.y < GetSize().height;
    }
    bool HasTransparency() override { return false; }
};

class CRecordedWidget : public CLightWidget
{
public:
    CRecordedWidget(Core::C2DPoint position, Core::C2DSize size)
    {
        box.SetSize(size);
        SetPosition(position);
        ConnectGraphics();
    }
    ~CRecordedWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &box; }
    IMouseTarget* GetMouseTarget() override { return &recorder; }
    IKeyboardTarget* GetKeyboardTarget() override { return &recorder; }
    std::vector<std::string>& Log() { return recorder.log; }
    COpaqueBox box;
    CRecorder recorder;
};

class CMouse : public virtual IMouseEvent, public virtual IMouseWheelEvent, public virtual IKeyEvent
{
public:
    CMouse(int x, int y, bool buttonDown = false) : position(x, y), buttonDown(buttonDown) {}
    INativeEvent& GetNativeEvent() const override { return dummy; }
    Core::C2DPoint GetPosition() const override { return position; }
    bool IsModifierDown(int) const override { return false; }
    bool IsButtonDown(int) const override { return buttonDown; }
    bool IsAnyButtonDown() const override { return buttonDown; }
    int GetDelta() const override { return 1; }
    int GetKey() const override { return key; }
    int GetChar() const override { return 'a'; }
    int GetRepeatCount() const override { return 0; }
    bool IsRepeat() const override { return repeat; }
    Core::C2DPoint position;
    bool buttonDown;
    bool repeat = false;
    int key = 'a';
    mutable Private::CDummyEvent dummy;
};

// A host that resigns the native focus as a window does: the view is told while it still is the first
// responder.
class CResigningHost : public CFakeWidget
{
public:
    using CFakeWidget::CFakeWidget;
    void SetFocus(bool focus) override
    {
        if (!focus && focused && view != nullptr && ++resigns < 3)
            view->OnKillFocus(dummy);
        focused = focus;
    }
    IKeyboardTarget* view = nullptr;
    int resigns = 0;
    Private::CDummyEvent dummy;
};

// A root filling a 100 x 100 host, insensitive itself, with A at (10, 10) and B at (50, 10), both 20 x 20.
// The root goes before the input it refers to.
struct Host
{
    Host()
    {
        root.SetHostWidget(&host, &input.GetInputManager());
        root.SetMouseSensitive(false);
        root.AddChild(&a, false);
        root.AddChild(&b, false);
        host.view = &input.GetKeyboardTarget();
    }
    ~Host() { root.RemoveAllChildren(); }
    IMouseTarget& Mouse() { return input.GetMouseTarget(); }
    CResigningHost host{{100, 100}, 0};
    // The input is made once the root exists, and its storage comes first so that it outlives the root.
    std::optional<CLightWidgetInput> inputStorage;
    CRecordedWidget root{{0, 0}, {100, 100}};
    CRecordedWidget a{{10, 10}, {20, 20}};
    CRecordedWidget b{{50, 10}, {20, 20}};
    CLightWidgetInput& input = inputStorage.emplace(host, root);
};

using Log = std::vector<std::string>;

TEST(LightWidgetInputTest, PressDragOutAndReleaseStayWithThePressedWidget)
{
    Host h;
    h.Mouse().OnLeftButtonDown(CMouse(15, 15, true));
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), &h.a);
    h.Mouse().OnMouseDrag(CMouse(20, 20, true));
    h.Mouse().OnMouseDrag(CMouse(55, 15, true));
    h.Mouse().OnMouseDrag(CMouse(60, 15, true));
    h.Mouse().OnLeftButtonUp(CMouse(60, 15));
    // The press asks the host for the native focus; the widget learns of it when the native view's own
    // focus call follows, which this host does not make.
    EXPECT_TRUE(h.host.focused);
    EXPECT_EQ(h.a.Log(), (Log{"enter 5,5", "down 5,5", "drag 10,10", "drag 45,5", "leave 45,5", "drag 50,5",
                              "up 50,5", "click 50,5"}));
    EXPECT_TRUE(h.b.Log().empty());
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), nullptr);
}

TEST(LightWidgetInputTest, APressThatIsTheFirstPointerEventTakesTheHoverSoTheDragLeavesAgain)
{
    // Straight from the press to a drag outside: the widget learns that the pointer left it.
    Host h;
    h.Mouse().OnLeftButtonDown(CMouse(15, 15, true));
    EXPECT_EQ(h.input.GetHover(), &h.a);
    h.Mouse().OnMouseDrag(CMouse(55, 15, true));
    EXPECT_FALSE(h.a.IsMouseOver());
    h.Mouse().OnLeftButtonUp(CMouse(55, 15));
    EXPECT_EQ(h.a.Log(), (Log{"enter 5,5", "down 5,5", "drag 45,5", "leave 45,5", "up 45,5", "click 45,5"}));
    EXPECT_FALSE(h.a.IsMouseOver());
    EXPECT_EQ(h.input.GetHover(), nullptr);
    EXPECT_TRUE(h.b.Log().empty());

    // A press on B while A still holds the hover moves it, as a move there would have.
    Host other;
    other.Mouse().OnMouseEnter(CMouse(15, 15));
    other.Mouse().OnLeftButtonDown(CMouse(55, 15, true));
    other.Mouse().OnLeftButtonUp(CMouse(55, 15));
    EXPECT_EQ(other.a.Log(), (Log{"enter 5,5", "leave"}));
    EXPECT_FALSE(other.a.IsMouseOver());
    EXPECT_EQ(other.b.Log(), (Log{"enter 5,5", "down 5,5", "up 5,5", "click 5,5"}));
    EXPECT_EQ(other.input.GetHover(), &other.b);

    // Released away from the widget with no drag in between: it hears the leave before the release.
    Host still;
    still.Mouse().OnLeftButtonDown(CMouse(15, 15, true));
    still.Mouse().OnLeftButtonUp(CMouse(55, 15));
    EXPECT_EQ(still.a.Log(), (Log{"enter 5,5", "down 5,5", "leave 45,5", "up 45,5", "click 45,5"}));
    EXPECT_FALSE(still.a.IsMouseOver());
    EXPECT_EQ(still.input.GetHover(), nullptr);
}

TEST(LightWidgetInputTest, DoubleClickAndTheRightButtonWhileTheLeftIsHeld)
{
    Host h;
    h.Mouse().OnLeftButtonDown(CMouse(12, 12, true));
    h.Mouse().OnLeftButtonUp(CMouse(12, 12));
    h.Mouse().OnLeftDoubleClick(CMouse(12, 12));
    h.Mouse().OnLeftClick(CMouse(12, 12));
    h.Mouse().OnLeftButtonDown(CMouse(12, 12, true));
    h.Mouse().OnRightButtonDown(CMouse(60, 12, true));
    h.Mouse().OnRightButtonUp(CMouse(60, 12, true));
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), &h.a);
    h.Mouse().OnLeftButtonUp(CMouse(60, 12));
    // Once the host holds the native focus, every press hands the widget the focus again directly.
    EXPECT_EQ(h.a.Log(),
              (Log{"enter 2,2", "down 2,2", "up 2,2", "click 2,2", "double 2,2", "down 2,2", "focus",
                   "rdown 50,2", "focus", "leave 50,2", "rup 50,2", "rclick 50,2", "up 50,2", "click 50,2"}));
    EXPECT_TRUE(h.b.Log().empty());
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), nullptr);
}

TEST(LightWidgetInputTest, HoverMovesFromOneWidgetToAnother)
{
    Host h;
    h.Mouse().OnMouseEnter(CMouse(15, 15));
    h.Mouse().OnMouseMove(CMouse(16, 15));
    h.Mouse().OnMouseMove(CMouse(55, 15));
    h.Mouse().OnMouseMove(CMouse(90, 90));
    h.Mouse().OnMouseMove(CMouse(56, 15));
    h.Mouse().OnMouseLeave(CMouse(99, 99));
    EXPECT_EQ(h.a.Log(), (Log{"enter 5,5", "move 6,5", "leave"}));
    EXPECT_EQ(h.b.Log(), (Log{"enter 5,5", "leave", "enter 6,5", "leave 99,99"}));
    EXPECT_EQ(h.input.GetHover(), nullptr);
    EXPECT_FALSE(h.b.IsMouseOver());
}

TEST(LightWidgetInputTest, TopmostChildFirstColumnAndRowAndDisabledWidgets)
{
    Host h;
    // B is moved over A's right half: the later child takes the overlap.
    h.b.SetPosition(Core::C2DPoint(20, 10));
    h.Mouse().OnLeftButtonDown(CMouse(25, 15, true));
    h.Mouse().OnLeftButtonUp(CMouse(25, 15));
    EXPECT_EQ(h.b.Log(), (Log{"enter 5,5", "down 5,5", "up 5,5", "click 5,5"}));
    EXPECT_TRUE(h.a.Log().empty());

    // A child's first column and row are its own.
    h.b.SetPosition(Core::C2DPoint(50, 10));
    h.b.Log().clear();
    h.Mouse().OnMouseOver(CMouse(10, 15));
    h.Mouse().OnMouseOver(CMouse(15, 10));
    h.Mouse().OnMouseOver(CMouse(30, 15));
    EXPECT_EQ(h.a.Log(), (Log{"over 0,5", "over 5,0"}));

    // A disabled widget is never found: no press, no click, no focus, no capture.
    h.a.Log().clear();
    h.a.Enable(false);
    h.Mouse().OnLeftButtonDown(CMouse(15, 15, true));
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), nullptr);
    h.Mouse().OnLeftButtonUp(CMouse(15, 15));
    EXPECT_TRUE(h.a.Log().empty());
    EXPECT_FALSE(h.a.HasFocus());
    // Its children are still found, and so is the root where it is sensitive.
    h.root.SetMouseSensitive(true);
    EXPECT_EQ(FindWidgetAt(h.root, Core::C2DPoint(15, 15)), &h.root);
    h.a.Show(false);
    EXPECT_EQ(FindWidgetAt(h.root, Core::C2DPoint(55, 15)), &h.b);
}

TEST(LightWidgetInputTest, KeysAndTheWheelGoToTheFocusedWidget)
{
    Host h;
    CMouse key(0, 0);
    EXPECT_FALSE(h.input.GetKeyboardTarget().AcceptsKey(key));
    h.input.GetKeyboardTarget().OnKeyDown(key);
    h.Mouse().OnMouseWheel(CMouse(15, 15));
    EXPECT_TRUE(h.a.Log().empty());

    h.b.SetFocus(true);
    EXPECT_TRUE(h.host.focused);
    // The native view becoming first responder tells the focused widget.
    h.input.GetKeyboardTarget().OnSetFocus(key);
    EXPECT_TRUE(h.input.GetKeyboardTarget().AcceptsKey(key));
    h.input.GetKeyboardTarget().OnKeyDown(key);
    h.Mouse().OnMouseWheel(CMouse(15, 15));
    EXPECT_EQ(h.b.Log(), (Log{"focus", "key", "wheel"}));
    EXPECT_TRUE(h.a.Log().empty());
    EXPECT_EQ(h.b.GetState()->GetValue(), IWidgetBase::kFocus);

    // Focus moving between light widgets while the host keeps the native focus.
    h.a.SetFocus(true);
    EXPECT_EQ(h.b.Log().back(), "blur");
    EXPECT_EQ(h.a.Log(), (Log{"focus"}));
    // Another view taking the native focus: the host resigns once, and the widget learns of it.
    h.host.SetFocus(false);
    EXPECT_EQ(h.host.resigns, 1);
    EXPECT_EQ(h.input.GetInputManager().GetFocus(), nullptr);
    EXPECT_EQ(h.a.Log().back(), "blur");
    EXPECT_FALSE(h.host.focused);
    // Dropping the focus from inside resigns the host once too.
    h.a.SetFocus(true);
    h.input.GetKeyboardTarget().OnSetFocus(key);
    h.a.SetFocus(false);
    EXPECT_EQ(h.host.resigns, 2);
    EXPECT_FALSE(h.host.focused);
    EXPECT_EQ(h.a.Log().back(), "blur");
}

// A key held while the focus moves on (the pointer onto another widget): its auto-repeat is no press of the
// widget the focus went to, nor of the one it pressed if the focus comes back; releases go on, and a new
// press (not Shift or Option going down beside the held key) starts over.
TEST(LightWidgetInputTest, AKeysRepeatReachesOnlyTheFocusedWidgetItsPressReached)
{
    Host h;
    IKeyboardTarget& keys = h.input.GetKeyboardTarget();
    CMouse press(0, 0);
    CMouse repeat(0, 0);
    repeat.repeat = true;
    CMouse shift(0, 0);
    shift.key = kShift;
    // A repeat with no press before it reaches nobody.
    h.a.SetFocus(true);
    keys.OnSetFocus(press);
    keys.OnKeyDown(repeat);
    keys.OnKeyDown(press);
    keys.OnKeyDown(repeat);
    h.b.SetFocus(true);
    keys.OnKeyDown(repeat);
    keys.OnKeyDown(shift);
    keys.OnKeyDown(repeat);
    keys.OnKeyUp(press);
    h.a.SetFocus(true);
    keys.OnKeyDown(repeat);
    keys.OnKeyDown(press);
    keys.OnKeyDown(repeat);
    EXPECT_EQ(h.a.Log(), (Log{"focus", "key", "key", "blur", "focus", "key", "key"}));
    EXPECT_EQ(h.b.Log(), (Log{"focus", "key", "keyup", "blur"}));
    // The native view losing the focus ends it too.
    h.host.SetFocus(false);
    h.a.SetFocus(true);
    keys.OnSetFocus(press);
    keys.OnKeyDown(repeat);
    EXPECT_EQ(h.a.Log().back(), "focus");
}

TEST(LightWidgetInputTest, AWidgetLeavingTheTreeIsForgotten)
{
    Host h;
    h.Mouse().OnMouseEnter(CMouse(15, 15));
    h.Mouse().OnLeftButtonDown(CMouse(15, 15, true));
    ASSERT_EQ(h.input.GetHover(), &h.a);
    h.root.RemoveChild(&h.a);
    EXPECT_EQ(h.input.GetHover(), nullptr);
    EXPECT_EQ(h.input.GetInputManager().GetCapture(), nullptr);
    EXPECT_EQ(h.input.GetInputManager().GetFocus(), nullptr);
    h.Mouse().OnLeftButtonUp(CMouse(15, 15));
    h.Mouse().OnMouseMove(CMouse(15, 15));
    EXPECT_EQ(h.a.Log(), (Log{"enter 5,5", "down 5,5"}));
}

} // namespace
} // namespace Orvik::GUI
