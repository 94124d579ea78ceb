/*
 * Tests that CGUISkinData merges the gestures of its capture sources into one begin and end for
 * the skin. It keeps a count of open gestures: stray ends are ignored at zero, removed sources are
 * no longer heard, and Clear drops the count and the sources. Disconnect commands run on the first
 * ClearObjects only. ReportParseLog picks the alert title and lists messages by type (0 error, 1
 * warning, 2 info) as its two flags allow.
 */
#include "skin/ui/GUISkinData.h"
#include "skin/ui/ParseReport.h"

#include "core/values/Capture.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>

namespace Orvik::SkinEngine
{
namespace
{

using GUI::Testing::CCounter;

// data listens to two captures, knob and slider, and the counters record each begin and end event
// the skin sends.
class GUISkinDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.GetBeginCaptureEvent()->AddListener(&begins);
        data.GetEndCaptureEvent()->AddListener(&ends);
        data.AddCaptureSource(&knob);
        data.AddCaptureSource(&slider);
    }

    Core::CCapture knob;
    Core::CCapture slider;
    CCounter begins;
    CCounter ends;
    // data is constructed with null arguments.
    CGUISkinData data{nullptr, nullptr, nullptr};
};

TEST_F(GUISkinDataTest, OverlappingGesturesMakeOneGestureOfTheSkin)
{
    for (bool knobEndsFirst : {true, false})
    {
        SCOPED_TRACE(knobEndsFirst);
        // The counters are reset each pass, since the fixture stays the same across the loop.
        begins.count = ends.count = 0;
        knob.BeginCapture();
        slider.BeginCapture();
        EXPECT_TRUE(data.IsCapturing());
        (knobEndsFirst ? knob : slider).EndCapture();
        EXPECT_TRUE(data.IsCapturing());
        EXPECT_EQ(ends.count, 0);
        (knobEndsFirst ? slider : knob).EndCapture();
        EXPECT_FALSE(data.IsCapturing());
        // Two source gestures give one begin and one end for the skin.
        EXPECT_EQ(begins.count, 1);
        EXPECT_EQ(ends.count, 1);
    }
}

TEST_F(GUISkinDataTest, StrayEndsAndReleasedSourcesChangeNothing)
{
    // An end without a begin (the count is 0) is ignored.
    struct CStray : Core::IConstCapture
    {
        // CStray can send an end event with no begin, since its IsCapturing is always false.
        Core::IEventProvider* GetBeginCaptureEvent() override { return &begin; }
        Core::IEventProvider* GetEndCaptureEvent() override { return &end; }
        bool IsCapturing() const override { return false; }
        Core::CEventProvider begin;
        Core::CEventProvider end;
    } stray;
    data.AddCaptureSource(&stray);
    // With nothing open this end is dropped and no end event is sent.
    stray.end.Notify();
    EXPECT_FALSE(data.IsCapturing());
    EXPECT_EQ(ends.count, 0);
    knob.BeginCapture();
    // One end event closes the skin's gesture even though knob is still capturing. This shows that
    // data counts events, not sources.
    stray.end.Notify();
    EXPECT_FALSE(data.IsCapturing());
    EXPECT_EQ(ends.count, 1);
    data.RemoveCaptureSource(&stray);
    // With the count already at 0, knob's own end sends nothing more, so ends stays at 1.
    knob.EndCapture();
    EXPECT_EQ(ends.count, 1);
    begins.count = ends.count = 0;

    // A removed source's begin is no longer heard.
    data.RemoveCaptureSource(&slider);
    slider.BeginCapture();
    EXPECT_FALSE(data.IsCapturing());

    // Clear during a gesture sets the count to 0 without an end, and forgets the sources.
    knob.BeginCapture();
    // Clear sets the count to 0 while knob is capturing, and sends no end event.
    data.Clear();
    EXPECT_FALSE(data.IsCapturing());
    EXPECT_EQ(ends.count, 0);
    knob.EndCapture();
    knob.BeginCapture();
    // begins stays at 1, from the begin before Clear. The begin after Clear is not heard because
    // Clear forgot knob.
    EXPECT_EQ(begins.count, 1);
    EXPECT_FALSE(data.IsCapturing());
}

