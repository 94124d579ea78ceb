#pragma once

#include "core/geometry/2DPoint.h"
#include "core/geometry/2DSize.h"

#include <cstdint>

namespace Orvik::Core
{

// An integer pixel rectangle: position then size. It covers the columns x .. x + width - 1 and the rows
// y .. y + height - 1 (right and bottom edges exclusive) and is empty when width or height is not positive.
// Edges are computed in 64 bits, so rectangles near the integer limits compare correctly.
class C2DRectangle
{
public:
    C2DRectangle() = default;
    C2DRectangle(const C2DPoint& position, const C2DSize& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }

    void Set(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
    {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    // Both corners lie inside the result.
    void SetFromCorners(const C2DPoint& first, const C2DPoint& last)
    {
        x = first.x;
        y = first.y;
        width = last.x - first.x + 1;
        height = last.y - first.y + 1;
    }

    void Offset(const C2DPoint& point)
    {
        x += point.x;
        y += point.y;
    }

    // Turns negative sizes into positive ones covering the same span.
    void Normalize();

    // The overlap of both rectangles. Rectangles that do not overlap give a width or height of 0, positioned
    // at the larger of the two origins.
    C2DRectangle Intersect(const C2DRectangle& other) const;

    // Cuts away the part covered by the other rectangle when that part is a full-width band at the top or
    // bottom, or a full-height band at the left or right side; otherwise the rectangle is left as it is.
    // A rectangle covered entirely becomes empty (height 0).
    void Exclude(const C2DRectangle& other);

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace Orvik::Core
