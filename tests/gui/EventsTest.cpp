/*
 * Tests that the macOS event wrappers turn NSEvents into toolkit values: key and character codes,
 * modifier state, wheel deltas, mouse buttons and positions, and the default processing that sends
 * a message on to a superclass. Each test builds a synthetic event through the fixture helpers and
 * wraps it in a COSXNativeNSEvent with an optional receiver and selector. It then reads the event
 * back through a typed wrapper such as COSXKeyEvent or COSXMouseEvent. CEventHolder holds each
 * created event, so the event is released even when an assertion ends a test early. Runtime
 * classes made here are built once per process and record what they receive in file-level vectors,
 * which each test clears before use.
 */
#include "gui/osx/OSXEvents.h"
#include "gui/osx/OSXGUIUtils.h"
#include "tests/gui/CocoaFixtures.h"

#include "platform/appkit/testing/WindowDriver.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;
using Private::COSXKeyEvent;
using Private::COSXModifierKeyEvent;
using Private::COSXMouseEvent;
using Private::COSXMouseWheelEvent;
using Private::COSXNativeNSEvent;

// Encodes one code point as UTF-8 in one, two or three bytes, chosen by its range, so the table
// below can list characters as numbers; for example 0xE9 becomes C3 A9 and 0x20AC becomes E2 82
// AC.
std::string Utf8(char32_t c)
{
    std::string text;
    if (c < 0x80)
    {
        text += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// An NSEvent released at the end of the scope.
class CEventHolder
{
public:
    // Takes over the caller's reference to the event without retaining it, so the destructor's
    // release balances the creation.
    explicit CEventHolder(id event) : m_event(event) {}
    ~CEventHolder() { OSX::kRelease(m_event); }
    // Copying is deleted because two holders would release the same event twice.
    CEventHolder(const CEventHolder&) = delete;
    CEventHolder& operator=(const CEventHolder&) = delete;
    id Get() const { return m_event; }

private:
    id m_event;
};

// Makes a key-down event whose first string is the typed text and whose second is the text
// ignoring modifiers, as the shift-A test shows; NSApplicationLoad runs first so AppKit is set up
// before any event exists.
id KeyDown(const std::string& characters, const std::string& ignoring, NSUInteger flags = 0)
{
    NSApplicationLoad();
    return NSEventCreateKey(NSEventTypeKeyDown, characters.c_str(), ignoring.c_str(), flags, 0, nullptr);
}

TEST(KeyEventTest, TranslatesEveryKeyOfTheTable)
{
    struct Case
    {
        char32_t character;
        int key;
        int charCode;
    };
    // The expected char code is the low byte read as a signed char, so 0xF72C gives 0x2C, 0xE9
    // gives 233 - 256 = -23 and 0x20AC gives 0xAC, that is 172 - 256 = -84. Some private-use
    // values map to named keys, some to kUnknown and the rest to kCharacter.
    const Case cases[] = {
        {U'a', kCharacter, 'a'},    {13, kReturn, 13},          {32, kSpace, 32},
        {27, kEscape, 27},          {0xF700, kUp, 0},           {0xF701, kDown, 1},
        {0xF702, kLeft, 2},         {0xF703, kRight, 3},        {0xF72C, kPageUp, 0x2C},
        {0xF72D, kPageDown, 0x2D},  {0xF735, kOption, 0x35},    {0xF736, kUnknown, 0x36},
        {0xF73B, kUnknown, 0x3B},   {0xF73F, kUnknown, 0x3F},   {0xF747, kUnknown, 0x47},
        {0xF704, kCharacter, 4},    {0xF72B, kCharacter, 0x2B}, {0xF72E, kCharacter, 0x2E},
        {0xF734, kCharacter, 0x34}, {0xF73C, kCharacter, 0x3C}, {0xF73E, kCharacter, 0x3E},
        {0xE9, kCharacter, -23},    {0x20AC, kCharacter, -84},  {0xF748, kCharacter, 0x48},
    };
    for (const Case& c : cases)
    {
        // The same text is passed twice because these keys have no modifiers; a fresh holder per
        // case releases each event at the end of its iteration.
        CEventHolder event(KeyDown(Utf8(c.character), Utf8(c.character)));
        // No receiver or selector is needed just to read the event.
        COSXNativeNSEvent native(nullptr, nullptr, event.Get());
        COSXKeyEvent key(native);
        // The character is streamed in hex so a failure names its case.
        EXPECT_EQ(key.GetKey(), c.key) << std::hex << static_cast<unsigned>(c.character);
        EXPECT_EQ(key.GetChar(), c.charCode) << std::hex << static_cast<unsigned>(c.character);
        EXPECT_EQ(key.GetRepeatCount(), 1);
    }
}

TEST(KeyEventTest, UsesTheUnmodifiedTextForTheCodeAndTheTypedTextForTheCharacter)
{
    CEventHolder shiftA(KeyDown("A", "a", NSEventModifierFlagShift));
    COSXNativeNSEvent native(nullptr, nullptr, shiftA.Get());
    COSXKeyEvent key(native);
    EXPECT_EQ(key.GetKey(), kCharacter);
    EXPECT_EQ(key.GetChar(), 'A');
    EXPECT_TRUE(key.IsModifierDown(kShiftModifier));
    EXPECT_FALSE(key.IsModifierDown(kOptionModifier));

    CEventHolder twoCharacters(KeyDown("ab", "ab"));
    COSXNativeNSEvent nativeTwo(nullptr, nullptr, twoCharacters.Get());
    COSXKeyEvent keyTwo(nativeTwo);
    // Two typed characters map to no single key, so the key is kUnknown and the char code is -1.
    EXPECT_EQ(keyTwo.GetKey(), kUnknown);
    EXPECT_EQ(keyTwo.GetChar(), -1);
}

TEST(KeyEventTest, FlagsChangesAndOtherEvents)
{
    NSApplicationLoad();
    struct Case
    {
        NSUInteger flags;
        int key;
    };
    // For flags-changed events the key comes from the modifier bits: with Option and Shift both
    // set Option wins, while Control, Command and no flags at all give kUnknown.
    const Case cases[] = {
        {NSEventModifierFlagOption | NSEventModifierFlagShift, kOption},
        {NSEventModifierFlagShift, kShift},
        {NSEventModifierFlagOption, kOption},
        {NSEventModifierFlagControl, kUnknown},
        {NSEventModifierFlagCommand, kUnknown},
        {0, kUnknown},
    };
    for (const Case& c : cases)
    {
        CEventHolder event(NSEventCreateKey(NSEventTypeFlagsChanged, nullptr, nullptr, c.flags, 0, nullptr));
        EXPECT_EQ(TranslateKey(event.Get()), c.key) << std::hex << c.flags;
    }
    // A mouse event, a null pointer and an object that is no event at all each give kUnknown.
    CEventHolder mouse(NSEventCreateMouse(NSEventTypeLeftMouseDown, NSMakePoint(1, 1), 0, 1, nullptr));
    EXPECT_EQ(TranslateKey(mouse.Get()), kUnknown);
    EXPECT_EQ(TranslateKey(nullptr), kUnknown);
    // Something that is not an event at all.
    id string = OSX::kInitWithUTF8String(OSX::kAlloc(ClassObject(NSStringClass())), "a");
    EXPECT_EQ(TranslateKey(string), kUnknown);
    // The string came from alloc and init, so the test owns it and releases it.
    OSX::kRelease(string);
}

TEST(KeyEventTest, ModifierIdsReadTheirFlagBitsOnly)
{
    NSApplicationLoad();
    struct Case
    {
        NSUInteger flags;
        int modifier;
        bool down;
    };
    // Each modifier id reads only its own bit: Command sets none of the bits read for Option or
    // Control, and the ids 3 and -1 are never down even when every flag bit is set.
    const Case cases[] = {
        {NSEventModifierFlagOption, kOptionModifier, true},
        {NSEventModifierFlagOption, kShiftModifier, false},
        {NSEventModifierFlagShift, kShiftModifier, true},
        {NSEventModifierFlagControl, kControlModifier, true},
        {NSEventModifierFlagCommand, kOptionModifier, false},
        {NSEventModifierFlagCommand, kControlModifier, false},
        {0xFFFFFFFF, 3, false},
        {0xFFFFFFFF, -1, false},
    };
    for (const Case& c : cases)
    {
        CEventHolder event(NSEventCreateKey(NSEventTypeFlagsChanged, nullptr, nullptr, c.flags, 0, nullptr));
        EXPECT_EQ(IsModifierDown(c.modifier, event.Get()), c.down)
            << std::hex << c.flags << " " << c.modifier;
    }
    EXPECT_FALSE(IsModifierDown(kShiftModifier, nullptr));
}

TEST(KeyEventTest, ModifierKeyEventsHaveNoDefaultProcessingOfTheirOwn)
{
    CEventHolder event(
        NSEventCreateKey(NSEventTypeFlagsChanged, nullptr, nullptr, NSEventModifierFlagShift, 0, nullptr));
    // This native event has a receiver and the flagsChanged: selector, yet the modifier event
    // exposes a native event with neither, which is what the test name means by no default
    // processing of its own.
    COSXNativeNSEvent native(ClassObject(NSObjectClass()), sel_registerName("flagsChanged:"), event.Get());
    COSXModifierKeyEvent key(native, kShift);
    EXPECT_EQ(key.GetKey(), kShift);
    // A modifier key reports no character, so the char code is -1.
    EXPECT_EQ(key.GetChar(), -1);
    EXPECT_TRUE(key.IsModifierDown(kShiftModifier));
    EXPECT_EQ(key.GetNativeEvent().GetObject(), nullptr);
    EXPECT_EQ(key.GetNativeEvent().GetSelector(), nullptr);
}

TEST(MouseWheelEventTest, TruncatesTheDeltaTowardZeroAndSaturates)
{
    NSApplicationLoad();
    struct Case
    {
        double delta;
        int expected;
    };
    // The delta is truncated toward zero, not floored, so -2.9 gives -2 and -0.7 gives 0; values
    // past the int range clamp, so 1e12 gives INT_MAX and -1e12 gives INT_MIN, and NaN gives 0.
    const Case cases[] = {
        {0.7, 0}, {-0.7, 0}, {-2.9, -2}, {2.9, 2}, {1.0, 1}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0},
    };
    for (const Case& c : cases)
    {
        CEventHolder event(
            NSEventCreateScrollWheel(NSMakePoint(0, 0), c.delta, NSEventModifierFlagOption, nullptr));
        COSXNativeNSEvent native(nullptr, nullptr, event.Get());
        COSXMouseWheelEvent wheel(native);
        EXPECT_EQ(wheel.GetDelta(), c.expected) << c.delta;
        // The Option flag given at creation is read back through the wheel event.
        EXPECT_TRUE(wheel.IsModifierDown(kOptionModifier));
    }
}

TEST(MouseEventTest, ButtonsComeFromTheWidgetsFlagsAndNeedAnEvent)
{
    CEventHolder drag(NSEventCreateMouse(NSEventTypeLeftMouseDragged, NSMakePoint(1, 1), 0, 0, nullptr));
    COSXNativeNSEvent native(nullptr, nullptr, drag.Get());
    // The three booleans are the left, right and third button states; the second wrapper below
    // reports right and third down from this same left-drag event.
    COSXMouseEvent leftHeld(native, true, false, false);
    EXPECT_TRUE(leftHeld.IsButtonDown(kLeftButton));
    EXPECT_FALSE(leftHeld.IsButtonDown(kRightButton));
    EXPECT_FALSE(leftHeld.IsButtonDown(kThirdButton));
    // Button ids outside the three known ones, such as 3 and -1, are never down.
    EXPECT_FALSE(leftHeld.IsButtonDown(3));
    EXPECT_FALSE(leftHeld.IsButtonDown(-1));
    EXPECT_TRUE(leftHeld.IsAnyButtonDown());

    COSXMouseEvent rightAndThird(native, false, true, true);
    EXPECT_TRUE(rightAndThird.IsButtonDown(kRightButton));
    EXPECT_TRUE(rightAndThird.IsButtonDown(kThirdButton));

    // Without an NSEvent no button is down, and the position is the origin.
    COSXNativeNSEvent empty(nullptr, nullptr, nullptr);
    // All three button flags are set here, and still none is reported down.
    COSXMouseEvent noEvent(empty, true, true, true);
    EXPECT_FALSE(noEvent.IsAnyButtonDown());
    EXPECT_EQ(noEvent.GetPosition().x, 0);
    EXPECT_EQ(noEvent.GetPosition().y, 0);
}

TEST(MouseEventTest, AReceiverThatIsNoViewReportsTheOrigin)
{
    // The click lies at (30, 40), but the receiver is a plain NSObject with no view to convert
    // into, so the position stays at the origin.
    CEventHolder click(NSEventCreateMouse(NSEventTypeLeftMouseDown, NSMakePoint(30, 40), 0, 1, nullptr));
    COSXNativeNSEvent native(ClassObject(NSObjectClass()), sel_registerName("mouseDown:"), click.Get());
    COSXMouseEvent event(native, true, false, false);
    EXPECT_EQ(event.GetPosition().x, 0);
    EXPECT_EQ(event.GetPosition().y, 0);
}

// A view class that reports the toolkit position of every mouse-down it receives.
std::vector<Core::C2DPoint> g_positions;

// Installed as the mouseDown: implementation of the recording view, so self is the clicked view;
// it wraps the real receiver, selector and event and appends the converted position to
// g_positions.
void RecordMouseDown(id self, SEL sel, id event)
{
    COSXNativeNSEvent native(self, sel, event);
    COSXMouseEvent mouse(native, true, false, false);
    g_positions.push_back(mouse.GetPosition());
}

Class RecordingViewClass()
{
    // The class is made in a static initializer so it is allocated and registered only once per
    // process, because a second objc_allocateClassPair with the same name would return Nil.
    static Class cls = []
    {
        Class made = objc_allocateClassPair(NSViewClass(), "GUITestRecordingView", 0);
        // The encoding v@:@ is a void method taking self, _cmd and one object, matching
        // RecordMouseDown.
        class_addMethod(made, sel_registerName("mouseDown:"),
                        imp_implementationWithFunction(&RecordMouseDown), "v@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

TEST(MouseEventTest, PositionsCountRowsFromTheTopOfTheView)
{
    NSApplicationLoad();
    id window = NewWindow(120, 90);
    // The view covers the content rows 10 .. 49 and columns 20 .. 69.
    id view =
        AddTo(OSX::kContentView(window), NewView(NSMakeRect(20, 90 - 10 - 40, 50, 40), RecordingViewClass()));
    // The frame is in bottom-up coordinates: y = 90 - 10 - 40 = 40 puts the view's top edge 90 -
    // 80 = 10 rows below the top of the content, which this assertion confirms before any click.
    ASSERT_EQ(GetViewPosition(view).y, 10);
    Cocoa::Testing::CWindowDriver driver(window);
    // The clicks hit the top-left, bottom-right, middle and bottom-left pixels; (69, 49) should
    // arrive as (49, 39), the last pixel of the 50 by 40 view.
    const Core::C2DPoint clicks[] = {{20, 10}, {69, 49}, {45, 30}, {20, 49}};
    // The vector is shared at file level, so it is emptied before recording.
    g_positions.clear();
    for (const Core::C2DPoint& click : clicks)
    {
        driver.MouseDown(click.x, click.y);
        driver.MouseUp(click.x, click.y);
    }
    // An assertion rather than an expectation, so a missed click stops the test before the loop
    // indexes past the recorded positions.
    ASSERT_EQ(g_positions.size(), std::size(clicks));
    for (size_t i = 0; i < std::size(clicks); ++i)
    {
        EXPECT_EQ(g_positions[i].x, clicks[i].x - 20);
        EXPECT_EQ(g_positions[i].y, clicks[i].y - 10);
    }
    OSX::kClose(window);
    OSX::kRelease(window);
}

// A base class answering two selectors, to watch default processing reach the superclass.
std::vector<std::string> g_baseCalls;

// Records the selector it was called with, so the test sees which messages reached the base class.
void BasePing(id, SEL sel, id)
{
    g_baseCalls.push_back(sel_getName(sel));
}

// Records the call as answer and returns YES, so a result taken from the superclass differs from
// the NO that is left when nothing answers.
BOOL BaseYes(id, SEL)
{
    g_baseCalls.push_back("answer");
    return YES;
}

Class DefaultBaseClass()
{
    static Class cls = []
    {
        Class made = objc_allocateClassPair(NSObjectClass(), "GUITestDefaultBase", 0);
        class_addMethod(made, sel_registerName("ping:"), imp_implementationWithFunction(&BasePing), "v@:@");
        // c@: encodes a BOOL return, as a char, with no arguments beyond self and _cmd.
        class_addMethod(made, sel_registerName("answer"), imp_implementationWithFunction(&BaseYes), "c@:");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

TEST(NativeEventTest, DefaultProcessingRunsTheSuperclassImplementationWhenItCan)
{
    NSApplicationLoad();
    Class base = DefaultBaseClass();
    id object = OSX::kInit(OSX::kAlloc(ClassObject(base)));
    CEventHolder click(NSEventCreateMouse(NSEventTypeLeftMouseDown, NSMakePoint(1, 1), 0, 1, nullptr));
    g_baseCalls.clear();

    COSXNativeNSEvent ping(object, sel_registerName("ping:"), click.Get());
    ping.CallDefault(base);
    EXPECT_EQ(ping.GetNSEvent(), click.Get());
    // Not an NSEvent: kept as null, and nothing is sent.
    COSXNativeNSEvent notAnEvent(object, sel_registerName("ping:"), object);
    EXPECT_EQ(notAnEvent.GetNSEvent(), nullptr);
    notAnEvent.CallDefault(base);
    // No superclass or a superclass that does not answer: nothing.
    ping.CallDefault(nullptr);
    COSXNativeNSEvent unknown(object, sel_registerName("pong:"), click.Get());
    unknown.CallDefault(base);
    // Of the four attempts above, only the first reached the base; the non-event argument, the
    // null superclass and the selector pong:, which the base does not answer, each sent nothing.
    EXPECT_EQ(g_baseCalls, std::vector<std::string>{"ping:"});

    // The bool result is copied from the superclass's answer; when NSObject does not answer
    // canBecomeKeyView the result stays NO.
    Private::COSXNativeBoolReturnEvent answered(object, sel_registerName("answer"));
    answered.CallDefault(base);
    EXPECT_EQ(answered.GetResult(), YES);
    Private::COSXNativeBoolReturnEvent unanswered(object, sel_registerName("canBecomeKeyView"));
    unanswered.CallDefault(NSObjectClass());
    EXPECT_EQ(unanswered.GetResult(), NO);

    // A dummy event adds no call, so the count stays at the two from ping: and answer, and it
    // serves as its own native event.
    Private::CDummyEvent dummy;
    dummy.CallDefault(base);
    EXPECT_EQ(g_baseCalls.size(), 2u);
    EXPECT_EQ(&dummy.GetNativeEvent(), static_cast<INativeEvent*>(&dummy));
    OSX::kRelease(object);
}

TEST(NativeEventTest, HitTestStoresTheViewTheSuperclassAnswers)
{
    id parent = NewView(NSMakeRect(0, 0, 100, 100));
    id child = AddTo(parent, NewView(NSMakeRect(10, 10, 20, 20)));
    Private::COSXNativeHitTestEvent hit(parent, sel_registerName("hitTest:"), NSMakePoint(15, 15));
    // There is no result before default processing runs; NSView's hitTest: then finds the child,
    // whose frame 10..30 contains (15, 15).
    EXPECT_EQ(hit.GetResult(), nullptr);
    hit.CallDefault(NSViewClass());
    EXPECT_EQ(hit.GetResult(), child);
    // The stored point is exposed as the raw argument pointer.
    auto* point = static_cast<const NSPoint*>(hit.GetArguments());
    EXPECT_EQ(point->x, 15);
    OSX::kRelease(parent);
}

TEST(TranslatedMouseEventTest, MovesOnlyThePosition)
{
    CEventHolder drag(NSEventCreateMouse(NSEventTypeLeftMouseDragged, NSMakePoint(1, 1),
                                         NSEventModifierFlagShift, 0, nullptr));
    COSXNativeNSEvent native(nullptr, nullptr, drag.Get());
    COSXMouseEvent inner(native, true, false, false);
    Private::CTranslatedMouseEvent translated(inner);
    // offset is a public field set after construction; the position reads back as exactly this
    // offset, while buttons, modifiers and the native event pass through from the inner event.
    translated.offset = Core::C2DPoint(-5, 7);
    EXPECT_EQ(translated.GetPosition().x, -5);
    EXPECT_EQ(translated.GetPosition().y, 7);
    EXPECT_TRUE(translated.IsButtonDown(kLeftButton));
    EXPECT_TRUE(translated.IsModifierDown(kShiftModifier));
    EXPECT_EQ(&translated.GetNativeEvent(), static_cast<INativeEvent*>(&native));
}

} // namespace
} // namespace Orvik::GUI