// A source removed during its gesture (a collection item that goes) leaves no open gesture behind: the skin's
// gesture ends with the remaining sources', or at the removal when it was the last.
TEST_F(GUISkinDataTest, ASourceRemovedDuringItsGestureLeavesNoGestureOpen)
{
    knob.BeginCapture();
    slider.BeginCapture();
    // Removing knob mid-gesture keeps the skin capturing, because slider is still open.
    data.RemoveCaptureSource(&knob);
    EXPECT_TRUE(data.IsCapturing());
    slider.EndCapture();
    EXPECT_FALSE(data.IsCapturing());
    EXPECT_EQ(ends.count, 1);
    slider.BeginCapture();
    // slider was the last open source, so removing it ends the skin's gesture at once (begins 2,
    // ends 2).
    data.RemoveCaptureSource(&slider);
    EXPECT_FALSE(data.IsCapturing());
    EXPECT_EQ(begins.count, 2);
    EXPECT_EQ(ends.count, 2);
}

TEST_F(GUISkinDataTest, ClearObjectsRunsEachDisconnectCommandOnce)
{
    CCounter calls;
    struct CForward : Core::ICommand
    {
        explicit CForward(CCounter* target) : target(target) {}
        void Execute() override { target->Execute(); }
        CCounter* target;
    };
    data.AddDisconnectCommand(new CForward(&calls));
    data.ClearObjects();
    // The second call finds no command left to run, so the count stays at 1.
    data.ClearObjects();
    EXPECT_EQ(calls.count, 1);
}

// The box a log gives, per flags: title and text, or nothing.
TEST(ParseReportTest, ChoosesTheBoxAndListsTheMessagesTheFlagsAllow)
{
    // Each case holds messages as (type, text), the warnings and info flags, and the expected
    // title and text. An empty title means no alert is expected. Type 7 is never listed.
    struct Case
    {
        std::vector<std::pair<int, const char*>> messages;
        bool warnings;
        bool info;
        const char* title;
        const char* text;
    } cases[] = {
        {{{2, "i"}, {0, "e1"}, {1, "w"}, {0, "e2"}},
         false,
         false,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- error: e1\n- error: e2"},
        {{{2, "i"}, {0, "e"}, {1, "w"}, {7, "odd"}},
         true,
         true,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- info: i\n- error: e\n- warning: w"},
        {{{1, "w"}, {2, "i"}},
         true,
         false,
         "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: w"},
        {{{1, "w"}, {2, "i"}}, false, false, "", ""},
        {{{1, "w"}, {2, "i\nnext"}},
         false,
         true,
         "Skin Parsing Info",
         "Information logged during skin parsing:\n- i\nnext\n- Skin parsing successful"},
        {{},
         false,
         true,
         "Skin Parsing Info",
         "Information logged during skin parsing:\n- Skin parsing successful"},
    };
    // With both flags off, only errors are listed. Without errors, warnings need the warnings
    // flag, and info lines need the info flag. Info lines are listed without a prefix and are
    // followed by "Skin parsing successful".
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Cocoa::Script::Reset();
        CoreUtilities::CMemMessageLog log;
        for (const auto& [type, text] : c.messages)
            log.AddMessage(type, text, 0);
        ReportParseLog(log, nullptr, c.warnings, c.info);
        // An empty title marks the case where no alert is expected.
        if (*c.title == 0)
        {
            EXPECT_TRUE(Cocoa::Script::AlertsShown().empty());
            // The log added one type-2 message but holds two after the call, because
            // ReportParseLog adds one itself even when no alert is shown.
            EXPECT_EQ(log.GetCountOfType(2), 2);
            continue;
        }
        ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
        EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, c.title);
        EXPECT_EQ(Cocoa::Script::AlertsShown()[0].informative, c.text);
    }
    // Clears the alerts so that later tests start with none.
    Cocoa::Script::Reset();
}

} // namespace
} // namespace Orvik::SkinEngine
