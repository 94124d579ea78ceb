#pragma once

#include "platform/appkit/runtime/Runtime.h"

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::GUI
{

// A new NSFont (the caller releases it) for the font's native font; null for a null font or one without a
// native font. The font keeps its own native font.
Cocoa::id CreateNSFont(const Graphics::IFont* font);
// Gives the native control (a control or a cell) the font's NSFont; nothing without control or font.
void SetControlFont(Cocoa::id control, const Graphics::IFont* font);

} // namespace Orvik::GUI
