#pragma once

#include "graphics/surfaces/RGBColor.h"

namespace Orvik::Graphics
{

// Maps a position to a colour between two end colours by interpolating hue, saturation and value, so that a
// gradient from blue to red passes through the hues between them rather than through grey. The hue is a
// sector number in [0, 6) interpolated linearly, never around the wheel; value is 0 to 255. Positions are
// not clamped: outside [0, 1] the colours extrapolate. Black to white at construction.
class CHSVColorGradient
{
public:
    CHSVColorGradient() = default;

    void SetLowColor(const CRGBColor& color);
    void SetHighColor(const CRGBColor& color);
    // The colour as bytes, each channel truncated. For a hue sector above 5 (far outside [0, 1]) the output
    // is left as the caller set it.
    void GetColor(float position, CRGBColor& out) const;
    // The colour as floats r, g, b in [0, 1] for positions in [0, 1]; the same rule for sectors above 5.
    void GetColorF(float position, float out[3]) const;

private:
    struct CHSV
    {
        float hue = 0;
        float saturation = 0;
        float value = 0;
    };

    static CHSV ToHSV(const CRGBColor& color);
    CHSV Interpolate(float position) const;
    // Writes r, g, b for the colour when its sector is 0 to 5 (or it is a grey); false otherwise.
    static bool ToRGB(const CHSV& hsv, float rgb[3]);

    CHSV m_low{0, 0, 0};
    CHSV m_high{0, 0, 255.0f};
};

} // namespace Orvik::Graphics
