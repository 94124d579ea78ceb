/*
 * Tests a skinned linear slider: where its track and thumb sit and are drawn, and how presses,
 * drags and keys map pixels to the parameter. The Slider fixture builds solid-colour track,
 * selected-track and thumb images from a palette. It installs them for every state up to
 * mouse-over, applies the track margins and lets the drawers size themselves. Fit then gives the
 * graphics their computed natural size, and ThumbCentre and Draw read back geometry and pixels.
 * The tests check pixel ranges derived from the travel, press and drag placement, rendered runs of
 * colour, margin and thumb-centre handling, hover images and a track with no travel.
 */
#include "widgets/controls/SkinLinearParamSlider.h"

#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Graphics::Testing::MakeImage;

// Plain track, selected track, thumb; one set per state for the hover test.
// Bright enough to be hit.
const Palette kSliderPalette = {{'.', CRGBColor(0, 0, 0)},       {'p', CRGBColor(230, 120, 120)},
                                {'s', CRGBColor(120, 230, 120)}, {'t', CRGBColor(150, 150, 255)},
                                {'h', CRGBColor(230, 230, 100)}, {'H', CRGBColor(100, 230, 230)}};

// A continuous slider 0..1 (default 0.5) with a track and a thumb of the given sizes.
struct Slider
{
    Slider(bool horizontal, C2DSize track, C2DSize thumb, int before = 0, int after = 0, float value = 0.0f)
        : counted(value, 0.5f), slider(counted.param), drive(slider)
    {
        slider.SetHorizontal(horizontal);
        auto& graphics = slider.GetSliderGraphics();
        // The images are held in the fixture's vector, so they still exist after the constructor,
        // while the catalogs draw them.
        images.push_back(MakeImage(track.width, track.height, kSliderPalette.at('p')));
        images.push_back(MakeImage(track.width, track.height, kSliderPalette.at('s')));
        images.push_back(MakeImage(thumb.width, thumb.height, kSliderPalette.at('t')));
        // The same images in every state but disabled.
        for (int state = GUI::IWidgetBase::kNormal; state <= GUI::IWidgetBase::kMouseOver; ++state)
        {
            graphics.GetTrackDrawer().GetFirstCatalog().SetNormalImage(state, *images[0], nullptr);
            graphics.GetTrackDrawer().GetSecondCatalog().SetNormalImage(state, *images[1], nullptr);
            graphics.GetThumbDrawer().GetCatalog().SetNormalImage(state, *images[2], nullptr);
        }
        graphics.GetTrackDrawer().SetMarginBefore(before);
        graphics.GetTrackDrawer().SetMarginAfter(after);
        // Track and thumb drawers recompute their sizes only after their images and margins are
        // set, so Fit sees the final sizes.
        graphics.GetTrackDrawer().UpdateSize();
        graphics.GetThumbDrawer().UpdateSize();
    }
    void Fit()
    {
        auto& graphics = slider.GetSliderGraphics();
        // The graphics take the size they compute for themselves, which the tests compare with
        // track, thumb and margins.
        graphics.SetSize(graphics.ComputeSize());
    }
    // The thumb's centre in graphics coordinates along the axis.
    int ThumbCentre()
    {
        auto& graphics = slider.GetSliderGraphics();
        const C2DPoint origin = graphics.GetThumbOrigin();
        const int w = graphics.GetThumbDrawer().GetMaxImageSize().width;
        const int h = graphics.GetThumbDrawer().GetMaxImageSize().height;
        // (w - 1) / 2 picks the middle pixel of an odd thumb, 4 for a 9-pixel thumb, and the pixel
        // left of (or above) the middle of an even one, 2 for 6 pixels.
        return graphics.GetTrackDrawer().IsHorizontal() ? origin.x + (w - 1) / 2 : origin.y + (h - 1) / 2;
    }
    std::unique_ptr<Graphics::CDIBBitmap> Draw()
    {
        auto& graphics = slider.GetSliderGraphics();
        return Render(graphics, graphics.GetSize(), kSliderPalette.at('.'));
    }

    CountedParam counted;
    CSkinLinearParamSlider slider;
    Driver drive;
    std::vector<std::unique_ptr<Graphics::ISharedImage>> images;
};

