#pragma once

#include "platform/appkit/foundation/NSObject.h"
#include "platform/graphics/CoreGraphics.h"

#include <algorithm>

// Provides: NSPoint, NSSize and NSRect (the graphics stand-in's CGPoint, CGSize and CGRect: one definition
// for both stand-ins), NSMakePoint, NSMakeSize, NSMakeRect, NSZeroRect, NSIsEmptyRect, NSPointInRect,
// NSIntersectionRect, NSUnionRect, NSEqualRects, NSMaxX, NSMaxY.

namespace Cocoa
{

using NSPoint = CGPoint;
using NSSize = CGSize;
using NSRect = CGRect;

inline NSPoint NSMakePoint(CGFloat x, CGFloat y)
{
    return NSPoint{x, y};
}
inline NSSize NSMakeSize(CGFloat width, CGFloat height)
{
    return NSSize{width, height};
}
inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return NSRect{{x, y}, {width, height}};
}
inline constexpr NSRect NSZeroRect{{0, 0}, {0, 0}};

inline CGFloat NSMaxX(NSRect r)
{
    return r.origin.x + r.size.width;
}
inline CGFloat NSMaxY(NSRect r)
{
    return r.origin.y + r.size.height;
}
inline bool NSIsEmptyRect(NSRect r)
{
    return !(r.size.width > 0 && r.size.height > 0);
}
// Half-open: the left and bottom edges are inside, the right and top edges are not.
inline bool NSPointInRect(NSPoint p, NSRect r)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < NSMaxX(r) && p.y < NSMaxY(r);
}
inline bool NSEqualRects(NSRect a, NSRect b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}
// The common part, or the zero rectangle when there is none.
inline NSRect NSIntersectionRect(NSRect a, NSRect b)
{
    CGFloat x0 = std::max(a.origin.x, b.origin.x);
    CGFloat y0 = std::max(a.origin.y, b.origin.y);
    CGFloat x1 = std::min(NSMaxX(a), NSMaxX(b));
    CGFloat y1 = std::min(NSMaxY(a), NSMaxY(b));
    if (x1 <= x0 || y1 <= y0)
    {
        return NSZeroRect;
    }
    return NSMakeRect(x0, y0, x1 - x0, y1 - y0);
}
// The smallest rectangle holding both; an empty rectangle counts as none.
inline NSRect NSUnionRect(NSRect a, NSRect b)
{
    if (NSIsEmptyRect(a))
    {
        return b;
    }
    if (NSIsEmptyRect(b))
    {
        return a;
    }
    CGFloat x0 = std::min(a.origin.x, b.origin.x);
    CGFloat y0 = std::min(a.origin.y, b.origin.y);
    return NSMakeRect(x0, y0, std::max(NSMaxX(a), NSMaxX(b)) - x0, std::max(NSMaxY(a), NSMaxY(b)) - y0);
}

} // namespace Cocoa
