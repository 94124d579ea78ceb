/*
 * Exercises the fine edit dialogs that open over a test window so a parameter's or a string's
 * value can be typed by hand. Each test configures a capture object, wraps it in a control, hands
 * the control to a dialog and opens it at a point. It then drives the dialog's native window with
 * typed text and key presses through the window driver. The capture object's begin, value and end
 * events are logged in order, so the tests can check that opening starts a gesture and that
 * Return, Escape, deletion or losing key state ends it exactly once. Some closes are posted to the
 * thread, so those tests run the run loop before checking.
 */
#include "widgets/dialogs/GUISysParamFineEditDialog.h"
#include "widgets/dialogs/GUISysStringFineEditDialog.h"

#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/controls/ControlTestSupport.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/FieldText.h"
#include "widgets/controls/GUIImageParamKnob.h"

#include <clocale>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace GUI::Testing;
using Cocoa::Testing::CWindowDriver;
using Objects::CCaptureParam;
using Objects::CCaptureString;
using Widgets::Testing::CEventRecorder;
using Widgets::Testing::FieldText;
using Log = std::vector<std::string>;

// Every parameter here ranges from 0 to max; the number cases below rely on that lower bound,
// where a typed "-3,25" is expected to end at 0.
void Configure(CCaptureParam& param, const char* name, int type, float max, float value, const char* unit)
{
    param.SetName(name);
    param.SetType(type);
    param.SetUnit(unit);
    param.SetMin(0);
    param.SetMax(max);
    param.SetValue(value);
}

// The gestures and value changes of an edited object, in order.
template <class T> struct CObjectLog
{
    // Watches the three events under the labels begin, value and end, so Entries lists them in the
    // order the object raised them; a Return edit, for example, logs begin, value, end.
    explicit CObjectLog(T& object)
    {
        recorder.Watch(object.GetBeginCaptureEvent(), "begin");
        recorder.Watch(object.GetValueChangedEvent(), "value");
        recorder.Watch(object.GetEndCaptureEvent(), "end");
    }
    const Log& Entries() const { return recorder.Log(); }

    // Lives as long as the log, which is why the tests scope each log to one dialog: an earlier
    // dialog's events on the same object never show up.
    CEventRecorder recorder;
};

// Fine edit dialogs opened over a 200 x 100 window.
class FineEditDialogTest : public CWindowTest
{
protected:
    // Runs what was posted to this thread.
    static void RunPosted() { Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.05, false); }

    // Keys into the dialog's window.
    static void Type(CGUISysFineEditDialog& dialog, const std::string& text)
    {
        // Sends the text as keystrokes to the dialog's native window, where the open dialog holds
        // focus, so the edit box receives them.
        CWindowDriver(dialog.GetNativeHandle()).Type(text);
    }
    static void Press(CGUISysFineEditDialog& dialog, const char* key)
    {
        CWindowDriver driver(dialog.GetNativeHandle());
        driver.KeyDown(key);
        // Return and Escape close the window on key down, so the key up is sent only while the
        // dialog still has its window.
        if (dialog.IsCreated())
            driver.KeyUp(key);
    }
};

TEST_F(FineEditDialogTest, OpeningShowsTheNumberAsTheParametersTextWithTheUnitBesideIt)
{
    // One row per parameter kind: its type, value and unit, and the field text and unit label the
    // dialog is expected to show for them.
    struct Case
    {
        int type;
        float value;
        const char* unit;
        const char* field;
        const char* label;
    };
    // The parameter's own text: two decimals by default, whole numbers where its description says so.
    for (const Case& c : {Case{Objects::kParamTypeFloat, 0.5f, "ms", "0.50", "ms"},
                          Case{Objects::kParamTypeInt, 3, "", "3", ""}})
    {
        CCaptureParam param;
        Configure(param, "Delay", c.type, 10, c.value, c.unit);
        // Int parameters get a "%.0f" value-to-text, so 3 shows as "3"; the float parameter keeps
        // the default text, which shows 0.5 as "0.50".
        if (c.type == Objects::kParamTypeInt)
            param.SetValueToText(new Objects::CParamValueToText("%.0f", false, "{value}"), 1);
        Controls::CParamControl control(param);
        CGUISysParamFineEditDialog dialog(control);
        // The dialog is expected to sit exactly at the point given, (300, 200), titled with the
        // parameter's name, shown and focused.
        dialog.Open(m_window, Core::C2DPoint(300, 200));
        ASSERT_TRUE(dialog.IsCreated());
        EXPECT_TRUE(dialog.IsShown());
        EXPECT_TRUE(dialog.HasFocus());
        EXPECT_EQ(dialog.GetPosition().x, 300);
        EXPECT_EQ(dialog.GetPosition().y, 200);
        EXPECT_STREQ(dialog.GetTitle(), "Delay");
        EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), c.field);
        EXPECT_STREQ(dialog.GetUnitLabel().GetTextViewer().GetValue(), c.label);
        EXPECT_TRUE(param.IsCapturing()) << "the gesture stays open while the window is";
        EXPECT_TRUE(control.IsCapturing());
        // Side by side, 2 pixels apart, centred across the row; the window takes their size.
        GUI::IWidget& box = dialog.GetParamEditBox();
        GUI::IWidget& host = dialog.GetLabelHost();
        // Worked: with an edit box w pixels wide the label host starts at w + 2, and its top is
        // half the height difference, so a 20-high box with a 14-high label puts the label at y 3.
        EXPECT_EQ(host.GetPosition().x, box.GetSize().width + 2);
        EXPECT_EQ(host.GetSize().width, dialog.GetUnitLabel().GetSize().width);
        EXPECT_EQ(host.GetPosition().y, (box.GetSize().height - host.GetSize().height) / 2);
        EXPECT_EQ(dialog.GetClientSize().width, box.GetSize().width + 2 + host.GetSize().width);
        EXPECT_EQ(dialog.GetClientSize().height, box.GetSize().height);

        // The whole text is selected: typing replaces it.
        Type(dialog, "7");
        // A lone "7" shows the opening text was wholly selected; the parameter keeps c.value until
        // Return.
        EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "7");
        EXPECT_EQ(param.GetValue(), c.value) << "nothing is written before editing ends";
    }
}

