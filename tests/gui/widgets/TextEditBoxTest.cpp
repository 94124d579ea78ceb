/*
 * Tests the text edit box that binds an AppKit text field to a capture-text model value. CValueLog
 * listens to the model's begin-capture, value-changed and end-capture events and records them in
 * order, so each test can compare the gesture produced by typing, Return, a window close or an
 * outside change with an expected list. The window driver synthesizes keys into the field. Some
 * tests swap the field's setStringValue: at runtime, or keep the field alive past its box, to
 * reach edge cases.
 */
#include "gui/widgets/TextEditBox.h"
#include "datamodel/capture/CaptureText.h"
#include "graphics/fonts/Font.h"
#include "gui/Cursor.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/controls/NSFont.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/graphics/CoreText.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI::Widgets
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Graphics::CRGBColor;
using Log = std::vector<std::string>;

constinit const TMessage<id()> kStringValue("stringValue");
constinit const TMessage<void(id)> kSetStringValue("setStringValue:");
constinit const TMessage<id()> kTextColor("textColor");
constinit const TMessage<id()> kBackgroundColor("backgroundColor");
constinit const TMessage<BOOL()> kIsBordered("isBordered");
constinit const TMessage<BOOL()> kIsScrollable("isScrollable");
constinit const TMessage<const char*()> kCursorName("name");

// Writes the gesture and every value the text takes into one log.
class CValueLog
{
public:
    // Registers three listeners on the text; the destructor removes them, so the log must not
    // outlive the text it watches.
    explicit CValueLog(DataModel::CCaptureText& text)
        : m_text(text), m_begin(this, &CValueLog::OnBegin), m_changed(this, &CValueLog::OnChanged),
          m_end(this, &CValueLog::OnEnd)
    {
        text.GetBeginCaptureEvent()->AddListener(&m_begin);
        text.GetValueChangedEvent()->AddListener(&m_changed);
        text.GetEndCaptureEvent()->AddListener(&m_end);
    }
    ~CValueLog()
    {
        m_text.GetBeginCaptureEvent()->RemoveListener(&m_begin);
        m_text.GetValueChangedEvent()->RemoveListener(&m_changed);
        m_text.GetEndCaptureEvent()->RemoveListener(&m_end);
    }

    Log entries;

private:
    void OnBegin() { entries.push_back("begin"); }
    // Records the value as it stands when the event fires.
    void OnChanged() { entries.push_back(std::string("value ") + m_text.GetValue()); }
    void OnEnd() { entries.push_back("end"); }

    DataModel::CCaptureText& m_text;
    Core::TCommand<CValueLog> m_begin;
    Core::TCommand<CValueLog> m_changed;
    Core::TCommand<CValueLog> m_end;
};

std::string FieldText(id field)
{
    id text = kStringValue(field);
    return text ? OSX::kUTF8String(text) : "<none>";
}

uint32_t Bytes(const CRGBColor& color)
{
    // Packs red into the low byte, then green and blue: (10, 20, 30) gives 10 | 20 << 8 | 30 << 16
    // = 0x1E140A, the layout compared with the system and field colour bytes.
    return color.r | color.g << 8 | color.b << 16;
}

class TextEditBoxTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        m_parent.SetSize(Core::C2DSize(200, 100));
        ASSERT_TRUE(m_parent.CreateInNativeView(m_content));
    }

    // Starts editing the box, types the text and ends with Return.
    void TypeAndReturn(CTextEditBoxBase& box, const std::string& text)
    {
        // Selecting everything first makes the typed text replace the whole old value.
        box.SelectAll();
        CWindowDriver driver(m_window);
        driver.Type(text);
        // Return is sent as a full press and release; the box reacts on the release.
        driver.KeyDown("\r");
        driver.KeyUp("\r");
    }

    CRecordingWidget m_parent;
};

TEST_F(TextEditBoxTest, TypingFiresTheGestureAndValuesInOrder)
{
    struct Case
    {
        bool changeOnType;
        Log expected;
    };
    // With change on type each keystroke sets the value, and Return sets the finished text once
    // more before the gesture ends; without it only Return sets the value.
    const Case cases[] = {
        {true, {"begin", "value a", "value ab", "value abc", "value abc", "end"}},
        {false, {"begin", "value abc", "end"}},
    };
    for (const Case& c : cases)
    {
        DataModel::CCaptureText text("start");
        CTextEditBoxBase box(&text);
        box.SetChangeOnType(c.changeOnType);
        ASSERT_TRUE(box.Create(m_parent));
        EXPECT_EQ(FieldText(box.GetNativeView()), "start");
        // Attached after creation, so only the typing is recorded.
        CValueLog log(text);
        TypeAndReturn(box, "abc");
        EXPECT_EQ(log.entries, c.expected) << "change on type " << c.changeOnType;
        EXPECT_STREQ(text.GetValue(), "abc");
        EXPECT_FALSE(text.IsCapturing());
    }
}

