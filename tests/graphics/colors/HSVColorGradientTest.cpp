#include "graphics/colors/HSVColorGradient.h"

#include <gtest/gtest.h>

namespace Orvik::Graphics
{
namespace
{

struct CColorCase
{
    CRGBColor low;
    CRGBColor high;
    float position;
    CRGBColor expected;
};

TEST(HSVColorGradientTest, ColoursAlongTheGradient)
{
    const CRGBColor black(0, 0, 0);
    const CRGBColor white(255, 255, 255);
    const CRGBColor red(255, 0, 0);
    const CRGBColor blue(0, 0, 255);
    const CColorCase cases[] = {
        {black, white, 0.0f, {0, 0, 0}},
        {black, white, 0.5f, {127, 127, 127}},
        {black, white, 1.0f, {255, 255, 255}},
        // Grey 128 (hue 0, saturation 0) to blue: hue 2, saturation 0.5, value 191.5.
        {{128, 128, 128}, blue, 0.5f, {95, 191, 95}},
        // Red to blue runs the hue from 0 to 4 through pure green, not through grey.
        {red, blue, 0.5f, {0, 255, 0}},
        {red, blue, 0.25f, {255, 255, 0}},
        {red, blue, 1.0f, {0, 0, 255}},
        // Red to magenta passes through every sector: 3.75 lies between cyan and blue.
        {red, {255, 0, 255}, 0.75f, {0, 63, 255}},
    };
    for (const CColorCase& c : cases)
    {
        CHSVColorGradient gradient;
        gradient.SetLowColor(c.low);
        gradient.SetHighColor(c.high);
        CRGBColor out;
        gradient.GetColor(c.position, out);
        EXPECT_EQ(out.r, c.expected.r) << c.position;
        EXPECT_EQ(out.g, c.expected.g) << c.position;
        EXPECT_EQ(out.b, c.expected.b) << c.position;
    }
}

TEST(HSVColorGradientTest, HueConversionPicksTheSector)
{
    // With low = high the gradient gives back the stored colour, which shows the conversion both ways.
    const CRGBColor colours[] = {{255, 0, 0},   {0, 0, 255},     {255, 0, 255}, {255, 255, 0},
                                 {0, 200, 100}, {128, 128, 128}, {10, 20, 30},  {255, 128, 128}};
    for (const CRGBColor& colour : colours)
    {
        CHSVColorGradient gradient;
        gradient.SetLowColor(colour);
        gradient.SetHighColor(colour);
        CRGBColor out;
        gradient.GetColor(0.3f, out);
        EXPECT_NEAR(out.r, colour.r, 1) << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
        EXPECT_NEAR(out.g, colour.g, 1);
        EXPECT_NEAR(out.b, colour.b, 1);
    }
}

TEST(HSVColorGradientTest, FloatColoursAreScaledToOne)
{
    CHSVColorGradient gradient;
    float out[3] = {-1, -1, -1};
    gradient.GetColorF(1.0f, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], 1.0f);

    gradient.SetLowColor(CRGBColor(255, 0, 0));
    gradient.SetHighColor(CRGBColor(0, 0, 255));
    gradient.GetColorF(0.5f, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
}

TEST(HSVColorGradientTest, HueSectorsBeyondFiveLeaveTheOutputAlone)
{
    CHSVColorGradient gradient;
    gradient.SetLowColor(CRGBColor(255, 0, 0));
    gradient.SetHighColor(CRGBColor(255, 0, 255));
    CRGBColor out(1, 2, 3);
    // The hue reaches 10 at position 2: sector 10 is not drawn.
    gradient.GetColor(2.0f, out);
    EXPECT_EQ(out.r, 1);
    EXPECT_EQ(out.g, 2);
    EXPECT_EQ(out.b, 3);
    float floats[3] = {7, 8, 9};
    gradient.GetColorF(-1.0f, floats);
    EXPECT_EQ(floats[0], 7.0f);
}

} // namespace
} // namespace Orvik::Graphics
