#pragma once

#include <cstdint>

namespace Orvik::Core
{

// A pixel size. Negative values are allowed; only rectangles interpret them.
class C2DSize
{
public:
    C2DSize() = default;
    C2DSize(int32_t width, int32_t height) : width(width), height(height) {}

    bool Equals(const C2DSize& size) const { return width == size.width && height == size.height; }
    bool Differs(const C2DSize& size) const { return !Equals(size); }

    int32_t width = 0;
    int32_t height = 0;
};

} // namespace Orvik::Core
