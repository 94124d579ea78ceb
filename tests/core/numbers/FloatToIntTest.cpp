/*
 * A table-driven test checks that FloatToInt truncates toward zero, saturates anything beyond the
 * int32 range (including infinities) to INT32_MAX or INT32_MIN, and maps NaN to 0.
 */
#include "core/numbers/FloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvik::Core
{
namespace
{

TEST(FloatToIntTest, TruncatesTowardZeroAndSaturatesOutOfRange)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int32_t expected;
    };
    // For example, -1.9 truncates to -1, and -2147483648.9 truncates to INT32_MIN itself.
    // 2147483648.0 is one past INT32_MAX and saturates, and float 3.99 widened to double still
    // truncates to 3.
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {-0.5, 0},
        {2147483647.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e30, INT32_MAX},
        {infinity, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-1e30, INT32_MIN},
        {-infinity, INT32_MIN},
        {std::nan(""), 0},
        {static_cast<double>(std::numeric_limits<float>::quiet_NaN()), 0},
        {static_cast<double>(3.99f), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToInt(c.value), c.expected) << c.value;
}

} // namespace
} // namespace Orvik::Core