TEST(SkinLinearParamSliderTest, APressOffTheThumbLandsItsCentreWithinOnePixelForEveryX)
{
    // A 200-pixel track, a 9-pixel thumb: the thumb overhangs 4 pixels at each end.
    Slider s(true, C2DSize(200, 10), C2DSize(9, 20));
    s.Fit();
    auto& graphics = s.slider.GetSliderGraphics();
    // The graphics are 4 + 200 + 4 = 208 wide, the track starts at 4, and the pixel range is the
    // track's full 200.
    EXPECT_EQ(graphics.GetSize().width, 208);
    EXPECT_EQ(graphics.GetTrackOrigin().x, 4);
    EXPECT_EQ(s.slider.GetMouseControl().GetPixelRange(), 200.0f);
    for (int x = 0; x < 200; ++x)
    {
        // Park the thumb at the far end so that the press misses it.
        s.counted.param.SetValue(x < 100 ? 1.0f : 0.0f);
        s.counted.gestures.Clear();
        const int px = graphics.GetTrackOrigin().x + x;
        // Each press lands on the track, whose origin is 4, and the thumb must then centre within
        // one pixel of the pointer. The 50-pixel drag toward the far end must keep it there too.
        s.drive.Press(px, 10);
        EXPECT_LE(std::abs(s.ThumbCentre() - px), 1) << "x " << x;
        // The drag continues from there with the thumb under the pointer.
        const int to = x < 100 ? px + 50 : px - 50;
        s.drive.Drag(to, 10);
        EXPECT_LE(std::abs(s.ThumbCentre() - to), 1) << "x " << x;
        s.drive.Release(to, 10);
        EXPECT_EQ(s.counted.Log(), (std::vector<std::string>{"begin", "end"})) << "x " << x;
    }
}

TEST(SkinLinearParamSliderTest, APressOnTheThumbDoesNotJumpAndOptionResets)
{
    // On a 100-pixel track at value 0.25, a press 3 pixels right of the thumb's centre grabs the
    // thumb without moving the value. The 10-pixel drag then adds 10/100, giving 0.35.
    Slider s(true, C2DSize(100, 10), C2DSize(9, 20), 0, 0, 0.25f);
    s.Fit();
    const int centre = s.ThumbCentre();
    s.drive.Press(centre + 3, 10);
    EXPECT_EQ(s.counted.param.GetValue(), 0.25f);
    s.drive.Drag(centre + 13, 10);
    EXPECT_NEAR(s.counted.param.GetValue(), 0.35f, 1e-5);
    s.drive.Release(centre + 13, 10);

    // An Option press sets the default 0.5, and the drag that follows leaves it there. That makes
    // two begin/end gestures in all, one per press.
    s.drive.Press(90, 10, kOption);
    EXPECT_EQ(s.counted.param.GetValue(), 0.5f);
    s.drive.Drag(20, 10, kOption);
    s.drive.Release(20, 10);
    EXPECT_EQ(s.counted.param.GetValue(), 0.5f);
    EXPECT_EQ(s.counted.Count("begin"), 2);
    EXPECT_EQ(s.counted.Count("end"), 2);
}

TEST(SkinLinearParamSliderTest, PixelRangeFollowsTheTravelUntilTheSkinSetsOneThenAgain)
{
    for (bool horizontal : {true, false})
    {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        const C2DSize track = horizontal ? C2DSize(200, 10) : C2DSize(10, 200);
        Slider s(horizontal, track, C2DSize(0, 0), 10, 10, 0.0f);
        s.Fit();
        // A 200-pixel track with 10-pixel margins and no thumb has 180 pixels of travel, used as
        // the pixel range by both the mouse and the keyboard.
        EXPECT_EQ(s.slider.GetMouseControl().GetPixelRange(), 180.0f);
        EXPECT_EQ(s.slider.GetKeyboardControl().GetPixelRange(), 180.0f);
        s.slider.SetPixelRange(60);
        EXPECT_EQ(s.slider.GetMouseControl().GetPixelRange(), 60.0f);
        // A later change of the track size brings the travel back.
        s.slider.GetSliderGraphics().SetSize(horizontal ? C2DSize(220, 10) : C2DSize(10, 220));
        EXPECT_EQ(s.slider.GetMouseControl().GetPixelRange(), 200.0f);
        s.slider.GetSliderGraphics().SetSize(horizontal ? C2DSize(200, 10) : C2DSize(10, 200));
        // 90 pixels of drag on the thumb-less track are half the range; a key step is one pixel's worth.
        s.counted.param.SetValue(0.0f);
        if (horizontal)
        {
            s.drive.Press(10, 5);
            s.drive.Drag(100, 5);
        }
        else
        {
            // On the vertical track the bottom of the travel is at y 190 (200 minus the 10-pixel
            // margin), and value rises as the pointer moves up.
            s.drive.Press(5, 190);
            s.drive.Drag(5, 100);
        }
        s.drive.Release(0, 0);
        EXPECT_NEAR(s.counted.param.GetValue(), 0.5f, 1e-5);
        s.drive.Type(CKey(GUI::kUp));
        EXPECT_NEAR(s.counted.param.GetValue(), 0.5f + 1 / 180.0f, 1e-5);
    }
}

