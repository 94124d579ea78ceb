/*
 * Checks the image meters, which only display a parameter. The strip meter picks a frame from the
 * value and a strip from the enabled state. Neither meter takes mouse, wheel or key input or opens
 * a gesture. The linear meter splits its track at the value into selected and plain images.
 * Rendered pixels are read back through palettes whose letters name each colour.
 */
#include "widgets/controls/GUIImageParamMeter.h"

#include "tests/graphics/elements/ElementEventLog.h"
#include "tests/widgets/PixelProbes.h"
#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Graphics::Testing::MakeImage;

// Red picks the strip (20 for slot 0, 120 for slot 1) and green picks the frame (10 up to 190), so
// all twenty frames differ and each maps to one palette letter.
CRGBColor MeterFrameColour(int slot, int frame)
{
    return CRGBColor(static_cast<uint8_t>(100 * slot + 20), static_cast<uint8_t>(20 * frame + 10), 50);
}

TEST(GUIImageParamMeterTest, ShowsFrameKAtPositionKOverNineOfTen)
{
    CountedParam counted(0.0f);
    CGUIImageParamMeter meter(counted.param);
    CGUIImageParamMeterGraphics& graphics = meter.GetMeterGraphics();
    graphics.SetImagesCount(10);
    EXPECT_EQ(meter.GetViewer().GetVisiblePositions(), 10.0f);
    std::vector<std::unique_ptr<Graphics::ISharedImage>> strips;
    Palette palette{{'.', CRGBColor(0, 0, 0)}};
    for (int slot = 0; slot < 2; ++slot)
    {
        std::vector<CRGBColor> colours;
        for (int f = 0; f < 10; ++f)
        {
            colours.push_back(MeterFrameColour(slot, f));
            // Slot 0 frames are the capitals 'A'..'J' and slot 1 frames the small 'a'..'j'; the
            // checks below show slot 1 drawn while enabled and slot 0 while disabled.
            palette[static_cast<char>((slot == 0 ? 'A' : 'a') + f)] = colours.back();
        }
        strips.push_back(MakeStrip(6, 4, colours));
        graphics.SetNormalImage(slot, *strips.back(), nullptr);
    }
    graphics.UpdateSize();
    // UpdateSize takes the size of one 6 x 4 frame, not that of the whole strip.
    EXPECT_EQ(meter.GetSize().height, 4);
    const auto shown = [&]
    { return Probe(*Render(graphics, C2DSize(6, 4), palette.at('.')), palette, 3, 2); };
    for (int k = 0; k < 10; ++k)
    {
        // k/9 spreads the ten frames over 0..1: 0 shows 'a', 1/9 shows 'b', and 1 shows the last
        // frame 'j'.
        counted.param.SetValue(static_cast<float>(k) / 9.0f);
        EXPECT_EQ(shown(), static_cast<char>('a' + k)) << "k " << k;
    }
    // Disabled: the inactive strip; hover and focus redraw nothing.
    Graphics::Testing::CEventLog log(graphics);
    Driver(meter).Enter();
    EXPECT_TRUE(log.entries.empty());
    meter.Enable(false);
    // The value is still 1, so disabling shows the last frame of slot 0.
    EXPECT_EQ(shown(), 'J');
    meter.Enable(true);
    EXPECT_EQ(shown(), 'j');
    // Only the two enable changes asked for a redraw.
    EXPECT_EQ(log.entries.size(), 2u);

    // No images at all: nothing drawn.
    graphics.SetImagesCount(0);
    EXPECT_EQ(shown(), '.');
}