// An editing session that goes without an end (the field's window closes while text is typed, as a value
// entry's does with the editor) ends its gesture as cancelled: the text typed is not set at the close, with
// the field written on every change or at the end. A field never edited begins and ends nothing.
TEST_F(TextEditBoxTest, ASessionItsWindowsCloseCutsShortEndsItsGestureWithoutTheTypedText)
{
    struct Case
    {
        bool changeOnType;
        bool edited;
        Log expected;
    };
    // Cases are change on type, edited, and the log expected when the window closes mid-edit.
    const Case cases[] = {
        {false, true, {"begin", "end"}},
        {true, true, {"begin", "value a", "value ab", "end"}},
        {false, false, {}},
    };
    for (const Case& c : cases)
    {
        DataModel::CCaptureText text("start");
        // text and log are declared before box and window, so both are still alive when the box
        // reacts to the close.
        CValueLog log(text);
        CTextEditBoxBase box(&text);
        box.SetChangeOnType(c.changeOnType);
        id window = NewWindow(200, 100);
        CRecordingWidget parent;
        parent.SetSize(Core::C2DSize(200, 100));
        ASSERT_TRUE(parent.CreateInNativeView(OSX::kContentView(window)));
        ASSERT_TRUE(box.Create(parent));
        if (c.edited)
        {
            box.SelectAll();
            CWindowDriver(window).Type("ab");
        }
        // Closing the window while typing ends the session without a Return.
        OSX::kClose(window);
        OSX::kRelease(window);
        EXPECT_EQ(log.entries, c.expected) << "change on type " << c.changeOnType << ", edited " << c.edited;
        // Only change on type wrote the typed ab; otherwise the value stays start.
        EXPECT_STREQ(text.GetValue(), c.changeOnType && c.edited ? "ab" : "start");
        EXPECT_FALSE(text.IsCapturing());
    }
}

TEST_F(TextEditBoxTest, ReturnFiresOnceOnTheKeyRelease)
{
    DataModel::CCaptureText text;
    CTextEditBoxBase box(&text);
    ASSERT_TRUE(box.Create(m_parent));
    CCounter returns;
    box.GetReturnEvent()->AddListener(&returns);
    box.SelectAll();
    CWindowDriver driver(m_window);
    driver.Type("x");
    EXPECT_EQ(returns.count, 0);
    driver.KeyDown("\r");
    // The press alone fires nothing.
    EXPECT_EQ(returns.count, 0);
    driver.KeyUp("\r");
    EXPECT_EQ(returns.count, 1);
    box.GetReturnEvent()->RemoveListener(&returns);
}

TEST_F(TextEditBoxTest, OutsideValueChangesRewriteTheFieldOnlyWhenTheTextDiffers)
{
    DataModel::CCaptureText text("same");
    CTextEditBoxBase box(&text);
    ASSERT_TRUE(box.Create(m_parent));
    id field = box.GetNativeView();
    id shown = kStringValue(field);
    // Setting the same text leaves the very same string object in the field, showing the field was
    // not rewritten.
    text.SetValue("same");
    EXPECT_EQ(kStringValue(field), shown);
    text.SetValue("other");
    EXPECT_EQ(FieldText(field), "other");
    // A null value shows as an empty string.
    text.SetValue(nullptr);
    EXPECT_EQ(FieldText(field), "");
}

// A field whose setStringValue: makes the value change again, as a native callback could.
DataModel::CCaptureText* g_echoText = nullptr;

// g_echoText is non-null only while this replacement is installed; NSTextField's own setter runs
// first so the field shows the new text before the echo changes the model again.
void EchoingSetStringValue(id self, SEL, id string)
{
    kSetStringValue.Super(self, NSTextFieldClass(), string);
    if (g_echoText)
    {
        g_echoText->SetValue("echo");
    }
}

