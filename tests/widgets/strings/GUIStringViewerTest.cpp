/*
 * Runs the system string widgets in a real AppKit window driven by synthetic keys and clicks. It
 * covers an edit box that writes its capture string on each keystroke, a tooltip and a viewer that
 * follow the string's text, and an editable viewer that opens a fine-edit dialog on a single click
 * and restores the default on a right press. The fixture places a recording parent widget in the
 * window content, and a logging string records every gesture and write in order, so the tests
 * compare those logs.
 */
#include "widgets/strings/GUIStringViewer.h"

#include "datamodel/capture/CaptureString.h"
#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "gui/osx/AutoreleasePool.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/FieldText.h"
#include "widgets/dialogs/GUISysStringFineEditDialog.h"
#include "widgets/system/GUISysStringEditBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace GUI::Testing;
using Cocoa::Testing::CWindowDriver;
using Objects::CCaptureString;
using Widgets::Testing::CEventRecorder;
using Widgets::Testing::kStringValue;
using Log = std::vector<std::string>;
using EButton = CWindowDriver::EButton;

// A string that logs its gestures and every text it is given, changed or not.
class CLoggingString : public CCaptureString
{
public:
    // The log entry comes before the base call, so writes of unchanged text are recorded as well.
    void SetValue(const char* text) override
    {
        entries.push_back(std::string("set ") + text);
        CCaptureString::SetValue(text);
    }
    void BeginCapture() override
    {
        entries.push_back("begin");
        CCaptureString::BeginCapture();
    }
    void EndCapture() override
    {
        entries.push_back("end");
        CCaptureString::EndCapture();
    }

    Log entries;
};

// String widgets in a 200 x 100 window, 10 pixels from its top-left corner.
class GUIStringViewerTest : public CWindowTest
{
protected:
    // The assertion stops the test if the parent cannot be created inside the window content.
    void SetUp() override
    {
        CWindowTest::SetUp();
        m_parent.SetSize(Core::C2DSize(200, 100));
        ASSERT_TRUE(m_parent.CreateInNativeView(m_content));
    }
    std::string TooltipAt(int column, int row)
    {
        // The pool scopes the autoreleased text object from AppKit to this call, after it has been
        // turned into UTF-8.
        GUI::CAutoreleasePool pool;
        Cocoa::id text = Cocoa::NSWindowToolTipAt(m_window, CWindowDriver(m_window).BasePoint(column, row));
        // A point without a tooltip reads "(none)".
        return text ? GUI::OSX::kUTF8String(text) : "(none)";
    }

    CRecordingWidget m_parent;
};

TEST_F(GUIStringViewerTest, TheEditBoxWritesEveryKeystrokeAndOnceMoreWhenEditingEnds)
{
    CLoggingString string;
    CGUISysStringEditBox box(string);
    EXPECT_TRUE(box.GetChangeOnType());
    box.SetPosition(Core::C2DPoint(10, 10));
    ASSERT_TRUE(box.Create(m_parent));
    // Selecting all makes the typed text replace what the field held.
    box.SelectAll();
    CWindowDriver driver(m_window);
    driver.Type("abc");
    driver.KeyDown("\r");
    // Each of the three keys writes the text typed so far. Return writes the text once more, and
    // everything sits between one begin and one end.
    EXPECT_EQ(string.entries, (Log{"begin", "set a", "set ab", "set abc", "set abc", "end"}));

    // Turned off, as a skin may ask: one write when editing ends.
    string.entries.clear();
    // With writing on typing turned off, the three keys produce a single write.
    box.SetChangeOnType(false);
    box.SelectAll();
    driver.Type("xy");
    driver.KeyDown("\r");
    EXPECT_EQ(string.entries, (Log{"begin", "set xy", "end"}));

    // A change made on the string from outside must show up in the native field.
    string.SetValue("Outside");
    GUI::CAutoreleasePool pool;
    EXPECT_STREQ(GUI::OSX::kUTF8String(kStringValue(box.GetNativeView())), "Outside");
}

