#include "widgets/controls/GUIImageParamKnob.h"

#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;

// A continuous knob over a parameter 0..1 (default 0.5): the skin's positions count of -1 replaces the two
// positions of the default images count.
struct Knob
{
    explicit Knob(float value = 0.0f) : counted(value), knob(counted.param), drive(knob)
    {
        knob.GetControl().SetPositionsCount(-1);
    }
    float Value() const { return counted.param.GetValue(); }

    CountedParam counted;
    CGUIImageParamKnob knob;
    Driver drive;
};

TEST(GUIImageParamKnobTest, DragsMoveThePixelRangeWithShiftAsFineMode)
{
    struct Case
    {
        int dx, dy; // pointer travel, y downwards
        int mods;
        bool horizontal;
        int pixelRange;
        float expected;
    } cases[] = {
        {0, -60, kNoMods, false, 60, 1.0f}, {0, -30, kNoMods, false, 60, 0.5f},
        {0, -60, kShift, false, 60, 0.1f},  {0, -90, kNoMods, false, 60, 1.0f},
        {0, 20, kNoMods, false, 60, 0.0f},  {30, 0, kNoMods, true, 60, 0.5f},
        {30, -50, kNoMods, true, 60, 0.5f}, {0, -50, kNoMods, false, 100, 0.5f},
        {0, -100, kNoMods, false, 0, 0.0f}, {-30, 0, kNoMods, true, 60, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.dx << "," << c.dy << " mods " << c.mods << " range " << c.pixelRange);
        Knob k;
        k.knob.SetHorizontal(c.horizontal);
        k.knob.SetPixelRange(c.pixelRange);
        k.drive.Press(10, 100, c.mods);
        EXPECT_EQ(k.knob.GetPushableState().GetValue(), PushableWidget::kPushed);
        // Travel in ten steps: the mapping is absolute from the anchor.
        for (int i = 1; i <= 10; ++i)
            k.drive.Drag(10 + c.dx * i / 10, 100 + c.dy * i / 10, c.mods);
        k.drive.Release(10 + c.dx, 100 + c.dy, c.mods);
        EXPECT_NEAR(k.Value(), c.expected, 1e-5);
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
        EXPECT_NE(k.knob.GetPushableState().GetValue(), PushableWidget::kPushed);
    }
}

TEST(GUIImageParamKnobTest, ValueSequenceOfADragComesBackOnlyPastTheLimit)
{
    Knob k(0.5f);
    k.drive.Press(0, 100);
    std::vector<float> values;
    for (int y : {90, 80, 70, 60, 70, 80, 90, 100, 130, 160, 190, 160})
    {
        k.drive.Drag(0, y);
        values.push_back(k.Value());
    }
    k.drive.Release(0, 160);
    const float expected[] = {0.5f + 1 / 6.0f,
                              0.5f + 2 / 6.0f,
                              1.0f,
                              1.0f,
                              1.0f,
                              0.5f + 2 / 6.0f,
                              0.5f + 1 / 6.0f,
                              0.5f,
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5) << "step " << i;
}

TEST(GUIImageParamKnobTest, ShiftPressedOrReleasedMidDragContinuesWithoutAJump)
{
    Knob k;
    k.drive.Press(0, 100);
    k.drive.Drag(0, 70);
    EXPECT_NEAR(k.Value(), 0.5f, 1e-5);
    // Shift goes down without a move: nothing changes; the next 30 pixels are worth a tenth.
    k.drive.Drag(0, 70, kShift);
    EXPECT_NEAR(k.Value(), 0.5f, 1e-5);
    k.drive.Drag(0, 40, kShift);
    EXPECT_NEAR(k.Value(), 0.55f, 1e-5);
    // Shift goes up with a move of 6 pixels: re-anchored at the last point, so 6 pixels at full speed.
    k.drive.Drag(0, 34);
    EXPECT_NEAR(k.Value(), 0.65f, 1e-5);
    k.drive.Release(0, 34);
    EXPECT_EQ(k.counted.Count("begin"), 1);
    EXPECT_EQ(k.counted.Count("end"), 1);
}