TEST_F(FineEditDialogTest, ReturnSetsTheTypedValueAndClosesEscapeLeavesIt)
{
    CCaptureParam param;
    Configure(param, "Rate", Objects::kParamTypeFloat, 10, 0.5f, "Hz");
    Controls::CParamControl control(param);
    {
        // A fresh log per block on the same parameter, so each block sees only its own gesture
        // while the value carries over from block to block.
        CObjectLog log(param);
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        Type(dialog, "2.75");
        // Return parses "2.75", writes it as one value event between begin and end, and closes the
        // dialog.
        Press(dialog, "\r");
        EXPECT_EQ(param.GetValue(), 2.75f);
        EXPECT_FALSE(dialog.IsCreated()) << "Return closes the window";
        EXPECT_FALSE(param.IsCapturing());
        EXPECT_FALSE(control.IsCapturing());
        EXPECT_EQ(log.Entries(), (Log{"begin", "value", "end"}));
    }
    {
        CObjectLog log(param);
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        Type(dialog, "9");
        // Escape drops the typed "9": the value stays at the 2.75 written above and the log has no
        // value entry.
        Press(dialog, "\x1b");
        EXPECT_FALSE(dialog.IsCreated()) << "Escape closes the window";
        EXPECT_EQ(param.GetValue(), 2.75f);
        EXPECT_FALSE(control.IsCapturing());
        EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    }
    {
        // Text without a number leaves the parameter; the window closes all the same.
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        Type(dialog, "fast");
        Press(dialog, "\r");
        EXPECT_FALSE(dialog.IsCreated());
        EXPECT_EQ(param.GetValue(), 2.75f);
    }
}

// The parameter changes while the dialog is open (a program the host loads): before the user types, the
// field follows it; once the user typed, the typed text stands, caret after it, and Return sets what the user
// typed in all.
TEST_F(FineEditDialogTest, AValueChangeWhileTheUserTypesLeavesTheTypedText)
{
    CCaptureParam param;
    Configure(param, "Depth", Objects::kParamTypeFloat, 100, 55, "%");
    Controls::CParamControl control(param);
    CGUISysParamFineEditDialog dialog(control);
    dialog.Open(m_window, Core::C2DPoint(10, 10));
    ASSERT_TRUE(dialog.IsCreated());
    // Before any typing, the field follows the parameter, showing 60 with the default two decimals
    // as "60.00".
    param.SetValue(60);
    EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "60.00");

    Type(dialog, "3");
    // Once the user has typed, an outside change to 70 no longer replaces the field text.
    param.SetValue(70);
    EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "3");
    // The caret stays after the typed "3", so "7" appends to make "37".
    Type(dialog, "7");
    EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "37");
    Press(dialog, "\r");
    // 37 is written as typed, although the last outside value was 70.
    EXPECT_EQ(param.GetValue(), 37.0f);
    EXPECT_FALSE(control.IsCapturing());
}

