/*
 * Checks that the system-look check box, drop-down list, text edit box and tooltip show their
 * CCaptureParam and write user changes back to it as one begin/value/end gesture. Each test places
 * widgets in m_parent inside the fixture's window, then drives them with CWindowDriver clicks and
 * typing; menu choices come from answers queued with Cocoa::Script. It then compares the
 * parameter's value, the native view's state and the event names that CParamLog recorded. SetUp
 * must run before any widget is created, and TearDown clears the script state it set.
 */
#include "widgets/system/GUISysParamCheckBox.h"
#include "widgets/system/GUISysParamDropDownList.h"
#include "widgets/system/GUISysParamTextEditBox.h"

#include "datamodel/capture/CaptureParam.h"
#include "gui/osx/AutoreleasePool.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/FieldText.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace GUI::Testing;
using Cocoa::Testing::CWindowDriver;
using Objects::CCaptureParam;
using Widgets::Testing::CEventRecorder;
using Widgets::Testing::ConfigureWithUnit;
using Widgets::Testing::FieldText;
using Log = std::vector<std::string>;

// Sent to a native view as kIndexOfSelectedItem(view) or kState(view) to read what the control
// itself shows, apart from the widget's own accessors.
constinit const Cocoa::TMessage<Cocoa::NSInteger()> kIndexOfSelectedItem("indexOfSelectedItem");
constinit const Cocoa::TMessage<Cocoa::NSInteger()> kState("state");

// The parameter's gestures and value changes, in order.
struct CParamLog
{
    // Only events fired after construction are recorded, so tests build the log after creating and
    // placing widgets to keep setup out of it.
    explicit CParamLog(CCaptureParam& param)
    {
        recorder.Watch(param.GetBeginCaptureEvent(), "begin");
        recorder.Watch(param.GetValueChangedEvent(), "value");
        recorder.Watch(param.GetEndCaptureEvent(), "end");
    }
    const Log& Entries() const { return recorder.Log(); }
    void Clear() { recorder.Clear(); }

    CEventRecorder recorder;
};

// System-look widgets in a 200 x 100 window, 10 pixels from its top-left corner; menus answer from the
// script.
class SysParamWidgetsTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // The script is reset before script-only mode is turned on, and TearDown undoes the two
        // steps in the reverse order.
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_parent.SetSize(Core::C2DSize(200, 100));
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(m_parent.CreateInNativeView(m_content));
    }
    void TearDown() override
    {
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
        CWindowTest::TearDown();
    }
    void Place(GUI::CWidget& widget)
    {
        widget.SetPosition(Core::C2DPoint(10, 10));
        // ASSERT_TRUE returns only from Place, so the calling test goes on after a failed Create.
        ASSERT_TRUE(widget.Create(m_parent));
    }
    // The user picks the item of the list at (10, 10).
    void Pick(int index)
    {
        // The answer is queued before the click so that it is waiting when the click at (20, 20),
        // inside a widget placed at (10, 10), opens the menu.
        Cocoa::Script::QueueMenuAnswer(index);
        CWindowDriver(m_window).Click(20, 20);
    }

    CRecordingWidget m_parent;
};

TEST_F(SysParamWidgetsTest, TheCheckBoxShowsTheParameterAndEachClickIsOneGesture)
{
    CCaptureParam param;
    // A range of 0 to 1 with the value exactly in the middle: 0.5 is not above it, so the box is
    // empty.
    ConfigureWithUnit(param, Objects::kParamTypeFloat, 0, 1, 0.5f);
    CGUISysParamCheckBox box(param);
    Place(box);
    EXPECT_FALSE(box.IsChecked()) << "exactly the middle shows an empty box";
    CCaptureParam on;
    ConfigureWithUnit(on, Objects::kParamTypeBool, 0, 1, 1);
    CGUISysParamCheckBox ticked(on);
    ticked.SetPosition(Core::C2DPoint(50, 10));
    ASSERT_TRUE(ticked.Create(m_parent));
    // A state of 1 is the ticked native state, read straight from the control.
    EXPECT_EQ(kState(ticked.GetNativeView()), 1) << "created on the parameter's state";

    // Created after both boxes, so their creation is not in the log.
    CParamLog log(param);
    param.SetValue(0.500001f);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(kState(box.GetNativeView()), 1);
    param.SetValue(0.2f);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(log.Entries(), (Log{"value", "value"})) << "outside changes begin no gesture";

    log.Clear();
    CWindowDriver driver(m_window);
    // (15, 15) lies inside the box placed at (10, 10); the first click ticks it and writes the
    // maximum of 1, the second writes the minimum of 0.
    driver.Click(15, 15);
    EXPECT_EQ(param.GetValue(), 1.0f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "value", "end"}));
    driver.Click(15, 15);
    EXPECT_EQ(param.GetValue(), 0.0f);
    EXPECT_FALSE(box.IsChecked());
}

