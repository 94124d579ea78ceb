#pragma once

#include "core/geometry/2DRectangle.h"
#include "platform/appkit/views/Geometry.h"

// The conversions between the toolkit's coordinates (integer pixels, origin top-left, y downwards) and
// Cocoa's (doubles, origin bottom-left, y upwards) against a reference height H: a row y becomes
// max(H - 1, 0) - y, truncated toward zero (saturating). Sizes read from Cocoa are rounded. Without a
// reference (a null reference or a flipped view) only the number types change.

namespace Orvik::GUI::OSX
{

// The reference of a conversion: its height, or none.
struct CReference
{
    static CReference None() { return CReference{false, 0}; }
    static CReference Height(double height) { return CReference{true, height}; }

    bool converts;
    double height;
};

Cocoa::NSPoint PointToCocoa(const Core::C2DPoint& point, CReference reference);
Cocoa::NSRect RectToCocoa(const Core::C2DRectangle& rectangle, CReference reference);
Core::C2DPoint PointFromCocoa(Cocoa::NSPoint point, CReference reference);
Core::C2DRectangle RectFromCocoa(Cocoa::NSRect rectangle, CReference reference);
// The reference of screen conversions: the main screen (the first of the screens).
CReference MainScreenReference();
// A Cocoa size rounded to whole pixels.
Core::C2DSize SizeFromCocoa(Cocoa::NSSize size);

} // namespace Orvik::GUI::OSX