TEST_F(FineEditDialogTest, ANumberWithAPointOrACommaSetsTheValueAnyOtherTextNothing)
{
    // The parameter's own text: whole percents.
    CCaptureParam param;
    Configure(param, "Wet", Objects::kParamTypeFloat, 100, 70, "%");
    // Whole percents: "%.0f" makes the opening field read "70" rather than "70.00".
    param.SetValueToText(new Objects::CParamValueToText("%.0f", false, "{value}"), 1);
    Controls::CParamControl control(param);
    {
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "70");
        EXPECT_STREQ(dialog.GetUnitLabel().GetTextViewer().GetValue(), "%");
    }
    struct Case
    {
        const char* typed;
        float value;
    };
    // Accepted: a point or a single comma as the decimal mark, surrounding spaces and exponent
    // notation, while "-3,25" parses but ends at the minimum 0. Rejected, leaving 70: trailing
    // letters, a second comma, thousands grouping, a unit, nan, infinities and a bare comma.
    for (const Case& c :
         {Case{"12,5", 12.5f}, Case{"12.5", 12.5f}, Case{" 40 ", 40}, Case{"-3,25", 0}, Case{"1e1", 10},
          Case{"12abc", 70}, Case{"12,5,0", 70}, Case{"1,234.5", 70}, Case{"70 %", 70}, Case{"nan", 70},
          Case{"inf", 70}, Case{"-inf", 70}, Case{",", 70}})
    {
        // Reset to 70 before each case, so a rejected text shows as 70 whatever the previous case
        // wrote.
        param.SetValue(70);
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        Type(dialog, c.typed);
        Press(dialog, "\r");
        EXPECT_EQ(param.GetValue(), c.value) << c.typed;
        EXPECT_FALSE(dialog.IsCreated()) << c.typed;
    }
}

// Numbers are read and shown with a point (or a typed comma) whatever the process's locale.
TEST_F(FineEditDialogTest, NumbersDoNotFollowTheProcesssLocale)
{
    struct RestoreLocale
    {
        // Copied into a string because the text setlocale returns can be overwritten by the next
        // setlocale call; the destructor restores the locale even when the test skips or fails.
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~RestoreLocale() { std::setlocale(LC_ALL, previous.c_str()); }
    } restore;
    bool comma = false;
    // Locale names are spelled differently across systems, so several spellings of two
    // decimal-comma locales are tried, and the first one setlocale accepts stays in force.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name))
        {
            comma = true;
            break;
        }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    CCaptureParam param;
    Configure(param, "Rate", Objects::kParamTypeFloat, 10, 2.5f, "Hz");
    Controls::CParamControl control(param);
    for (const char* typed : {"3.75", "3,75"})
    {
        param.SetValue(2.5f);
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        // Under the comma locale the field still reads "2.50", and both "3.75" and "3,75" must set
        // 3.75.
        EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "2.50");
        Type(dialog, typed);
        Press(dialog, "\r");
        EXPECT_EQ(param.GetValue(), 3.75f) << typed;
    }
}

TEST_F(FineEditDialogTest, ADialogDeletedOpenOrLosingTheKeyStateEndsItsGesture)
{
    CCaptureParam param;
    Configure(param, "Depth", Objects::kParamTypeFloat, 1, 0.25f, "");
    Controls::CParamControl control(param);
    {
        CObjectLog log(param);
        auto dialog = std::make_unique<CGUISysParamFineEditDialog>(control);
        dialog->Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog->IsCreated());
        // Destroying the open dialog ends the gesture without writing: begin and end only, with
        // the value still 0.25.
        dialog.reset();
        EXPECT_FALSE(param.IsCapturing());
        EXPECT_FALSE(control.IsCapturing());
        EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
        EXPECT_EQ(param.GetValue(), 0.25f);
    }
    {
        // Another window becomes key: the dialog closes once the notification is over.
        CObjectLog log(param);
        CGUISysParamFineEditDialog dialog(control);
        dialog.Open(m_window, Core::C2DPoint(10, 10));
        ASSERT_TRUE(dialog.IsCreated());
        // Making the test window key takes key state from the dialog; the close is posted, so the
        // dialog still exists until RunPosted runs it.
        GUI::OSX::kMakeKeyAndOrderFront(m_window, nullptr);
        EXPECT_TRUE(dialog.IsCreated());
        RunPosted();
        EXPECT_FALSE(dialog.IsCreated());
        EXPECT_FALSE(control.IsCapturing());
        EXPECT_EQ(log.Entries(), (Log{"begin", "end"}));
    }
    {
        // Made through the knobs' creator and deleted before its posted close ran: the close is dropped
        // with it.
        ASSERT_EQ(GetFineEditDialogCreator(), &CreateParamFineEditDialog);
        // The creator returns a dialog owned through the interface. Deleting it right after the
        // key change leaves its posted close pending, and the test expects RunPosted to pass with
        // the control out of its gesture.
        std::unique_ptr<IParamFineEditDialog> dialog(GetFineEditDialogCreator()(control));
        dialog->Open(m_window, Core::C2DPoint(10, 10));
        // The interface pointer is cast to the concrete dialog to reach IsCreated.
        ASSERT_TRUE(dynamic_cast<CGUISysParamFineEditDialog&>(*dialog).IsCreated());
        GUI::OSX::kMakeKeyAndOrderFront(m_window, nullptr);
        dialog.reset();
        RunPosted();
        EXPECT_FALSE(control.IsCapturing());
    }
}