TEST(SkinLinearParamSliderTest, TrackAndThumbAreDrawnWhereTheMarginsAndCentresPutThem)
{
    // Margin before 5 and a thumb centre of 3: the track starts at the left edge, the thumb 2 pixels in.
    Slider s(true, C2DSize(60, 6), C2DSize(7, 6), 5, 0, 0.0f);
    auto& graphics = s.slider.GetSliderGraphics();
    // Only x of the thumb centre is used on a horizontal slider. With a margin of 5 and a centre
    // of 3, the thumb at value 0 starts at 5 - 3 = 2.
    graphics.SetThumbCenter(C2DPoint(3, -1));
    s.Fit();
    EXPECT_EQ(graphics.GetTrackOrigin().x, 0);
    EXPECT_EQ(graphics.GetThumbOrigin().x, 2);
    // The runs read 2 plain, 7 thumb, 51 plain, then 3 background pixels past the 60-pixel track.
    EXPECT_EQ(Runs(*s.Draw(), kSliderPalette, 0, 3, 1, 0, graphics.GetSize().width), "p2 t7 p51 .3");

    // Halfway: selected up to the split, plain after, the thumb's centre at track pixel 5 + int(54 x 0.5 +
    // 0.5).
    s.counted.param.SetValue(0.5f);
    // At 0.5 the thumb's centre is at 5 + int(54 x 0.5 + 0.5) = 32, so its origin is 29. The track
    // is selected up to it, followed by 7 thumb and 24 plain pixels.
    EXPECT_EQ(graphics.GetThumbOrigin().x, 5 + 27 - 3);
    EXPECT_EQ(Runs(*s.Draw(), kSliderPalette, 0, 3, 1, 0, graphics.GetSize().width), "s29 t7 p24 .3");
    // Reversed, the two sides swap.
    s.slider.GetControl().SetReverse(true);
    s.counted.param.SetValue(0.75f);
    // Reversed, value 0.75 is position 0.25: the centre is at 5 + int(54 x 0.25 + 0.5) = 19 and
    // the origin at 16. Plain pixels now come before the thumb and selected ones after it, 16 + 7
    // + 37 = 60.
    EXPECT_FLOAT_EQ(s.slider.GetControl().GetPosition(), 0.25f);
    EXPECT_EQ(Runs(*s.Draw(), kSliderPalette, 0, 3, 1, 0, graphics.GetSize().width), "p16 t7 s37 .3");
}

TEST(SkinLinearParamSliderTest, VerticalThumbRunsFromMarginAfterAtTheTopToMarginBeforeAtTheBottom)
{
    const int before = 4, after = 7, height = 50;
    Slider s(false, C2DSize(6, height), C2DSize(6, 1), before, after, 1.0f);
    s.Fit();
    auto& graphics = s.slider.GetSliderGraphics();
    const int top = graphics.GetTrackOrigin().y;
    // At value 1 the thumb's centre sits `after` rows below the track's top; at 0 it sits `before`
    // rows above the last row, at 50 - 4 - 1 = 45.
    EXPECT_EQ(s.ThumbCentre() - top, after);
    s.counted.param.SetValue(0.0f);
    EXPECT_EQ(s.ThumbCentre() - top, height - before - 1);
    // Probes of the two sides at a quarter: selected below the thumb, plain above it.
    s.counted.param.SetValue(0.25f);
    const auto bitmap = s.Draw();
    const int thumbRow = s.ThumbCentre();
    EXPECT_EQ(Probe(*bitmap, kSliderPalette, 2, thumbRow), 't');
    EXPECT_EQ(Probe(*bitmap, kSliderPalette, 2, thumbRow - 1), 'p');
    EXPECT_EQ(Probe(*bitmap, kSliderPalette, 2, thumbRow + 1), 's');
    EXPECT_EQ(Probe(*bitmap, kSliderPalette, 2, 0), 'p');
    EXPECT_EQ(Probe(*bitmap, kSliderPalette, 2, height - 1), 's');
    // A press on the track jumps there.
    s.drive.Press(2, top + after + 9);
    s.drive.Release(2, top + after + 9);
    EXPECT_NEAR(s.counted.param.GetValue(), 1.0f - 9.0f / (height - before - after), 1e-5);
}

