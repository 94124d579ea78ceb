#pragma once

#include "graphics/surfaces/RGBColor.h"

#include <cstdint>

namespace Orvik::SkinEngine
{

// A colour of the handler's text colour stack (R in bits 0-7, G in 8-15, B in 16-23) as an RGB colour.
inline Graphics::CRGBColor UnpackColor(uint32_t packed)
{
    return Graphics::CRGBColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

} // namespace Orvik::SkinEngine