TEST_F(GUIStringViewerTest, TheTooltipShowsTheStringsCurrentText)
{
    CCaptureString string, other;
    string.SetValue("Warm");
    other.SetValue("Cold");
    CRecordingWidget widget;
    widget.SetSize(Core::C2DSize(50, 20));
    ASSERT_TRUE(widget.CreateInNativeView(m_content));
    CGUISysStringTooltip tooltip(string, false);
    ASSERT_TRUE(tooltip.Create(widget));
    EXPECT_EQ(TooltipAt(5, 5), "Warm");
    string.SetValue("Hot");
    EXPECT_EQ(TooltipAt(5, 5), "Hot");
    // Re-pointing the tooltip's viewer shows the other string's text without any change to that
    // string.
    tooltip.GetViewer().Connect(other);
    EXPECT_EQ(TooltipAt(5, 5), "Cold");
}

TEST_F(GUIStringViewerTest, TheViewerDrawsTheStringAndFollowsIt)
{
    CCaptureString string;
    string.SetValue("Warm");
    CGUIStringViewer viewer(string, true);
    // The viewer reports transparency, so whatever is behind its text stays visible.
    EXPECT_TRUE(viewer.GetTextDrawer().HasTransparency());
    const int width = viewer.GetSize().width;
    EXPECT_GT(width, 0) << "sized to its text";
    string.SetValue("Warm and wide");
    // A longer text makes the viewer grow, so it resizes on every change.
    EXPECT_GT(viewer.GetSize().width, width);
    EXPECT_STREQ(viewer.GetViewer().GetValue(), "Warm and wide");
}

TEST_F(GUIStringViewerTest, AClickOpensTheEditWindowAndARightPressRestoresTheDefault)
{
    CLoggingString string;
    string.SetValue("Warm");
    string.SetDefault("Init");
    string.SetName("Preset name");
    CGUIStringEditableViewer viewer(string, true);
    GUI::CLightWidgetAdapter host(&viewer, false);
    host.SetPosition(Core::C2DPoint(10, 10));
    ASSERT_TRUE(host.Create(m_parent));
    CWindowDriver driver(m_window);

    // The last argument is the click count, so this pair of events is the second click of a double
    // click.
    driver.MouseDown(12, 12, EButton::kLeft, 0, 2);
    driver.MouseUp(12, 12, EButton::kLeft, 0, 2);
    EXPECT_EQ(viewer.GetEditDialog(), nullptr) << "a double click opens nothing";

    string.entries.clear();
    // A click at window point 12,12 on a host at 10,10 lands at 2,2 in the viewer. The dialog is
    // expected at that point converted to screen coordinates and titled with the string's name.
    driver.Click(12, 12);
    CGUISysStringFineEditDialog* first = viewer.GetEditDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_STREQ(first->GetTitle(), "Preset name");
    Core::C2DPoint expected(2, 2);
    GUI::LightWidgetToScreen(viewer, expected);
    EXPECT_EQ(first->GetPosition().x, expected.x);
    EXPECT_EQ(first->GetPosition().y, expected.y);
    // The open dialog keeps the control in a gesture until editing ends.
    EXPECT_TRUE(viewer.GetControl().IsCapturing());

    // A second click replaces the window by one at the new place.
    driver.Click(14, 13);
    ASSERT_NE(viewer.GetEditDialog(), nullptr);
    EXPECT_TRUE(viewer.GetEditDialog()->IsCreated());
    EXPECT_EQ(viewer.GetEditDialog()->GetPosition().x, expected.x + 2);
    EXPECT_EQ(viewer.GetEditDialog()->GetPosition().y, expected.y + 1);
    // The first dialog's gesture ends before the second one's begins, so the string is never in
    // two gestures at once.
    EXPECT_EQ(string.entries, (Log{"begin", "end", "begin"})) << "the first window's gesture ended";

    // Typing in the dialog writes the string directly, without waiting for Return.
    CWindowDriver(viewer.GetEditDialog()->GetNativeHandle()).Type("X");
    EXPECT_STREQ(string.GetValue(), "X");
    CWindowDriver(viewer.GetEditDialog()->GetNativeHandle()).KeyDown("\r");
    EXPECT_FALSE(viewer.GetControl().IsCapturing());

    string.entries.clear();
    // A right press restores the default inside its own short gesture.
    driver.MouseDown(12, 12, EButton::kRight);
    EXPECT_STREQ(string.GetValue(), "Init");
    EXPECT_EQ(string.entries, (Log{"begin", "set Init", "end"}));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
