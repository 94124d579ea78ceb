#include "core/system/RandomGenerator.h"

#include <cstdlib>
#include <ctime>

namespace Orvik::System
{

CRandomGenerator::CRandomGenerator()
{
    Seed();
}

void CRandomGenerator::Seed()
{
    std::srand(static_cast<unsigned int>(std::clock()));
    std::srand(static_cast<unsigned int>(std::rand()));
    for (int skipped = std::rand() % 10; skipped > 0; --skipped)
    {
        std::rand();
    }
}

float CRandomGenerator::GetFloat(float minimum, float maximum)
{
    // rand gives at most 2^31 - 1 here, so the scale keeps the result below the maximum up to rounding.
    const float scale = (maximum - minimum) * (1.0f / 2147483648.0f);
    return minimum + static_cast<float>(std::rand()) * scale;
}

} // namespace Orvik::System
