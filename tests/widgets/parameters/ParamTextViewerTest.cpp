/*
 * Checks the text that parameter text viewers show for a capture parameter. The text is built from
 * the value and unit, with a converter whose format depends on the parameter type. The text
 * control parses typed text back into a clamped value. CTextLog records the text each viewer holds
 * whenever its value-changed event fires, so the tests compare the exact sequence of announced
 * texts. Other tests cover gestures passing through the parameter, reconnecting to another
 * parameter and leaving no listener behind.
 */
#include "widgets/parameters/ParamTextViewer.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CCaptureParam;
using Objects::kParamTypeBool;
using Objects::kParamTypeFloat;
using Objects::kParamTypeInt;
using Objects::kParamTypeIntLike;
using Widgets::Testing::CEventRecorder;
using Widgets::Testing::ConfigureWithUnit;
using Log = std::vector<std::string>;

// Every text the viewer announced, read inside its text-changed event.
struct CTextLog
{
    explicit CTextLog(IParamTextViewer& viewer)
        : counter(viewer.GetValueChangedEvent(), [this, &viewer] { texts.push_back(viewer.GetValue()); })
    {
    }
    Log texts;
    // Declared after texts, so texts exists before the counter starts listening and is destroyed
    // only after the counter stops.
    Testing::CEventCounter counter;
};

TEST(ParamTextViewerTest, ShowsTheDescriptionsTextAndUnit)
{
    CCaptureParam param;
    ConfigureWithUnit(param, kParamTypeFloat, 0, 100, 42.25f, "ms");
    CParamTextViewer viewer(param);
    EXPECT_STREQ(viewer.GetValue(), "42.25 ms");

    CTextLog log(viewer);
    // 42.251 formats to the same 42.25 ms, so no change is announced.
    param.SetValue(42.251f);
    EXPECT_TRUE(log.texts.empty());
    param.SetValue(7);
    EXPECT_EQ(log.texts, Log{"7.00 ms"});
    // A unit change alone is enough to announce a new text.
    param.SetUnit("s");
    EXPECT_EQ(log.texts, (Log{"7.00 ms", "7.00 s"}));
}

TEST(ParamTextViewerTest, WholeNumberKindsFormatWithoutDecimals)
{
    struct Case
    {
        int type;
        const char* format;
    } cases[] = {{kParamTypeBool, "%.0f"},
                 {kParamTypeInt, "%.0f"},
                 {kParamTypeIntLike, "%.0f"},
                 {kParamTypeFloat, "%.1f"}};
    // Boolean and integer kinds get no decimals, while a float on 0..10 gets one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CCaptureParam param;
        ConfigureWithUnit(param, c.type, 0, 10, 1, "ms");
        CParamTextViewer viewer(param);
        EXPECT_STREQ(viewer.GetConverter().GetFormat(), c.format);
    }
}

TEST(ParamTextViewerTest, ConverterChangesReformat)
{
    CCaptureParam param;
    ConfigureWithUnit(param, kParamTypeFloat, 0, 10, 3.14f, "ms");
    CParamTextViewer viewer(param);
    CTextLog log(viewer);
    // Setting the content reformats 3.14 with the float's %.1f, which gives 3.1 ms.
    viewer.GetConverter().SetContent("{value} {unit}");
    EXPECT_EQ(log.texts, Log{"3.1 ms"});
    // A new format applies at once: %.3f gives 3.140 ms.
    viewer.GetConverter().SetFormat("%.3f");
    EXPECT_EQ(log.texts, (Log{"3.1 ms", "3.140 ms"}));
}

