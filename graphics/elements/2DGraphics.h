#pragma once

namespace Orvik::Graphics
{

// A 2D graphics element. Holders that own one destroy it through this interface.
class I2DGraphics
{
public:
    virtual ~I2DGraphics() = default;
};

} // namespace Orvik::Graphics