TEST(GUIImageParamKnobTest, WheelNotchesStepOnePositionOrOnePixel)
{
    struct Case
    {
        int positions;
        int delta;
        int mods;
        float start;
        float expected;
    } cases[] = {
        {-1, 1, kNoMods, 0.5f, 0.5f + 1 / 60.0f},
        {-1, -3, kNoMods, 0.5f, 0.5f - 3 / 60.0f},
        {-1, 1, kShift, 0.5f, 0.5f + 1 / 600.0f},
        {2, 1, kNoMods, 0.0f, 1.0f},
        {2, -1, kNoMods, 1.0f, 0.0f},
        {5, 1, kNoMods, 0.25f, 0.5f},
        {5, 2, kNoMods, 0.25f, 0.75f},
        {1, 1, kNoMods, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "positions " << c.positions << " delta " << c.delta);
        Knob k(c.start);
        k.knob.GetControl().SetPositionsCount(c.positions);
        k.drive.Wheel(c.delta, c.mods);
        EXPECT_NEAR(k.Value(), c.expected, 1e-5);
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
        EXPECT_FALSE(k.knob.GetControl().IsFineMode());
    }
    // The knob as built, with two images and no positions count from the skin, flips between its ends.
    CountedParam counted;
    CGUIImageParamKnob knob(counted.param);
    Driver(knob).Wheel(1);
    EXPECT_EQ(counted.param.GetValue(), 1.0f);
    Driver(knob).Type(CKey(GUI::kDown));
    EXPECT_EQ(counted.param.GetValue(), 0.0f);
}

TEST(GUIImageParamKnobTest, KeysStepPagesResetAndFollowTheAxisDirection)
{
    struct Case
    {
        CKey key;
        bool reversed;
        float expected; // from 0.5
    } cases[] = {
        {CKey(GUI::kUp), false, 0.5f + 1 / 60.0f},
        {CKey(GUI::kRight), false, 0.5f + 1 / 60.0f},
        {CKey(GUI::kDown), false, 0.5f - 1 / 60.0f},
        {CKey(GUI::kLeft), false, 0.5f - 1 / 60.0f},
        {CKey(GUI::kPageUp), false, 0.5f + 5 / 60.0f},
        {CKey(GUI::kPageDown), false, 0.5f - 5 / 60.0f},
        {CKey(GUI::kUp, 0, kShift), false, 0.5f + 1 / 600.0f},
        {CKey(GUI::kUp, 0, kNoMods, 3), false, 0.5f + 3 / 60.0f},
        {Char('+'), false, 0.5f + 1 / 60.0f},
        {Char('-'), false, 0.5f - 1 / 60.0f},
        // Reversed: '+' follows the shown direction, the arrows the position.
        {Char('+'), true, 0.5f - 1 / 60.0f},
        {Char('-'), true, 0.5f + 1 / 60.0f},
        {CKey(GUI::kUp), true, 0.5f + 1 / 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key.GetKey() << " char " << c.key.GetChar()
                                        << (c.reversed ? " reversed" : ""));
        Knob k(0.5f);
        k.knob.GetControl().SetReverse(c.reversed);
        k.drive.Type(c.key);
        EXPECT_NEAR(k.knob.GetControl().GetPosition(), c.expected, 1e-5);
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    }
}

TEST(GUIImageParamKnobTest, HeldKeysMakeOneGestureAndTheResetKeyOneOfItsOwn)
{
    Knob k(0.5f);
    // Auto-repeated key downs move each time inside one gesture, the key up ends it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(k.drive.KeyDown(CKey(GUI::kUp)));
    EXPECT_TRUE(k.drive.KeyUp(CKey(GUI::kUp)));
    EXPECT_NEAR(k.Value(), 0.55f, 1e-5);
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));

    // The reset is a gesture of its own at key down, as the right button's; its key up ends nothing more.
    k.counted.gestures.Clear();
    EXPECT_TRUE(k.drive.KeyDown(Char('d')));
    EXPECT_EQ(k.Value(), 0.5f);
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    k.drive.KeyUp(Char('d'));
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    // Held down, the reset key stays a gesture of its own at each auto-repeat; never an open one.
    k.drive.Type(CKey(GUI::kUp));
    k.counted.gestures.Clear();
    k.drive.KeyDown(Char('D', kShift));
    k.drive.KeyDown(Char('D', kShift));
    k.drive.KeyUp(Char('D', kShift));
    EXPECT_EQ(k.Value(), 0.5f);
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end", "begin", "end"}));

    // Keys the knob does not know go on and are refused.
    EXPECT_FALSE(k.drive.KeyDown(Char('x')));
    EXPECT_FALSE(k.drive.KeyDown(CKey(GUI::kReturn)));
    EXPECT_TRUE(k.drive.KeyDown(CKey(GUI::kShift)));
}

