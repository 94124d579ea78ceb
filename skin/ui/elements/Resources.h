#pragma once

#include "core/attributes/NamedAttributes.h"
#include "graphics/fonts/FontDescription.h"

namespace Orvik::SkinEngine
{

// Applies the font attributes of an element ("font_face", "font_size", "font_height", "font_width",
// "font_weight", "text_decoration", "font_style", "font_quality", "font_escapement") to the description;
// keywords are exact texts and unreadable numbers leave their dimension as it was.
void ReadFontAttributes(Graphics::IFontDescription& font,
                        const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
