/*
 * Checks that the pushable-image graphics pick their image, size, transparency and hit area from a
 * shared state value. ImageButton gives each of the five states a solid image 20 + state pixels
 * wide and 20 high, coloured with the palette letter of its state digit. A one-pixel probe of a
 * render therefore names the state being drawn. The tests change the state value and check the
 * shown letter, the redraws logged by CEventLog, the reported size and the hit tests.
 */
#include "widgets/drawers/PushableImageWidgetGraphics.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
using Graphics::CRGBColor;
using Graphics::ISharedImage;
using Graphics::Testing::CEventLog;
using Graphics::Testing::MakeImage;
using PushableWidget::EStateValue;
using Testing::Palette;
using Testing::Probe;
using Testing::Render;

// One colour per state: disabled, normal, focus, mouse over, pushed; '.' is the background.
const Palette kStatePalette = {{'0', CRGBColor(90, 90, 90)},  {'1', CRGBColor(200, 0, 0)},
                               {'2', CRGBColor(0, 200, 0)},   {'3', CRGBColor(0, 0, 200)},
                               {'4', CRGBColor(250, 250, 0)}, {'.', CRGBColor(30, 30, 30)}};

using CStateValue = Core::TValue<EStateValue, Core::CEventProvider>;

struct ImageButton
{
    ImageButton()
    {
        for (int state = 0; state < 5; ++state)
        {
            // The images differ in size, so the graphics take the largest.
            images.push_back(MakeImage(20 + state, 20, kStatePalette.at(static_cast<char>('0' + state))));
            // Only the mouse-over image goes in through SetAlphaImage, and the transparency test
            // depends on that.
            if (state == PushableWidget::kMouseOver)
                graphics.SetAlphaImage(state, *images.back(), nullptr, 255);
            else
                graphics.SetNormalImage(state, *images.back(), nullptr);
        }
        // Called once every slot is filled, so the size covers the widest image, 24x20.
        graphics.UpdateSize();
    }

    // Pixel (5,5) lies inside every state's image, so the letter tells which image was drawn; '.'
    // means none.
    char Shown()
    {
        return Probe(*Render(graphics, C2DSize(30, 30), kStatePalette.at('.')), kStatePalette, 5, 5);
    }

    // Members are built in declaration order, so state must come before graphics, which is
    // constructed from it.
    CStateValue state{PushableWidget::kNormal};
    std::vector<std::unique_ptr<ISharedImage>> images;
    CPushableImageWidgetGraphics graphics{state};
};

TEST(PushableImageWidgetGraphicsTest, ShowsTheImageOfTheCurrentStateAndRedrawsOnChange)
{
    ImageButton button;
    EXPECT_EQ(button.graphics.GetSize().width, 24);
    EXPECT_EQ(button.graphics.GetSize().height, 20);
    EXPECT_EQ(button.Shown(), '1');

    // The log is attached after construction, so the set-up in ImageButton is not recorded.
    CEventLog log(button.graphics);
    // The list starts with kPushed and no value repeats its predecessor, so each of the five steps
    // changes the state and logs one redraw.
    const EStateValue states[] = {PushableWidget::kPushed, PushableWidget::kMouseOver, PushableWidget::kFocus,
                                  PushableWidget::kDisabled, PushableWidget::kNormal};
    for (EStateValue state : states)
    {
        button.state.SetValue(state);
        // The expected letter is the state's value as a digit, matching the palette letter of that
        // state's image.
        EXPECT_EQ(button.Shown(), static_cast<char>('0' + state)) << "state " << state;
    }
    // Each redraw covers the full 24x20 graphics, not just the current image.
    EXPECT_EQ(log.entries, (std::vector<std::string>(5, "redraw 24x20")));
    button.state.SetValue(PushableWidget::kNormal);
    // kNormal is already the state here, so setting it again logs nothing.
    EXPECT_EQ(log.entries.size(), 5u);

    // The image is drawn as it is: the pushed one is 24 pixels wide, the normal one 21.
    button.state.SetValue(PushableWidget::kPushed);
    const std::unique_ptr<Graphics::CDIBBitmap> pushed =
        Render(button.graphics, C2DSize(30, 30), kStatePalette.at('.'));
    // The 24x20 pushed image covers x 0..23 and y 0..19, so (24,19) and (23,20) fall just outside
    // it.
    EXPECT_EQ(Probe(*pushed, kStatePalette, 23, 19), '4');
    EXPECT_EQ(Probe(*pushed, kStatePalette, 24, 19), '.');
    EXPECT_EQ(Probe(*pushed, kStatePalette, 23, 20), '.');
}

TEST(PushableImageWidgetGraphicsTest, HitTestAndTransparencyAreThoseOfTheStateImage)
{
    ImageButton button;
    EXPECT_FALSE(button.graphics.HasTransparency());
    // The normal image is 21 wide: x 20 is its last column and x 21 misses.
    EXPECT_TRUE(button.graphics.HitTest(C2DPoint(20, 10)));
    EXPECT_FALSE(button.graphics.HitTest(C2DPoint(21, 10)));
    button.state.SetValue(PushableWidget::kMouseOver);
    EXPECT_TRUE(button.graphics.HasTransparency());
    // The 23-wide mouse-over image takes x 22, which missed in the normal state.
    EXPECT_TRUE(button.graphics.HitTest(C2DPoint(22, 10)));
}

TEST(PushableImageWidgetGraphicsTest, StartsOnTheCurrentStateAndIgnoresSlotsBeyondTheFive)
{
    CStateValue state(PushableWidget::kFocus);
    const std::unique_ptr<ISharedImage> image = MakeImage(8, 8, kStatePalette.at('2'));
    const std::unique_ptr<ISharedImage> other = MakeImage(50, 50, kStatePalette.at('3'));
    // The state is already kFocus, so the first render shows the focus image without any SetValue.
    CPushableImageWidgetGraphics graphics(state);
    graphics.SetNormalImage(PushableWidget::kFocus, *image, nullptr);
    // Slots 5 and -1 are out of range; the size stays 8 wide, not 50, so these calls change
    // nothing.
    graphics.SetNormalImage(5, *other, nullptr);
    graphics.SetNormalImage(-1, *other, nullptr);
    graphics.UpdateSize();
    EXPECT_EQ(graphics.GetSize().width, 8);
    // Pixel (7,7) is the last pixel of the 8x8 focus image.
    EXPECT_EQ(Probe(*Render(graphics, C2DSize(10, 10), kStatePalette.at('.')), kStatePalette, 7, 7), '2');
    // A state without an image draws nothing and hits nothing.
    state.SetValue(PushableWidget::kPushed);
    EXPECT_EQ(Probe(*Render(graphics, C2DSize(10, 10), kStatePalette.at('.')), kStatePalette, 0, 0), '.');
    EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0)));
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
