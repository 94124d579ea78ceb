#pragma once

#include "platform/appkit/views/Geometry.h"

#include <string>

struct CTFont;

// Provides: the few drawing steps the standard controls' plain look is made of, on the current graphics port.

namespace Cocoa::Private
{

struct Rgb
{
    CGFloat r, g, b;
};

inline constexpr Rgb kFaceColour{0.86, 0.86, 0.86};
inline constexpr Rgb kPressedColour{0.70, 0.74, 0.82};
inline constexpr Rgb kEdgeColour{0.35, 0.35, 0.35};
inline constexpr Rgb kTextColour{0, 0, 0};
inline constexpr Rgb kDisabledTextColour{0.55, 0.55, 0.55};
inline constexpr Rgb kFieldColour{1, 1, 1};
inline constexpr Rgb kSelectionColour{0.70, 0.80, 1.0};

// The port of the current NSGraphicsContext, or null outside drawing.
CGContextRef CurrentPort();
void FillBox(CGContextRef port, NSRect rect, Rgb colour);
// A one-unit frame just inside the rectangle.
void FrameBox(CGContextRef port, NSRect rect, Rgb colour);
// The system font of the controls (13 units) unless another is given; not retained for the caller.
const CTFont* ControlFont(const CTFont* font);
CGFloat TextWidth(const std::string& text, const CTFont* font);
// One line of text, vertically centred in the box, starting at its left edge plus `inset` (centred
// horizontally when inset is negative). The view's flipping decides which way is up.
void DrawTextInBox(CGContextRef port, const std::string& text, NSRect box, CGFloat inset, bool flipped,
                   Rgb colour, const CTFont* font);

} // namespace Cocoa::Private