TEST(SkinLinearParamSliderTest, FittingANaturalSizeKeepsTheTrackAndItsTravel)
{
    struct Case
    {
        const char* what;
        bool horizontal;
        C2DSize track;
        C2DSize thumb;
        int thumbCentre;
        int before;
        int after;
    };
    // Each case sets a thumb centre and margins; the other axis of SetThumbCenter is passed as -1.
    // After Fit, the track keeps its image size, the travel is its length minus both margins, and
    // the whole thumb stays inside the graphics at both ends of the travel.
    const Case cases[] = {
        {"vertical, thumb centre near its top", false, {10, 100}, {11, 11}, 2, 10, 0},
        {"vertical, thumb centre near its bottom", false, {10, 100}, {11, 11}, 8, 0, 10},
        {"vertical, unequal margins", false, {10, 100}, {11, 11}, -1, 3, 7},
        {"horizontal, thumb centre near its left", true, {100, 10}, {11, 11}, 2, 0, 10},
        {"horizontal, unequal margins", true, {100, 10}, {11, 11}, -1, 7, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slider s(c.horizontal, c.track, c.thumb, c.before, c.after, 1.0f);
        auto& graphics = s.slider.GetSliderGraphics();
        graphics.SetThumbCenter(c.horizontal ? C2DPoint(c.thumbCentre, -1) : C2DPoint(-1, c.thumbCentre));
        s.Fit();
        const C2DSize track = graphics.GetTrackDrawer().GetSize();
        EXPECT_EQ(track.width, c.track.width);
        EXPECT_EQ(track.height, c.track.height);
        const int length = c.horizontal ? c.track.width : c.track.height;
        EXPECT_EQ(graphics.GetTravelLength(), length - c.before - c.after);
        // Both ends of the travel keep the whole thumb inside the graphics.
        const C2DSize size = graphics.GetSize();
        for (float value : {0.0f, 1.0f})
        {
            s.counted.param.SetValue(value);
            const C2DPoint thumb = graphics.GetThumbOrigin();
            EXPECT_GE(c.horizontal ? thumb.x : thumb.y, 0) << value;
            EXPECT_LE(c.horizontal ? thumb.x + c.thumb.width : thumb.y + c.thumb.height,
                      c.horizontal ? size.width : size.height)
                << value;
        }
    }
}

TEST(SkinLinearParamSliderTest, HoverShowsTheHoverImagesAndNoPushedImageExists)
{
    Slider s(true, C2DSize(40, 6), C2DSize(5, 6), 0, 0, 0.0f);
    auto& graphics = s.slider.GetSliderGraphics();
    // Hover images are given only for the mouse-over state of the plain track and the thumb.
    // Before Enter, the plain 'p' image shows; under the pointer, 'h' and 'H' show.
    const auto hover = MakeImage(40, 6, kSliderPalette.at('h'));
    const auto hoverThumb = MakeImage(5, 6, kSliderPalette.at('H'));
    graphics.GetTrackDrawer().GetFirstCatalog().SetNormalImage(GUI::IWidgetBase::kMouseOver, *hover, nullptr);
    graphics.GetThumbDrawer().GetCatalog().SetNormalImage(GUI::IWidgetBase::kMouseOver, *hoverThumb, nullptr);
    s.Fit();
    EXPECT_EQ(Probe(*s.Draw(), kSliderPalette, 20, 3), 'p');
    s.drive.Enter(20, 3);
    EXPECT_EQ(Probe(*s.Draw(), kSliderPalette, 20, 3), 'h');
    EXPECT_EQ(Probe(*s.Draw(), kSliderPalette, 2, 3), 'H');
    // Pressed, the slider still shows its hover state.
    s.drive.Press(2, 3);
    EXPECT_EQ(Probe(*s.Draw(), kSliderPalette, 2, 3), 'H');
    s.drive.Release(2, 3);
}

TEST(SkinLinearParamSliderTest, ATrackWithoutTravelPutsEveryPressAtZero)
{
    // A 10-pixel track with 6-pixel margins on each side has 10 - 12 = -2 pixels of travel, so the
    // pixel range is 0. A press then sets the value from 0.8 to 0, and the drag does not move it.
    Slider s(true, C2DSize(10, 6), C2DSize(0, 0), 6, 6, 0.8f);
    s.Fit();
    EXPECT_LE(s.slider.GetSliderGraphics().GetTravelLength(), 0);
    EXPECT_EQ(s.slider.GetMouseControl().GetPixelRange(), 0.0f);
    s.drive.Press(3, 3);
    s.drive.Drag(50, 3);
    s.drive.Release(50, 3);
    EXPECT_EQ(s.counted.param.GetValue(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
