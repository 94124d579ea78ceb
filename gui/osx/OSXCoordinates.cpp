/*
 * Implements the conversions declared with CReference. Each function first checks converts;
 * without it, only the number types change. With a reference, y is mirrored around the last row
 * Top(reference), and a rectangle also shifts by its own height minus one, so the mirrored
 * rectangle covers the same rows.
 */
#include "gui/osx/OSXCoordinates.h"

#include "core/numbers/FloatToInt.h"
#include "gui/osx/CocoaMessages.h"

#include <algorithm>

namespace Orvik::GUI::OSX
{

namespace
{

double Top(CReference reference)
{
    // The last row of an H-high reference: H = 100 gives 99, and heights below 1 give 0.
    return std::max(reference.height - 1.0, 0.0);
}

} // namespace

Cocoa::NSPoint PointToCocoa(const Core::C2DPoint& point, CReference reference)
{
    if (!reference.converts)
    {
        return Cocoa::NSMakePoint(point.x, point.y);
    }
    return Cocoa::NSMakePoint(point.x, Core::FloatToInt(Top(reference) - point.y));
}

Cocoa::NSRect RectToCocoa(const Core::C2DRectangle& rectangle, CReference reference)
{
    if (!reference.converts)
    {
        return Cocoa::NSMakeRect(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    }
    // With H = 100, a rectangle at y 10 and height 20 covers toolkit rows 10 to 29; 99 - 10 = 89
    // is its top in Cocoa, and subtracting 19 gives a bottom of 70.
    double bottom = static_cast<double>(Core::FloatToInt(Top(reference) - rectangle.y)) -
                    std::max(static_cast<double>(rectangle.height) - 1.0, 0.0);
    return Cocoa::NSMakeRect(rectangle.x, bottom, rectangle.width, rectangle.height);
}

Core::C2DPoint PointFromCocoa(Cocoa::NSPoint point, CReference reference)
{
    if (!reference.converts)
    {
        return Core::C2DPoint(Core::FloatToInt(point.x), Core::FloatToInt(point.y));
    }
    return Core::C2DPoint(Core::FloatToInt(point.x), Core::FloatToInt(Top(reference) - point.y));
}

Core::C2DSize SizeFromCocoa(Cocoa::NSSize size)
{
    // Adding 0.5 before truncating rounds positive sizes: 19.6 becomes 20.
    return Core::C2DSize(Core::FloatToInt(size.width + 0.5), Core::FloatToInt(size.height + 0.5));
}

Core::C2DRectangle RectFromCocoa(Cocoa::NSRect rectangle, CReference reference)
{
    Core::C2DPoint position;
    if (!reference.converts)
    {
        position = PointFromCocoa(rectangle.origin, reference);
    }
    else
    {
        // The inverse of RectToCocoa: bottom 70 and height 20 give 99 - 70 - 19 = 10.
        double top = Top(reference) - rectangle.origin.y - std::max(rectangle.size.height - 1.0, 0.0);
        position = Core::C2DPoint(Core::FloatToInt(rectangle.origin.x), Core::FloatToInt(top));
    }
    return Core::C2DRectangle(position, SizeFromCocoa(rectangle.size));
}

CReference MainScreenReference()
{
    Cocoa::id screens = kScreens(reinterpret_cast<Cocoa::id>(Cocoa::NSScreenClass()));
    if (!screens || kCount(screens) == 0)
    {
        return CReference::None();
    }
    return CReference::Height(kFrame(kObjectAtIndex(screens, 0)).size.height);
}

} // namespace Orvik::GUI::OSX
