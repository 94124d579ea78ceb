/*
 * Tests the drop-down list button, which offers the parameter's positions as menu items and sets
 * the value of the chosen one. Each test runs in a window test, with a native host widget placed
 * in the window content and the platform scripting set to answer menus from a queue.
 * ClickAnswering queues an answer, places the button in the host for one click, then detaches it,
 * so menus appear only while a host is set. The tests check menu titles for position count,
 * reverse order and zoom, the chosen value, and a begin and end pair per click. They also check
 * resets by right click and key, Return opening the menu, and no menu without host or positions.
 */
#include "widgets/controls/GUIImageParamDropDownList.h"

#include "platform/appkit/panels/ScriptedAnswers.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Log = std::vector<std::string>;
using Titles = std::vector<std::string>;

// Menu buttons placed in a native widget of a test window; menus are answered from the script.
class GUIImageParamDropDownListTest : public GUI::Testing::CWindowTest
{
protected:
    void SetUp() override
    {
        // The base window comes first and the script is reset before this test's answers are
        // queued; a failed native creation stops the test in SetUp.
        CWindowTest::SetUp();
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_host.SetPosition(C2DPoint(10, 10));
        m_host.SetSize(C2DSize(100, 60));
        ASSERT_TRUE(m_host.CreateInNativeView(m_content));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp.
        m_host.DestroyNative();
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
        CWindowTest::TearDown();
    }

    // Places the button in the host, answers the next menu and clicks the button.
    void ClickAnswering(GUI::CLightWidget& button, Cocoa::NSInteger answer)
    {
        // The host is set only for this click and removed afterwards, so a later click without a
        // host opens no menu.
        button.SetHostWidget(&m_host, nullptr);
        // The answer is an item index; -1 stands for a dismissed menu.
        Cocoa::Script::QueueMenuAnswer(answer);
        Driver drive(button);
        drive.Enter(1, 1);
        drive.Press(1, 1);
        drive.Release(1, 1);
        button.SetHostWidget(nullptr, nullptr);
    }
    Titles LastMenu() const
    {
        // An empty title list when no menu was shown at all.
        return Cocoa::Script::MenusShown().empty() ? Titles{} : Cocoa::Script::MenusShown().back().titles;
    }

    GUI::CCustomWidget m_host;
};

TEST_F(GUIImageParamDropDownListTest, ABooleanParameterOffersItsTwoValues)
{
    CountedParam counted;
    // A boolean's two positions are 0 and 1, captioned with the unit as "0.0 on" and "1.0 on";
    // answer 1 picks the second.
    Configure(counted.param, Objects::kParamTypeBool, 0, 1, 0, 0);
    counted.param.SetUnit("on");
    CGUIInvisibleParamDropDownList button(counted.param);
    button.GetAction().GetTextViewer().GetConverter().SetContent("{value} {unit}");
    ClickAnswering(button, 1);
    EXPECT_EQ(LastMenu(), (Titles{"0.0 on", "1.0 on"}));
    EXPECT_EQ(counted.param.GetValue(), 1.0f);
    EXPECT_EQ(counted.Log(), (Log{"begin", "end"}));
    // Dismissed: no change, the gesture still opens and closes.
    ClickAnswering(button, -1);
    EXPECT_EQ(counted.param.GetValue(), 1.0f);
    // Dismissed: the value stays at 1, but the click still opens and closes a gesture.
    EXPECT_EQ(counted.Log(), (Log{"begin", "end", "begin", "end"}));
}

