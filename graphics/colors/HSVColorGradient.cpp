/*
 * Converts each end colour to hue, saturation and value once, when it is set. Each query
 * interpolates those three linearly and converts the result back to RGB. Hue is a sector number,
 * saturation runs from 0 to 1, and value stays in the input's units. GetColor yields bytes;
 * GetColorF first scales value into [0, 1].
 */
#include "graphics/colors/HSVColorGradient.h"

#include "core/numbers/FloatToInt.h"

#include <algorithm>

namespace Orvik::Graphics
{

CHSVColorGradient::CHSV CHSVColorGradient::ToHSV(const CRGBColor& color)
{
    const int r = color.r;
    const int g = color.g;
    const int b = color.b;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    CHSV hsv;
    // Black has no hue or saturation, so all three stay 0.
    if (max == 0)
        return hsv;
    const int delta = max - min;
    hsv.value = static_cast<float>(max);
    hsv.saturation = static_cast<float>(delta) / static_cast<float>(max);
    if (delta == 0)
        return hsv;
    const float d = static_cast<float>(delta);
    // Ties go to red first. Example: (255, 128, 0) gives delta 255, saturation 1 and hue 128 / 255
    // ≈ 0.50.
    if (max == r)
        hsv.hue = static_cast<float>(g - b) / d;
    else if (max == g)
        hsv.hue = static_cast<float>(b - r) / d + 2;
    else
        hsv.hue = static_cast<float>(r - g) / d + 4;
    // Example: (255, 0, 128) gives -0.50, which becomes 5.50.
    if (hsv.hue < 0)
        hsv.hue += 6;
    return hsv;
}

void CHSVColorGradient::SetLowColor(const CRGBColor& color)
{
    m_low = ToHSV(color);
}

void CHSVColorGradient::SetHighColor(const CRGBColor& color)
{
    m_high = ToHSV(color);
}

CHSVColorGradient::CHSV CHSVColorGradient::Interpolate(float position) const
{
    CHSV hsv;
    hsv.saturation = m_low.saturation + (m_high.saturation - m_low.saturation) * position;
    hsv.value = m_low.value + (m_high.value - m_low.value) * position;
    // Example: red (hue 0) to blue (hue 4) at 0.5 gives hue 2, so the colour passes through green.
    hsv.hue = m_low.hue + (m_high.hue - m_low.hue) * position;
    return hsv;
}

bool CHSVColorGradient::ToRGB(const CHSV& hsv, float rgb[3])
{
    const float v = hsv.value;
    const float h = hsv.hue;
    // A grey returns before the sector switch, so its hue never matters.
    if (hsv.saturation == 0)
    {
        rgb[0] = rgb[1] = rgb[2] = v;
        return true;
    }
    // m is the smallest channel and v the largest; the middle channel moves between them with the
    // hue's place in its sector.
    const float m = (1 - hsv.saturation) * v;
    const float d = v - m;
    // The sector is taken modulo 256, as a byte: negative hues wrap to sectors far above 5.
    switch (static_cast<uint8_t>(Core::FloatToInt(h)))
    {
    case 0:
        rgb[0] = v, rgb[1] = m + d * h, rgb[2] = m;
        return true;
    case 1:
        rgb[0] = m + d * (2 - h), rgb[1] = v, rgb[2] = m;
        return true;
    case 2:
        rgb[0] = m, rgb[1] = v, rgb[2] = m + d * (h - 2);
        return true;
    case 3:
        rgb[0] = m, rgb[1] = m + d * (4 - h), rgb[2] = v;
        return true;
    case 4:
        rgb[0] = m + d * (h - 4), rgb[1] = m, rgb[2] = v;
        return true;
    case 5:
        rgb[0] = v, rgb[1] = m, rgb[2] = m + d * (6 - h);
        return true;
    default:
        return false;
    }
}

void CHSVColorGradient::GetColor(float position, CRGBColor& out) const
{
    float rgb[3];
    // On false, out keeps what the caller had put there.
    if (!ToRGB(Interpolate(position), rgb))
        return;
    out.r = static_cast<uint8_t>(Core::FloatToInt(rgb[0]));
    out.g = static_cast<uint8_t>(Core::FloatToInt(rgb[1]));
    out.b = static_cast<uint8_t>(Core::FloatToInt(rgb[2]));
}

void CHSVColorGradient::GetColorF(float position, float out[3]) const
{
    CHSV hsv = Interpolate(position);
    // Scales 0 to 255 down to 0 to 1; m and d scale with v, so each channel ends up as the byte
    // result divided by 255.
    hsv.value *= 0.003921569f;
    float rgb[3];
    if (!ToRGB(hsv, rgb))
        return;
    std::copy(rgb, rgb + 3, out);
}

} // namespace Orvik::Graphics
