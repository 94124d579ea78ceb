#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Orvik::Testing
{

// How a host keeps a parameter value it heard until it plays it back: as it came, as a 7-bit controller step,
// or as text with three decimals or through %g.
enum class HostRounding
{
    kExact,
    kSteps127,
    kThreeDecimals,
    kShortestText
};

inline float KeptAs(HostRounding rounding, float value)
{
    char text[32];
    switch (rounding)
    {
    case HostRounding::kSteps127:
        return static_cast<float>(std::lround(value * 127.0f)) / 127.0f;
    case HostRounding::kThreeDecimals:
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
        return std::strtof(text, nullptr);
    case HostRounding::kShortestText:
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return std::strtof(text, nullptr);
    case HostRounding::kExact:
        break;
    }
    return value;
}

} // namespace Orvik::Testing
