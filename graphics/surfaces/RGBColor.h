#pragma once

#include <cstdint>

namespace Orvik::Graphics
{

// A colour as three 8-bit channels. Colours given to CoreGraphics are (r, g, b) x 1/255 with alpha 1.
class CRGBColor
{
public:
    CRGBColor() = default;
    CRGBColor(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}

    bool Equals(const CRGBColor& other) const { return r == other.r && g == other.g && b == other.b; }
    // The one grey level of the colour: (r + 2 g + b) / 4, truncated.
    uint8_t ToGrey() const { return static_cast<uint8_t>((r + 2 * g + b) >> 2); }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

} // namespace Orvik::Graphics