// The value entry holds the parameter's gesture from its opening to its closing: the release of the key that
// opened it, which reaches the knob before the entry has the keyboard, ends nothing, nor does the release of
// a step key held when it opened; the entry's close ends the gesture.
TEST(GUIImageParamKnobTest, AKeyReleaseNeverEndsTheValueEntrysGesture)
{
    GestureDialogs dialogs;
    struct Case
    {
        const char* name;
        std::vector<CKey> downs; // pressed in turn; released in the same order once the entry is open
    };
    const Case cases[] = {
        {"'e'", {Char('e')}},
        {"'E' with Shift", {CKey(GUI::kShift, 0, kShift), Char('E', kShift)}},
        {"Up held, then 'e'", {CKey(GUI::kUp), Char('e')}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob k(0.5f);
        for (const CKey& key : c.downs)
            k.drive.KeyDown(key);
        for (const CKey& key : c.downs)
            k.drive.KeyUp(key);
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin"}));
        EXPECT_TRUE(k.counted.param.IsCapturing());
        dialogs.CloseAll();
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
        // The keys' own steps end at their release again.
        k.drive.Type(CKey(GUI::kDown));
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end", "begin", "end"}));
    }
}

TEST(GUIImageParamKnobTest, AGestureStartsFromTheParametersValueNotTheOneStillDrawn)
{
    // The editor's parameters are proxies that announce a value set elsewhere (an undo, the host, a
    // controller) only on their next refresh: until then the knob draws the old value.
    struct Case
    {
        const char* name;
        std::function<void(Driver&)> act;
        float expected; // from 0.2, drawn as 0.5
    } cases[] = {
        {"drag", [](Driver& d) { d.Press(0, 100), d.Drag(0, 94), d.Release(0, 94); }, 0.2f + 6 / 60.0f},
        {"key", [](Driver& d) { d.Type(CKey(GUI::kUp)); }, 0.2f + 1 / 60.0f},
        {"wheel", [](Driver& d) { d.Wheel(-1); }, 0.2f - 1 / 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountedParam counted(0.5f);
        Orvik::Testing::CFakeTimerProvider refresh;
        Objects::CCaptureParamTimerProxy proxy(&counted.param, &refresh);
        CGUIImageParamKnob knob(proxy);
        knob.GetControl().SetPositionsCount(-1);
        knob.SetPixelRange(60);
        counted.param.SetValue(0.2f);
        ASSERT_EQ(knob.GetControl().GetPosition(), 0.5f);
        Driver drive(knob);
        c.act(drive);
        EXPECT_NEAR(counted.param.GetValue(), c.expected, 1e-5);
        EXPECT_EQ(counted.Log(), (std::vector<std::string>{"begin", "end"}));
    }
}

TEST(GUIImageParamKnobTest, OptionClickAndRightButtonResetInOneGesture)
{
    Knob k(0.9f);
    k.drive.Press(5, 50, kOption);
    EXPECT_EQ(k.Value(), 0.5f);
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_NE(k.knob.GetPushableState().GetValue(), PushableWidget::kPushed);
    // No drag started: moving changes nothing.
    k.drive.Drag(5, 0);
    EXPECT_EQ(k.Value(), 0.5f);
    k.drive.Release(5, 0);
    EXPECT_EQ(k.counted.Count("begin"), 1);

    k.counted.param.SetValue(0.1f);
    k.counted.gestures.Clear();
    k.drive.Mouse().OnRightButtonDown(CMouse(5, 5));
    EXPECT_EQ(k.Value(), 0.5f);
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin"}));
    k.drive.Mouse().OnRightButtonUp(CMouse(5, 5));
    EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
}

TEST(GUIImageParamKnobTest, DoubleClickEndsTheDragAndOpensTheDialogAtTheClick)
{
    DialogLog dialogs;
    {
        Knob k(0.3f);
        k.knob.SetPosition(C2DPoint(40, 50));
        k.drive.Press(7, 9);
        k.drive.Release(7, 9);
        k.drive.SecondRelease(7, 9);
        EXPECT_EQ(k.counted.Log(), (std::vector<std::string>{"begin", "end"}));
        ASSERT_EQ(DialogLog::Entries().size(), 1u);
        EXPECT_EQ(DialogLog::Entries()[0].control, &k.knob.GetControl());
        C2DPoint expected(7, 9);
        GUI::LightWidgetToScreen(k.knob, expected);
        EXPECT_FALSE(DialogLog::Entries()[0].position.Differs(expected));
        EXPECT_EQ(k.knob.GetMouseControl().GetEditDialog() != nullptr, true);

        // A second one replaces the first; the keyboard's dialog is its own, at the knob's screen position.
        k.drive.SecondRelease(1, 1);
        EXPECT_FALSE(DialogLog::Entries()[0].alive);
        k.drive.Type(Char('e'));
        ASSERT_EQ(DialogLog::Entries().size(), 3u);
        EXPECT_TRUE(DialogLog::Entries()[1].alive);
        EXPECT_FALSE(DialogLog::Entries()[2].position.Differs(GUI::GetLightWidgetScreenPosition(k.knob)));
        EXPECT_EQ(k.Value(), 0.3f);
    }
    // The knob deletes what it holds.
    EXPECT_FALSE(DialogLog::Entries()[1].alive);
    EXPECT_FALSE(DialogLog::Entries()[2].alive);

    // Without a creator nothing opens.
    const FineEditDialogCreator creator = GetFineEditDialogCreator();
    SetFineEditDialogCreator(nullptr);
    Knob k;
    k.drive.SecondRelease(1, 1);
    k.drive.Type(Char('E'));
    EXPECT_EQ(k.knob.GetMouseControl().GetEditDialog(), nullptr);
    EXPECT_EQ(k.knob.GetKeyboardControl().GetEditDialog(), nullptr);
    SetFineEditDialogCreator(creator);
}

// A gesture is ended only by the input that began it: other buttons, wheel notches, keys and double clicks
// meanwhile neither end it nor move the value inside it, and a press after a double click closes the entry
// the double click opened before its drag begins.
TEST(GUIImageParamKnobTest, AGestureIsEndedOnlyByTheInputThatBeganIt)
{
    GestureDialogs dialogs;
    using Log = std::vector<std::string>;
    struct Case
    {
        const char* name;
        std::function<void(Knob&)> act;
        float expected; // from 0.5
        Log log;
    };
    auto right = [](Knob& k, bool down)
    {
        if (down)
            k.drive.Mouse().OnRightButtonDown(CMouse(5, 50));
        else
            k.drive.Mouse().OnRightButtonUp(CMouse(5, 50));
    };
    const Case cases[] = {
        {"the right button pressed during a drag and let go after the left",
         [&](Knob& k)
         {
             k.drive.Press(5, 50);
             k.drive.Drag(5, 44);
             right(k, true);
             k.drive.Drag(5, 38);
             k.drive.Release(5, 38);
             EXPECT_FALSE(k.counted.param.IsCapturing());
             right(k, false);
         },
         0.7f, Log{"begin", "end"}},
        {"a left click during the right button's reset, let go after it",
         [&](Knob& k)
         {
             k.counted.param.SetValue(0.9f);
             right(k, true);
             k.drive.Press(5, 50);
             k.drive.Drag(5, 20);
             k.drive.Release(5, 20);
             EXPECT_TRUE(k.counted.param.IsCapturing());
             right(k, false);
         },
         0.5f, Log{"begin", "end"}},
        {"wheel notches during a drag",
         [&](Knob& k)
         {
             k.drive.Press(5, 50);
             k.drive.Drag(5, 44);
             k.drive.Wheel(1);
             k.drive.Wheel(-3);
             EXPECT_NEAR(k.Value(), 0.6f, 1e-5);
             k.drive.Drag(5, 32);
             k.drive.Release(5, 32);
         },
         0.8f, Log{"begin", "end"}},
        {"a key stepping during a drag",
         [&](Knob& k)
         {
             k.drive.Press(5, 50);
             k.drive.Drag(5, 44);
             k.drive.Type(CKey(GUI::kUp));
             EXPECT_TRUE(k.counted.param.IsCapturing());
             k.drive.Release(5, 44);
         },
         0.6f, Log{"begin", "end"}},
        {"a drag while a key is held, then another key pressed and let go",
         [&](Knob& k)
         {
             k.drive.KeyDown(CKey(GUI::kUp));
             k.drive.Press(5, 50);
             k.drive.Drag(5, 20);
             k.drive.Release(5, 20);
             k.drive.Wheel(1);
             k.drive.Type(CKey(GUI::kDown));
             EXPECT_TRUE(k.counted.param.IsCapturing());
             k.drive.KeyUp(CKey(GUI::kUp));
         },
         0.5f, Log{"begin", "end"}},
        {"a double click, then at once a press and a drag",
         [&](Knob& k)
         {
             k.drive.Press(5, 50);
             k.drive.Release(5, 50);
             k.drive.SecondRelease(5, 50);
             EXPECT_EQ(GestureDialogs::Shown().size(), 1u);
             k.drive.Press(5, 50);
             EXPECT_TRUE(GestureDialogs::Shown().empty()) << "the entry stayed open";
             k.drive.Drag(5, 44);
             k.drive.Release(5, 44);
         },
         0.6f, Log{"begin", "end", "begin", "end", "begin", "end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knob k(0.5f);
        c.act(k);
        EXPECT_NEAR(k.Value(), c.expected, 1e-5);
        EXPECT_EQ(k.counted.Log(), c.log);
        EXPECT_FALSE(k.counted.param.IsCapturing());
    }
}

// Frame colours: strip per state, frame f of state s shaded from the state's hue.
CRGBColor KnobFrameColour(int state, int frame)
{
    return CRGBColor(static_cast<uint8_t>(40 * state + 10), static_cast<uint8_t>(50 * frame + 5), 77);
}

Palette KnobPalette(int frames)
{
    Palette palette{{'.', CRGBColor(0, 0, 0)}};
    const char letters[] = "abcdefghijklmnopqrstuvwxy";
    for (int s = 0; s < 5; ++s)
    {
        for (int f = 0; f < frames; ++f)
            palette[letters[s * 5 + f]] = KnobFrameColour(s, f);
    }
    return palette;
}

char Letter(int state, int frame)
{
    return "abcdefghijklmnopqrstuvwxy"[state * 5 + frame];
}

TEST(GUIImageParamKnobTest, ShowsTheFrameOfThePositionFromTheStripOfTheState)
{
    const int frames = 4;
    Knob k(0.0f);
    CParamKnobGraphics& graphics = k.knob.GetKnobGraphics();
    graphics.SetImagesCount(frames);
    std::vector<std::unique_ptr<Graphics::ISharedImage>> strips;
    for (int s = 0; s < 5; ++s)
    {
        std::vector<CRGBColor> colours;
        for (int f = 0; f < frames; ++f)
            colours.push_back(KnobFrameColour(s, f));
        strips.push_back(MakeStrip(12, 10, colours));
        graphics.SetNormalImage(s, *strips.back(), nullptr);
    }
    graphics.UpdateSize();
    EXPECT_EQ(graphics.GetSize().width, 12);
    EXPECT_EQ(graphics.GetSize().height, 10);
    EXPECT_EQ(k.knob.GetSize().height, 10);
    const Palette palette = KnobPalette(frames);
    const auto shown = [&]
    { return Probe(*Render(graphics, C2DSize(12, 10), palette.at('.')), palette, 6, 9); };

    // Four images give four positions: frame k at position k/3.
    EXPECT_EQ(k.knob.GetControl().GetVisiblePositions(), 4.0f);
    for (int f = 0; f < frames; ++f)
    {
        k.knob.GetControl().SetPosition(static_cast<float>(f) / 3.0f);
        EXPECT_EQ(shown(), Letter(PushableWidget::kNormal, f)) << "frame " << f;
    }
    // Pushed while dragging, mouse over after, disabled whatever else.
    k.drive.Press(3, 3);
    EXPECT_EQ(shown(), Letter(PushableWidget::kPushed, 3));
    k.drive.Drag(3, 43);
    EXPECT_EQ(shown(), Letter(PushableWidget::kPushed, 1));
    k.drive.Release(3, 43);
    EXPECT_EQ(shown(), Letter(PushableWidget::kMouseOver, 1));
    k.knob.Enable(false);
    EXPECT_EQ(shown(), Letter(PushableWidget::kDisabled, 1));

    // One image always shows frame 0; a count of 0 draws as one frame too.
    for (int count : {1, 0, -3})
    {
        graphics.SetImagesCount(count);
        k.knob.Enable(true);
        k.knob.GetControl().SetPositionsCount(-1);
        k.knob.GetControl().SetPosition(1.0f);
        EXPECT_EQ(graphics.GetDrawer().GetFrameIndex(), 0) << "count " << count;
    }
}

TEST(GUIImageParamKnobTest, AStateWithoutImageDrawsNothing)
{
    Knob k(0.0f);
    CParamKnobGraphics& graphics = k.knob.GetKnobGraphics();
    const auto strip = MakeStrip(8, 8, {CRGBColor(200, 0, 0), CRGBColor(0, 200, 0)});
    graphics.SetNormalImage(PushableWidget::kNormal, *strip, nullptr);
    graphics.UpdateSize();
    const Palette palette{
        {'.', CRGBColor(0, 0, 0)}, {'r', CRGBColor(200, 0, 0)}, {'g', CRGBColor(0, 200, 0)}};
    EXPECT_EQ(Probe(*Render(graphics, C2DSize(8, 8), palette.at('.')), palette, 4, 4), 'r');
    k.drive.Enter();
    EXPECT_EQ(Probe(*Render(graphics, C2DSize(8, 8), palette.at('.')), palette, 4, 4), '.');
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