TEST_F(GUIImageParamDropDownListTest, CaptionsFollowPositionsReverseAndZoom)
{
    struct Case
    {
        const char* name;
        int positions;
        bool reverse;
        float zoom, offset;
        Cocoa::NSInteger answer;
        Titles titles;
        float value;
    } cases[] = {
        {"three", 3, false, 1, 0, 2, {"0.0 Hz", "5.0 Hz", "10.0 Hz"}, 10},
        {"reversed", 3, true, 1, 0, 0, {"10.0 Hz", "5.0 Hz", "0.0 Hz"}, 10},
        {"five", 5, false, 1, 0, 1, {"0.0 Hz", "2.5 Hz", "5.0 Hz", "7.5 Hz", "10.0 Hz"}, 2.5f},
        // Zoomed in on the upper half: five items whose positions map through zoom and offset onto the
        // axis' own five steps, so neighbours share a value.
        {"zoomed", 5, false, 2, 1, 1, {"5.0 Hz", "7.5 Hz", "7.5 Hz", "10.0 Hz", "10.0 Hz"}, 7.5f},
        {"one", 1, false, 1, 0, 0, {"0.0 Hz"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountedParam counted;
        // Each case starts at 7, a value none of the menus offers as an item.
        Configure(counted.param, Objects::kParamTypeFloat, 0, 10, 7, 5);
        counted.param.SetUnit("Hz");
        CGUIImageParamDropDownList button(counted.param);
        Controls::CParamControl& control = button.GetControl();
        control.SetPositionsCount(c.positions);
        control.SetReverse(c.reverse);
        control.SetZoom(c.zoom);
        control.SetOffset(c.offset);
        // The skin's caption format.
        button.GetAction().GetTextViewer().GetConverter().SetFormat("%.1f");
        button.GetAction().GetTextViewer().GetConverter().SetContent("{value} {unit}");
        ClickAnswering(button, c.answer);
        EXPECT_EQ(LastMenu(), c.titles);
        EXPECT_NEAR(counted.param.GetValue(), c.value, 1e-4);
        EXPECT_EQ(counted.Log(), (Log{"begin", "end"}));
    }
}

TEST_F(GUIImageParamDropDownListTest, NoMenuWithoutHostOrPositions)
{
    CountedParam counted(0.3f);
    CGUIInvisibleParamDropDownList button(counted.param);
    // Continuous: no positions to offer.
    ClickAnswering(button, 0);
    // Not placed in a native widget.
    button.GetControl().SetPositionsCount(4);
    Cocoa::Script::QueueMenuAnswer(0);
    // Each Driver here is a temporary, which works because a Driver holds nothing but the widget
    // pointer.
    Driver(button).Enter();
    Driver(button).Press(1, 1);
    Driver(button).Release(1, 1);
    EXPECT_TRUE(Cocoa::Script::MenusShown().empty());
    EXPECT_EQ(counted.param.GetValue(), 0.3f);
    // No menu, no value change and no gesture at all.
    EXPECT_TRUE(counted.Log().empty());
}

TEST_F(GUIImageParamDropDownListTest, RightClickAndTheResetKeyResetWithoutAMenuAndReturnOpensIt)
{
    CountedParam counted(0.9f, 0.5f);
    CGUIImageParamDropDownList button(counted.param);
    button.GetControl().SetPositionsCount(3);
    button.SetHostWidget(&m_host, nullptr);
    Driver drive(button);
    drive.Mouse().OnRightButtonDown(CMouse(1, 1));
    drive.Mouse().OnRightButtonUp(CMouse(1, 1));
    // A right click resets 0.9 to the default 0.5 in one gesture, without a menu.
    drive.Mouse().OnRightClick(CMouse(1, 1));
    EXPECT_EQ(counted.param.GetValue(), 0.5f);
    EXPECT_EQ(counted.Log(), (Log{"begin", "end"}));

    counted.param.SetValue(1.0f);
    // Here Shift-D is the reset key, and it resets in its own gesture.
    drive.Type(Char('D', kShift));
    EXPECT_EQ(counted.param.GetValue(), 0.5f);
    EXPECT_EQ(counted.Log(), (Log{"begin", "end", "begin", "end"})) << "the key resets in a gesture as well";
    EXPECT_TRUE(Cocoa::Script::MenusShown().empty());

    Cocoa::Script::QueueMenuAnswer(0);
    // Return opens the three-item menu, and answer 0 sets the first position, 0.
    drive.Type(CKey(GUI::kReturn));
    EXPECT_EQ(LastMenu().size(), 3u);
    EXPECT_EQ(counted.param.GetValue(), 0.0f);
    // Detached before the test ends, as ClickAnswering does.
    button.SetHostWidget(nullptr, nullptr);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