TEST_F(SysParamWidgetsTest, ADisabledCheckBoxIsPutBackAndConnectRebindsIt)
{
    CCaptureParam first, second;
    ConfigureWithUnit(first, Objects::kParamTypeBool, 0, 1, 0);
    ConfigureWithUnit(second, Objects::kParamTypeBool, 0, 1, 1);
    CGUISysParamCheckBox box(first);
    Place(box);
    box.GetControl().Enable(false);
    CParamLog log(first);
    // A disabled box still begins and ends a gesture but writes no value, while the native box may
    // flip until the next redraw.
    CWindowDriver(m_window).Click(15, 15);
    EXPECT_EQ(first.GetValue(), 0.0f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    box.Invalidate();
    EXPECT_FALSE(box.IsChecked()) << "the next redraw puts the native box back";

    box.GetControl().Enable(true);
    // After Connect, the box shows the second parameter's value of 1, and a click writes 0 to it
    // alone.
    box.GetControl().Connect(second);
    EXPECT_TRUE(box.IsChecked());
    log.Clear();
    CWindowDriver(m_window).Click(15, 15);
    EXPECT_EQ(second.GetValue(), 0.0f);
    EXPECT_TRUE(log.Entries().empty()) << "the first parameter is left alone";
}

TEST_F(SysParamWidgetsTest, TheListSelectsTheNearestItemAndAPickIsOneGesture)
{
    CCaptureParam param, other;
    // With 13 items over 0 to 12, each item is one step, so the value 6 selects item 6.
    ConfigureWithUnit(param, Objects::kParamTypeInt, 0, 12, 6);
    ConfigureWithUnit(other, Objects::kParamTypeInt, 0, 24, 24);
    CGUISysParamDropDownList list(param);
    for (int i = 0; i < 13; ++i)
        list.AddItem(std::to_string(i).c_str());
    Place(list);
    EXPECT_EQ(kIndexOfSelectedItem(list.GetNativeView()), 6) << "created on the parameter's item";

    CParamLog log(param);
    Pick(12);
    EXPECT_EQ(param.GetValue(), 12.0f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "value", "end"})) << "the second end changes nothing";
    log.Clear();
    Pick(0);
    EXPECT_EQ(param.GetValue(), 0.0f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "value", "end"}));

    log.Clear();
    param.SetValue(3);
    EXPECT_EQ(kIndexOfSelectedItem(list.GetNativeView()), 3);
    EXPECT_EQ(log.Entries(), Log{"value"});

    // Re-bound: the list shows and moves the new parameter.
    list.GetControl().Connect(other);
    EXPECT_EQ(kIndexOfSelectedItem(list.GetNativeView()), 12);
    Pick(1);
    EXPECT_EQ(other.GetValue(), 2.0f);
    EXPECT_EQ(param.GetValue(), 3.0f);
}

