/*
 * Checks the read-only string viewer and the string control over capture strings. A viewer follows
 * an object's text, fires a value event when reconnecting changes the text it shows, and ignores
 * the object's own gestures. A control pairs each of its gestures with one on the object, moves a
 * running gesture when re-pointed and ends it when destroyed. CRecorder puts the value, begin and
 * end events of one object into a log shared between recorders, so one log shows how the events of
 * the control and of the string interleave.
 */
#include "widgets/strings/StringViewer.h"

#include "datamodel/capture/CaptureString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::DataModel::Controls
{
namespace
{

using Objects::CCaptureString;

// Records, in order, what the events of one object say, under a name.
class CRecorder
{
public:
    // The capture and value sides are taken separately, although the tests pass the same object
    // for both. The listeners added here are removed in the destructor, so each recorder must be
    // destroyed before what it watches, which the declaration order in the tests ensures.
    CRecorder(std::vector<std::string>& log, const std::string& name, Core::IConstCapture& capture,
              Core::IValueChangedEventProvider& value)
        : m_value(log, name + " value"), m_begin(log, name + " begin"), m_end(log, name + " end"),
          m_capture(capture), m_provider(value)
    {
        m_provider.GetValueChangedEvent()->AddListener(&m_value);
        m_capture.GetBeginCaptureEvent()->AddListener(&m_begin);
        m_capture.GetEndCaptureEvent()->AddListener(&m_end);
    }
    ~CRecorder()
    {
        m_provider.GetValueChangedEvent()->RemoveListener(&m_value);
        m_capture.GetBeginCaptureEvent()->RemoveListener(&m_begin);
        m_capture.GetEndCaptureEvent()->RemoveListener(&m_end);
    }

private:
    class CEntry : public Core::ICommand
    {
    public:
        CEntry(std::vector<std::string>& log, std::string text) : m_log(log), m_text(std::move(text)) {}
        // Each notification adds this entry's fixed text, for example "viewer begin".
        void Execute() override { m_log.push_back(m_text); }

    private:
        std::vector<std::string>& m_log;
        std::string m_text;
    };

    CEntry m_value;
    CEntry m_begin;
    CEntry m_end;
    Core::IConstCapture& m_capture;
    Core::IValueChangedEventProvider& m_provider;
};

using Log = std::vector<std::string>;

TEST(StringViewerTest, FollowsTheTextOfItsObject)
{
    CCaptureString string;
    string.SetValue("first");
    string.SetName("title");
    CStringViewer viewer(string);
    Log log;
    CRecorder recorder(log, "viewer", viewer, viewer);

    EXPECT_STREQ(viewer.GetValue(), "first");
    // EXPECT_EQ on two char pointers compares addresses, so the viewer hands out the string's own
    // buffer.
    EXPECT_EQ(viewer.GetValue(), string.GetValue());
    EXPECT_STREQ(viewer.GetInfo().GetName(), "title");
    string.SetValue("second");
    EXPECT_EQ(log, (Log{"viewer value"}));
    EXPECT_STREQ(viewer.GetValue(), "second");

    // Another's gesture is not the viewer's.
    string.BeginCapture();
    // The string's own gesture does not put the viewer into one and adds nothing to the log.
    EXPECT_FALSE(viewer.IsCapturing());
    string.EndCapture();
    EXPECT_EQ(log, (Log{"viewer value"}));
}

TEST(StringViewerTest, ReconnectingFiresOnlyWhenTheTextDiffers)
{
    struct Case
    {
        const char* from;
        const char* to;
        int changes;
    };
    // Each case gives the number of value events that reconnecting fires. Equal texts fire none,
    // even when both are empty, and different texts fire exactly one.
    const Case cases[] = {{"", "", 0}, {"", "text", 1}, {"text", "text", 0}, {"text", "", 1}, {"a", "b", 1}};
    for (const Case& c : cases)
    {
        CCaptureString first;
        CCaptureString second;
        first.SetValue(c.from);
        second.SetValue(c.to);
        CStringViewer viewer(first);
        Log log;
        CRecorder recorder(log, "viewer", viewer, viewer);
        viewer.Connect(second);
        EXPECT_EQ(static_cast<int>(log.size()), c.changes) << "'" << c.from << "' to '" << c.to << "'";

        // Only the new object is followed.
        log.clear();
        // After Connect, changes on the old object are no longer heard.
        first.SetValue("elsewhere");
        EXPECT_TRUE(log.empty());
        second.SetValue("here");
        EXPECT_EQ(log, (Log{"viewer value"}));
    }
}

TEST(StringControlTest, GesturesArePairedOnTheControlAndTheObject)
{
    CCaptureString string;
    CStringControl control(string);
    Log log;
    CRecorder onControl(log, "control", control, control);
    CRecorder onString(log, "string", string, string);

    // Ending a gesture that never began adds nothing to the log.
    control.EndCapture();
    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCapturing());
    EXPECT_TRUE(string.IsCapturing());
    control.SetValue("typed");
    control.EndCapture();
    control.EndCapture();
    // The two begins and the two ends each appear once as a pair: the control's event, then the
    // string's.
    EXPECT_EQ(log, (Log{"control begin", "string begin", "control value", "string value", "control end",
                        "string end"}));
    EXPECT_FALSE(control.IsCapturing());
    EXPECT_STREQ(string.GetValue(), "typed");

    // Setting a text is no gesture of its own.
    log.clear();
    control.SetValue("again");
    // Outside a gesture, a write fires only the value events, with no begin or end.
    EXPECT_EQ(log, (Log{"control value", "string value"}));
}

TEST(StringControlTest, ReconnectingMovesARunningGestureToTheNewObject)
{
    CCaptureString first;
    CCaptureString second;
    first.SetValue("same");
    second.SetValue("same");
    CStringControl control(first);
    Log log;
    CRecorder onControl(log, "control", control, control);
    CRecorder onFirst(log, "first", first, first);
    CRecorder onSecond(log, "second", second, second);

    control.BeginCapture();
    control.Connect(second);
    control.SetValue("new");
    control.EndCapture();
    // Re-pointing during the gesture ends it on the first object and begins it on the second,
    // before the write. The write then reaches only the second object.
    EXPECT_EQ(log, (Log{"control begin", "first begin", "first end", "second begin", "second value",
                        "control value", "control end", "second end"}));
    EXPECT_FALSE(first.IsCapturing());
    EXPECT_FALSE(second.IsCapturing());
    EXPECT_STREQ(first.GetValue(), "same");

    // Without a gesture, re-pointing touches no object's gesture.
    log.clear();
    // With no gesture running, re-pointing only fires a value event, because "new" differs from
    // "same".
    control.Connect(first);
    EXPECT_EQ(log, (Log{"control value"}));
}

TEST(StringControlTest, DestroyingAControlEndsItsGestureOnTheObject)
{
    CCaptureString string;
    {
        CStringControl control(string);
        // The control's gesture begins on the string right away.
        control.BeginCapture();
        EXPECT_TRUE(string.IsCapturing());
    }
    // Leaving the scope destroyed the control, and that ended the string's gesture.
    EXPECT_FALSE(string.IsCapturing());
    // The destroyed control no longer listens (the sanitizers would catch a call into it).
    string.SetValue("later");
}

} // namespace
} // namespace Orvik::DataModel::Controls
