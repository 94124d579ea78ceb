#pragma once

#include "core/geometry/2DPoint.h"
#include "core/geometry/2DSize.h"

// Short makers of points and sizes, for tests that write many of them in a row.

namespace Orvik::GUI::Testing
{

inline Core::C2DPoint P(int x, int y)
{
    return Core::C2DPoint(x, y);
}

inline Core::C2DSize S(int width, int height)
{
    return Core::C2DSize(width, height);
}

} // namespace Orvik::GUI::Testing