TEST_F(SysParamWidgetsTest, ListsWithoutItemsOrWithOneItemLeaveTheParameterWhereItIs)
{
    CCaptureParam param;
    ConfigureWithUnit(param, Objects::kParamTypeInt, 0, 4, 3);
    CGUISysParamDropDownList empty(param);
    Place(empty);
    // Redrawing a list with no items must not fail or add items.
    empty.Invalidate();
    EXPECT_EQ(empty.GetItemCount(), 0);

    CGUISysParamDropDownList single(param);
    single.AddItem("Only");
    single.SetPosition(Core::C2DPoint(10, 10));
    // The single-item list gets a parent of its own, covering the same area at (10, 10).
    CRecordingWidget parent;
    parent.SetSize(Core::C2DSize(200, 100));
    ASSERT_TRUE(parent.CreateInNativeView(m_content));
    ASSERT_TRUE(single.Create(parent));
    CParamLog log(param);
    Pick(0);
    // One item gives no step to map to, so the value stays at 3 instead of moving to either end of
    // the range.
    EXPECT_EQ(param.GetValue(), 3.0f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"})) << "the gesture is still begun and ended";
}

TEST_F(SysParamWidgetsTest, TheEditBoxShowsTheParameterAndSetsItWhenEditingEnds)
{
    CCaptureParam param;
    ConfigureWithUnit(param, Objects::kParamTypeFloat, 0, 100, 42.5f, "ms");
    CGUISysParamTextEditBox box(param);
    // Change-on-type is off by default, which is why typing alone writes nothing.
    EXPECT_FALSE(box.GetChangeOnType());
    Place(box);
    // The field shows the value with two decimals, a space and the unit.
    EXPECT_EQ(FieldText(box.GetNativeView()), "42.50 ms");

    CParamLog log(param);
    box.SelectAll();
    CWindowDriver driver(m_window);
    driver.Type("12.25");
    EXPECT_EQ(param.GetValue(), 42.5f) << "nothing is written while typing";
    driver.KeyDown("\r");
    driver.KeyUp("\r");
    EXPECT_EQ(param.GetValue(), 12.25f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "value", "end"}));
    EXPECT_EQ(FieldText(box.GetNativeView()), "12.25 ms") << "the field shows the parameter's text again";

    // Text without a number, and a number beyond the range.
    log.Clear();
    box.SelectAll();
    driver.Type("fast");
    // Return's key-down alone ends editing; text without a number still begins and ends a gesture
    // but writes no value.
    driver.KeyDown("\r");
    EXPECT_EQ(param.GetValue(), 12.25f);
    EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    box.SelectAll();
    driver.Type("1000");
    driver.KeyDown("\r");
    // 1000 is beyond the maximum of 100, so the written value is clamped to 100.
    EXPECT_EQ(param.GetValue(), 100.0f);

    param.SetValue(7);
    EXPECT_EQ(FieldText(box.GetNativeView()), "7.00 ms");
}

TEST_F(SysParamWidgetsTest, TheTooltipShowsTheParametersCurrentText)
{
    CCaptureParam param, other;
    ConfigureWithUnit(param, Objects::kParamTypeInt, 0, 10, 3, "dB");
    ConfigureWithUnit(other, Objects::kParamTypeInt, 0, 10, 9, "Hz");
    CRecordingWidget widget;
    widget.SetSize(Core::C2DSize(50, 20));
    ASSERT_TRUE(widget.CreateInNativeView(m_content));
    // The second argument asks for a balloon tooltip, as IsBalloon confirms.
    CGUISysParamTooltip tooltip(param, true);
    EXPECT_TRUE(tooltip.IsBalloon());
    ASSERT_TRUE(tooltip.Create(widget));
    auto textAt = [this]
    {
        // The pool releases the objects that the tooltip query autoreleases when the lambda
        // returns; a missing tooltip reads as "(none)".
        GUI::CAutoreleasePool pool;
        Cocoa::id text = Cocoa::NSWindowToolTipAt(m_window, CWindowDriver(m_window).BasePoint(5, 5));
        return text ? std::string(GUI::OSX::kUTF8String(text)) : std::string("(none)");
    };
    EXPECT_EQ(textAt(), "3.00 dB");
    param.SetValue(4);
    EXPECT_EQ(textAt(), "4.00 dB");
    // After Connect, the tooltip shows the other parameter's text and unit.
    tooltip.GetViewer().Connect(other);
    EXPECT_EQ(textAt(), "9.00 Hz");
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
