#pragma once

namespace Orvik::System
{

// Uniform random floats from the C library generator, whose state is process-wide: seeding one generator
// reseeds them all. Not thread-safe.
class CRandomGenerator
{
public:
    // Seeds the generator.
    CRandomGenerator();

    // Seeds the C library generator from the processor time, then reseeds it from its own next value and
    // skips up to nine further values.
    void Seed();

    // A float in [minimum, maximum); single-precision rounding can give the maximum itself.
    float GetFloat(float minimum, float maximum);
};

} // namespace Orvik::System
