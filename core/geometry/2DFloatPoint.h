#pragma once

namespace Orvik::Core
{

// A position in floating-point coordinates, used by the software drawing surfaces and the curve graphics.
class C2DFloatPoint
{
public:
    void Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace Orvik::Core
