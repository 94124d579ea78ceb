#pragma once

#include <cstdint>

namespace Orvik::Core
{

class C2DRectangle;

// A pixel position. Any integer values are allowed.
class C2DPoint
{
public:
    C2DPoint() = default;
    C2DPoint(int32_t x, int32_t y) : x(x), y(y) {}

    void Set(int32_t newX, int32_t newY)
    {
        x = newX;
        y = newY;
    }
    void Assign(const C2DPoint& point) { Set(point.x, point.y); }
    void Offset(const C2DPoint& point)
    {
        x += point.x;
        y += point.y;
    }
    void Negate()
    {
        x = -x;
        y = -y;
    }
    bool Differs(const C2DPoint& point) const { return x != point.x || y != point.y; }

    // True when the point lies in the rectangle: left and top edges inside, right and bottom edges outside,
    // so a rectangle of width or height 0 or less contains no point.
    bool IsInside(const C2DRectangle& rectangle) const;

    int32_t x = 0;
    int32_t y = 0;
};

} // namespace Orvik::Core