// Opening creates the window hidden and then shows it, so the window stops being key for a moment: the close
// that posts finds it key again and leaves it open.
TEST_F(FineEditDialogTest, AnOpenedDialogStaysOpenOnceThePostedWorkHasRun)
{
    CCaptureParam param;
    Configure(param, "Depth", Objects::kParamTypeFloat, 1, 0.25f, "");
    Controls::CParamControl control(param);
    CGUISysParamFineEditDialog dialog(control);
    dialog.Open(m_window, Core::C2DPoint(10, 10));
    ASSERT_TRUE(dialog.IsCreated());
    RunPosted();
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_TRUE(control.IsCapturing());
}

TEST_F(FineEditDialogTest, AKnobsDoubleClickOpensTheDialogInWhichReturnSetsItsParameter)
{
    Testing::CountedParam counted(0.2f);
    CGUIImageParamKnob knob(counted.param);
    Testing::Driver drive(knob);
    // The knob's second release opens the dialog, which the knob's mouse control keeps; it shows
    // the parameter's 0.2 as "0.20".
    drive.SecondRelease(1, 1);
    auto* dialog = dynamic_cast<CGUISysParamFineEditDialog*>(knob.GetMouseControl().GetEditDialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsCreated());
    EXPECT_EQ(FieldText(dialog->GetParamEditBox().GetNativeView()), "0.20");
    Type(*dialog, "0.75");
    Press(*dialog, "\r");
    EXPECT_EQ(counted.param.GetValue(), 0.75f);
    EXPECT_FALSE(dialog->IsCreated());
    // Exactly one begin and one end are expected across the double click and the typed edit
    // together.
    EXPECT_EQ(counted.Count("begin"), 1);
    EXPECT_EQ(counted.Count("end"), 1);
}

TEST_F(FineEditDialogTest, ConnectingTheControlElsewhereRepointsFieldAndLabel)
{
    CCaptureParam first, second;
    Configure(first, "Rate", Objects::kParamTypeFloat, 10, 1, "Hz");
    Configure(second, "Delay", Objects::kParamTypeFloat, 100, 20, "ms");
    Controls::CParamControl control(first);
    CGUISysParamFineEditDialog dialog(control);
    dialog.Open(m_window, Core::C2DPoint(10, 10));
    ASSERT_TRUE(dialog.IsCreated());
    // Repointing the control while the dialog is open moves the field and label to the second
    // parameter.
    control.Connect(second);
    EXPECT_STREQ(dialog.GetUnitLabel().GetTextViewer().GetValue(), "ms");
    EXPECT_EQ(FieldText(dialog.GetParamEditBox().GetNativeView()), "20.00");
    EXPECT_STREQ(dialog.GetTitle(), "Rate") << "the title keeps the name it got at opening";
    // Selects the whole field so "33" replaces "20.00" instead of being added to it.
    dialog.GetParamEditBox().SelectAll();
    Type(dialog, "33");
    Press(dialog, "\r");
    EXPECT_EQ(second.GetValue(), 33.0f);
    EXPECT_EQ(first.GetValue(), 1.0f);
    // After Return only the second parameter has changed, and neither parameter is left capturing.
    EXPECT_FALSE(second.IsCapturing());
    EXPECT_FALSE(first.IsCapturing());
}

TEST_F(FineEditDialogTest, TheStringDialogWritesEveryKeystrokeInsideTheWindowsGesture)
{
    CCaptureString string;
    string.SetName("Preset name");
    string.SetValue("Warm");
    Controls::CStringControl control(string);
    // The log is made before Open, so the begin event raised by opening is recorded.
    CObjectLog log(string);
    CGUISysStringFineEditDialog dialog(control);
    dialog.Open(m_window, Core::C2DPoint(10, 10));
    ASSERT_TRUE(dialog.IsCreated());
    EXPECT_STREQ(dialog.GetTitle(), "Preset name");
    EXPECT_EQ(FieldText(dialog.GetStringEditBox().GetNativeView()), "Warm");
    EXPECT_TRUE(control.IsCapturing());
    // Unlike the parameter dialog, each typed character is written at once: "Hot" replaces the
    // selected "Warm" and raises three value events inside one begin/end pair.
    Type(dialog, "Hot");
    EXPECT_STREQ(string.GetValue(), "Hot");
    Press(dialog, "\r");
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(control.IsCapturing());
    EXPECT_FALSE(string.IsCapturing());
    EXPECT_EQ(log.Entries(), (Log{"begin", "value", "value", "value", "end"}));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
