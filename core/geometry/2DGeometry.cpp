/*
 * Implements the point-in-rectangle test and the rectangle operations Normalize, Intersect and
 * Exclude on integer pixel rectangles. Right and bottom edges are formed as 64-bit sums by two
 * local helpers, so x + width beyond the 32-bit range does not wrap and comparisons stay correct.
 */
#include "core/geometry/2DPoint.h"
#include "core/geometry/2DRectangle.h"

#include <algorithm>

namespace Orvik::Core
{

namespace
{

// Exclusive right edge: x 10 with width 5 gives 15, the first column outside the rectangle.
int64_t RightOf(const C2DRectangle& r)
{
    return int64_t{r.x} + r.width;
}
int64_t BottomOf(const C2DRectangle& r)
{
    return int64_t{r.y} + r.height;
}

} // namespace

bool C2DPoint::IsInside(const C2DRectangle& rectangle) const
{
    return rectangle.x <= x && x < RightOf(rectangle) && rectangle.y <= y && y < BottomOf(rectangle);
}

void C2DRectangle::Normalize()
{
    if (width < 0)
    {
        x += width;
        width = -width;
    }
    if (height < 0)
    {
        y += height;
        height = -height;
    }
}

C2DRectangle C2DRectangle::Intersect(const C2DRectangle& other) const
{
    C2DRectangle result;
    result.x = std::max(x, other.x);
    result.y = std::max(y, other.y);
    // Overlap of (0,0,10,10) and (5,5,10,10): origin (5,5), width min(10,15) - 5 = 5; for
    // (0,0,4,4) and (10,0,4,4) min(4,14) - 10 = -6 is clamped to 0.
    result.width =
        static_cast<int32_t>(std::max<int64_t>(0, std::min(RightOf(*this), RightOf(other)) - result.x));
    result.height =
        static_cast<int32_t>(std::max<int64_t>(0, std::min(BottomOf(*this), BottomOf(other)) - result.y));
    return result;
}

void C2DRectangle::Exclude(const C2DRectangle& other)
{
    const int64_t right = RightOf(*this);
    const int64_t bottom = BottomOf(*this);
    const int64_t otherRight = RightOf(other);
    const int64_t otherBottom = BottomOf(other);

    // The other rectangle spans the full width, so only a top or bottom band can be cut.
    if (other.x <= x && otherRight >= right)
    {
        if (other.y > y)
        {
            // A bottom band needs the other's top inside this rectangle and its bottom at or past
            // ours: y 0, height 10 against other top 6, bottom 12 gives height 6.
            if (otherBottom >= bottom && other.y < bottom)
                height = other.y - y;
        }
        else
        {
            // d is how far the other reaches below our top: y 0, height 10 against other top -2,
            // bottom 4 gives d 4, so y 4, height 6.
            const int64_t d = otherBottom - y;
            if (d > 0)
            {
                // When the other rectangle reaches past the bottom it covers this one entirely: the band that
                // is left is empty, never of negative height.
                y = static_cast<int32_t>(y + d);
                height = static_cast<int32_t>(std::max<int64_t>(0, bottom - otherBottom));
            }
        }
    }
    else if (other.y <= y && otherBottom >= bottom)
    {
        if (other.x > x)
        {
            if (otherRight >= right && other.x < right)
                width = other.x - x;
        }
        else
        {
            const int64_t d = otherRight - x;
            if (d > 0)
            {
                x = static_cast<int32_t>(x + d);
                width = static_cast<int32_t>(right - otherRight);
            }
        }
    }
}

} // namespace Orvik::Core