TEST(GUIImageParamMeterTest, MetersTakeNoInputAndStartNoGestures)
{
    CountedParam counted(0.3f);
    CGUIImageParamMeter meter(counted.param);
    CGUIImageParamLinearMeter linear(counted.param);
    for (GUI::ILightWidget* widget : std::initializer_list<GUI::ILightWidget*>{&meter, &linear})
    {
        EXPECT_FALSE(widget->IsMouseSensitive());
        Driver drive(*widget);
        drive.Press(1, 1);
        drive.Drag(1, -50);
        drive.Release(1, -50);
        drive.Mouse().OnRightButtonDown(CMouse(1, 1));
        drive.Mouse().OnRightButtonUp(CMouse(1, 1));
        drive.Wheel(3);
        // KeyDown returning false means the key is refused and passed on.
        EXPECT_FALSE(drive.KeyDown(CKey(GUI::kUp)));
        EXPECT_FALSE(drive.KeyDown(Char('d')));
    }
    EXPECT_EQ(counted.param.GetValue(), 0.3f);
    EXPECT_TRUE(counted.Log().empty());
}

TEST(GUIImageParamMeterTest, LinearMeterSwitchesToItsDisabledImagesAndDrawsTheFillWithoutSelectedImages)
{
    // Small letters are the enabled images and capitals their disabled versions; 'p' marks the
    // plain part of the track and 's' the selected part.
    const Palette palette = {{'.', CRGBColor(0, 0, 0)},
                             {'p', CRGBColor(230, 120, 120)},
                             {'s', CRGBColor(120, 230, 120)},
                             {'P', CRGBColor(90, 40, 40)},
                             {'S', CRGBColor(40, 90, 40)}};
    CountedParam counted(0.5f);
    CGUIImageParamLinearMeter meter(counted.param);
    auto& graphics = meter.GetMeterGraphics();
    graphics.GetTrackDrawer().SetHorizontal(true);
    const auto plain = MakeImage(20, 4, palette.at('p'));
    const auto selected = MakeImage(20, 4, palette.at('s'));
    const auto plainOff = MakeImage(20, 4, palette.at('P'));
    const auto selectedOff = MakeImage(20, 4, palette.at('S'));
    // Index 1 of each catalog holds the enabled image and index 0 the disabled one, as the enable
    // checks below show; the first catalog draws the unfilled part and the second the filled part.
    graphics.GetTrackDrawer().GetFirstCatalog().SetNormalImage(1, *plain, nullptr);
    graphics.GetTrackDrawer().GetSecondCatalog().SetNormalImage(1, *selected, nullptr);
    graphics.GetTrackDrawer().GetFirstCatalog().SetNormalImage(0, *plainOff, nullptr);
    graphics.GetTrackDrawer().GetSecondCatalog().SetNormalImage(0, *selectedOff, nullptr);
    graphics.GetTrackDrawer().UpdateSize();
    graphics.GetThumbDrawer().UpdateSize();
    graphics.SetSize(graphics.ComputeSize());
    const auto row = [&]
    { return Runs(*Render(graphics, C2DSize(20, 4), palette.at('.')), palette, 0, 2, 1, 0, 20); };
    // At 0.5 the 20-pixel track splits into 10 filled pixels from the left and 10 plain ones.
    EXPECT_EQ(row(), "s10 p10");
    Driver(meter).Enter();
    meter.SetFocus(true);
    EXPECT_EQ(row(), "s10 p10");
    meter.Enable(false);
    EXPECT_EQ(row(), "S10 P10");
    meter.Enable(true);
    counted.param.SetValue(0.25f);
    // 0.25 of 20 pixels is 5 filled, leaving 15 plain.
    EXPECT_EQ(row(), "s5 p15");

    // Without the selected images the filled part draws nothing.
    CGUIImageParamLinearMeter bare(counted.param);
    // It shares the parameter, still at 0.25, so its 5 filled pixels show as background.
    auto& bareGraphics = bare.GetMeterGraphics();
    bareGraphics.GetTrackDrawer().SetHorizontal(true);
    bareGraphics.GetTrackDrawer().GetFirstCatalog().SetNormalImage(1, *plain, nullptr);
    bareGraphics.GetTrackDrawer().UpdateSize();
    bareGraphics.SetSize(bareGraphics.ComputeSize());
    EXPECT_EQ(Runs(*Render(bareGraphics, C2DSize(20, 4), palette.at('.')), palette, 0, 2, 1, 0, 20),
              ".5 p15");
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