TEST_F(TextEditBoxTest, AValueChangeDuringTheRewriteIsIgnored)
{
    DataModel::CCaptureText text("first");
    CTextEditBoxBase box(&text);
    ASSERT_TRUE(box.Create(m_parent));
    id field = box.GetNativeView();
    Class cls = object_getClass(field);
    // class_replaceMethod returns the class's own previous implementation, or null when the method
    // was only inherited; in that case the restore below uses NSTextField's implementation.
    IMP previous = class_replaceMethod(cls, kSetStringValue.Selector(),
                                       imp_implementationWithFunction(&EchoingSetStringValue), "v@:@");
    g_echoText = &text;
    text.SetValue("second");
    g_echoText = nullptr;
    class_replaceMethod(
        cls, kSetStringValue.Selector(),
        previous ? previous : class_getMethodImplementation(NSTextFieldClass(), kSetStringValue.Selector()),
        "v@:@");
    // The inner change found the rewrite running and left the field alone.
    EXPECT_EQ(FieldText(field), "second");
    // The model took the echoed value while the field still shows second.
    EXPECT_STREQ(text.GetValue(), "echo");
    // Invalidate rewrites the field from the current value.
    box.Invalidate();
    EXPECT_EQ(FieldText(field), "echo");
}

TEST_F(TextEditBoxTest, LookSetBeforeCreationIsAppliedAndColoursChangeSeparately)
{
    DataModel::CCaptureText text("look");
    CTextEditBoxBase box(&text);
    // The default size is 75 x 23, and the cursor is the I-beam.
    EXPECT_EQ(box.GetSize().width, 75);
    EXPECT_EQ(box.GetSize().height, 23);
    ASSERT_NE(box.GetCursor(), nullptr);
    EXPECT_STREQ(kCursorName(box.GetCursor()->GetNativeCursor()), "IBeam");
    // Default colours come from system colours 0 and 1; the edit background starts equal to the
    // background.
    EXPECT_EQ(Bytes(box.GetTextColor()), GetSystemColor(0));
    EXPECT_EQ(Bytes(box.GetBackgroundColor()), GetSystemColor(1));
    EXPECT_EQ(Bytes(box.GetEditBackgroundColor()), GetSystemColor(1));
    box.SetTextColor(CRGBColor(10, 20, 30));
    box.SetShowEdges(false);
    Graphics::CFont font(nullptr);
    // The font is set before creation; its size is compared with the field's font through Core
    // Text point sizes.
    font.SetHeight(-21);
    box.SetFont(font);
    ASSERT_TRUE(box.Create(m_parent));
    id field = box.GetNativeView();
    EXPECT_EQ(GetColorBytes(kTextColor(field)), Bytes(CRGBColor(10, 20, 30)));
    EXPECT_EQ(GetColorBytes(kBackgroundColor(field)), GetSystemColor(1));
    EXPECT_FALSE(kIsBordered(field));
    // The field's cell scrolls its text.
    EXPECT_TRUE(kIsScrollable(OSX::kCell(field)));
    EXPECT_EQ(CTFontGetSize(Cocoa::NSFontGetCTFont(kFont(field))), CTFontGetSize(font.GetNativeFontConst()));

    // Changing the background leaves the text colour untouched.
    box.SetBackgroundColor(CRGBColor(200, 100, 50));
    EXPECT_EQ(GetColorBytes(kBackgroundColor(field)), Bytes(CRGBColor(200, 100, 50)));
    EXPECT_EQ(GetColorBytes(kTextColor(field)), Bytes(CRGBColor(10, 20, 30)));
    // The edit background is stored, but the field's shown background stays 200, 100, 50.
    box.SetEditBackgroundColor(CRGBColor(1, 2, 3));
    EXPECT_EQ(Bytes(box.GetEditBackgroundColor()), Bytes(CRGBColor(1, 2, 3)));
    EXPECT_EQ(GetColorBytes(kBackgroundColor(field)), Bytes(CRGBColor(200, 100, 50)));
    box.SetShowEdges(true);
    EXPECT_TRUE(kIsBordered(field));
}

TEST_F(TextEditBoxTest, AFieldOutlivingItsBoxNoLongerReachesIt)
{
    DataModel::CCaptureText text("kept");
    id field = nullptr;
    {
        CTextEditBoxBase box(&text);
        ASSERT_TRUE(box.Create(m_parent));
        // The retain keeps the field after the box that made it is destroyed; the release at the
        // end balances it.
        field = OSX::kRetain(box.GetNativeView());
    }
    CValueLog log(text);
    // Messages the field would get from editing, sent by hand, now reach no box and leave the
    // model's log empty.
    kSetStringValue(field, Cocoa::NSConstantString("typed"));
    Cocoa::TMessage<void(id)>("textDidChange:")(field, nullptr);
    Cocoa::TMessage<void(id)>("textDidEndEditing:")(field, nullptr);
    EXPECT_TRUE(log.entries.empty());
    OSX::kRelease(field);
}

} // namespace
} // namespace Orvik::GUI::Widgets