TEST(ParamTextControlTest, TypedTextSetsTheClampedValue)
{
    struct Case
    {
        const char* typed;
        float value;
        // The texts announced, in order: a number that moves the parameter is announced formatted twice.
        Log texts;
    } cases[] = {
        {" 7", 7, {"7.00 ms", "7.00 ms"}},
        {"-3", 0, {"0.00 ms", "0.00 ms"}},
        {"1e3", 10, {"10.00 ms", "10.00 ms"}},
        {"12.5 ms", 10, {"10.00 ms", "10.00 ms"}},
        {"", 5, {"", "5.00 ms"}},
        {"x1", 5, {"x1", "5.00 ms"}},
        {"nan", 5, {"nan", "5.00 ms"}},
        {"-NaN(1)", 5, {"-NaN(1)", "5.00 ms"}},
        {"inf", 5, {"inf", "5.00 ms"}},
        {"-inf", 5, {"-inf", "5.00 ms"}},
        {"Infinity ms", 5, {"Infinity ms", "5.00 ms"}},
        // Finite, though beyond what a float holds: clamped like any other number.
        {"1e300", 10, {"10.00 ms", "10.00 ms"}},
        {"-1e300", 0, {"0.00 ms", "0.00 ms"}},
        {nullptr, 5, {"", "5.00 ms"}},
        {"5", 5, {"5", "5.00 ms"}},
    };
    // Text is read from its leading number, so " 7" and "1e3" parse and 12.5 ms gives 12.5,
    // clamped to 10. Text with no finite number, such as x1, nan, inf or Infinity ms, leaves the
    // value at 5; it is first announced as typed and then replaced by the formatted current value.
    // Null behaves like empty text. Typing 5 leaves the value as it was, so it too is announced as
    // typed before the formatted text.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed ? c.typed : "null");
        CCaptureParam param;
        ConfigureWithUnit(param, kParamTypeFloat, 0, 10, 5, "ms");
        CParamTextControl control(param);
        CTextLog log(control);
        control.SetValue(c.typed);
        EXPECT_EQ(param.GetValue(), c.value);
        EXPECT_EQ(log.texts, c.texts);
        // The last text announced is the one the control now holds.
        EXPECT_STREQ(control.GetValue(), log.texts.back().c_str());
    }
}

TEST(ParamTextControlTest, GesturesComeBackThroughTheParameter)
{
    CCaptureParam param;
    ConfigureWithUnit(param, kParamTypeFloat, 0, 10, 5, "ms");
    CParamTextControl control(param);
    CEventRecorder events;
    events.Watch(control.GetBeginCaptureEvent(), "begin");
    events.Watch(control.GetEndCaptureEvent(), "end");

    // Gestures go both ways: a control gesture opens the parameter's, and a gesture opened on the
    // parameter shows as the control's own, with begin and end events in both directions.
    control.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    EXPECT_TRUE(control.IsCapturing());
    control.EndCapture();
    EXPECT_FALSE(control.IsCapturing());
    param.BeginCapture();
    EXPECT_TRUE(control.IsCapturing());
    param.EndCapture();
    EXPECT_EQ(events.Log(), (Log{"begin", "end", "begin", "end"}));
}

TEST(ParamTextControlTest, ConnectFollowsOnlyTheNewParameter)
{
    Testing::TCountedEvents<CCaptureParam> first;
    Testing::TCountedEvents<CCaptureParam> second;
    ConfigureWithUnit(first, kParamTypeFloat, 0, 10, 1, "ms");
    ConfigureWithUnit(second, kParamTypeFloat, 0, 10, 2, "Hz");
    {
        CParamTextControl control(first);
        // After Connect, the text comes from the second parameter's value and unit.
        control.Connect(second);
        EXPECT_EQ(control.GetParam(), &second);
        EXPECT_STREQ(control.GetValue(), "2.00 Hz");
        EXPECT_EQ(first.ListenerCount(), 0);
        // The three listeners have moved from the first parameter to the second.
        EXPECT_EQ(second.ListenerCount(), 3);

        CTextLog log(control);
        // Neither a value change nor a unit change on the old parameter reaches the control.
        first.SetValue(3);
        first.SetUnit("dB");
        EXPECT_TRUE(log.texts.empty());
        // Typed text writes only to the new parameter.
        control.SetValue("4");
        EXPECT_EQ(second.GetValue(), 4.0f);
        EXPECT_EQ(first.GetValue(), 3.0f);
    }
    EXPECT_EQ(second.ListenerCount(), 0);
    // No description listener stays behind either.
    second.SetUnit("s");
}

TEST(ParamTextViewerTest, ReconnectedViewerFormatsTheNewDescription)
{
    CCaptureParam first;
    CCaptureParam second;
    ConfigureWithUnit(first, kParamTypeFloat, 0, 10, 1, "ms");
    ConfigureWithUnit(second, kParamTypeInt, 0, 10, 6, "st");
    CParamTextViewer viewer(first);
    // After Connect, both the value and the unit in the text come from the new parameter.
    viewer.Connect(second);
    EXPECT_EQ(viewer.GetConstParam(), static_cast<IConstParamObject*>(&second));
    EXPECT_STREQ(viewer.GetValue(), "6.00 st");
}

} // namespace
} // namespace Orvik::DataModel::Controls
