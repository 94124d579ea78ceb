#pragma once

#include <cmath>

// The scalar arithmetic behind every point-by-point computation of the math layer. All functions take and
// return single-precision floats; where a result depends on double-precision steps or on the exact form of a
// single-precision constant, the function says so, since those details are part of the results. Nothing here
// reports an error: IEEE infinities and NaNs pass through. Pure, so safe on any thread.
namespace Orvik::Math::FunctionsLibrary
{

// Functions of one variable.

inline float Identity(float x)
{
    return x;
}
inline float Negate(float x)
{
    return -x;
}
inline float Not(float x)
{
    return x == 0.0f ? 1.0f : 0.0f;
}

// Halves away from zero. The addition is done in double so that 0.49999997f does not round up; magnitudes
// at or above 2^31 are already integral and come back unchanged, NaN stays NaN. Adding +0 turns the -0 of
// small negative inputs into +0, as an integer conversion would.
inline float Round(float x)
{
    const double shifted = x > 0.0f ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
    return static_cast<float>(std::trunc(shifted) + 0.0);
}

inline float Abs(float x)
{
    return std::fabs(x);
}
inline float Square(float x)
{
    return x * x;
}
inline float SquareRoot(float x)
{
    return x > 0.0f ? std::sqrt(x) : 0.0f;
}
inline float Exp(float x)
{
    return std::exp(x);
}
inline float Log(float x)
{
    return std::log(x);
}
inline float Floor(float x)
{
    return std::floor(x);
}
inline float Ceil(float x)
{
    return std::ceil(x);
}
inline float Sin(float x)
{
    return std::sin(x);
}
inline float Cos(float x)
{
    return std::cos(x);
}
inline float Tan(float x)
{
    return std::tan(x);
}
inline float Sinh(float x)
{
    return std::sinh(x);
}
inline float Cosh(float x)
{
    return std::cosh(x);
}
inline float Tanh(float x)
{
    return std::tanh(x);
}

// 20 log10(x), computed in double and rounded to float once.
inline float TodB(float x)
{
    return static_cast<float>(20.0 * std::log10(static_cast<double>(x)));
}

// 10^(x / 20), written as a single-precision product with 0.05f so results match stored curves bit for bit.
inline float FromdB(float x)
{
    return std::pow(10.0f, x * 0.05f);
}

// Curves that map [0, 1] onto [0, 1], increasingly steep near 0: ln(k x + 1) / ln(k + 1) for k = 1, 10, 100,
// 1000, and their inverses (e^(ln(k + 1) x) - 1) / k. The NormExp results at 1 may miss 1 in the last bit.
inline float NormLog(float x)
{
    return std::log(x + 1.0f) / std::log(2.0f);
}
inline float NormLog1(float x)
{
    return std::log(10.0f * x + 1.0f) / std::log(11.0f);
}
inline float NormLog2(float x)
{
    return std::log(100.0f * x + 1.0f) / std::log(101.0f);
}
inline float NormLog3(float x)
{
    return std::log(1000.0f * x + 1.0f) / std::log(1001.0f);
}
inline float NormExp(float x)
{
    return std::exp(std::log(2.0f) * x) - 1.0f;
}
inline float NormExp1(float x)
{
    return (std::exp(std::log(11.0f) * x) - 1.0f) * 0.1f;
}
inline float NormExp2(float x)
{
    return (std::exp(std::log(101.0f) * x) - 1.0f) * 0.01f;
}
inline float NormExp3(float x)
{
    return (std::exp(std::log(1001.0f) * x) - 1.0f) * 0.001f;
}

// Functions of two variables. Comparisons and logic answer 1 or 0 with plain IEEE semantics: a NaN operand
// makes every ordered comparison and Equality 0, NotEqual 1, and counts as non-zero in And and Or.

inline float Average(float x, float y)
{
    return (x + y) * 0.5f;
}
inline float Sum(float x, float y)
{
    return x + y;
}
inline float Difference(float x, float y)
{
    return x - y;
}
inline float Product(float x, float y)
{
    return x * y;
}
inline float Division(float x, float y)
{
    return x / y;
}
inline float Distance(float x, float y)
{
    return std::fabs(x - y);
}
inline float Module(float x, float y)
{
    return std::sqrt(y * y + x * x);
}
inline float Power(float x, float y)
{
    return std::pow(x, y);
}

// Equal arguments give the first one (so Min(+0, -0) is +0 and Min(-0, +0) is -0).
inline float Min(float x, float y)
{
    return y < x ? y : x;
}
inline float Max(float x, float y)
{
    return x < y ? y : x;
}

inline float Equality(float x, float y)
{
    return x == y ? 1.0f : 0.0f;
}
inline float NotEqual(float x, float y)
{
    return x != y ? 1.0f : 0.0f;
}
inline float LowerThan(float x, float y)
{
    return x < y ? 1.0f : 0.0f;
}
inline float GreaterThan(float x, float y)
{
    return x > y ? 1.0f : 0.0f;
}
inline float LowerThanEqual(float x, float y)
{
    return x <= y ? 1.0f : 0.0f;
}
inline float GreaterThanEqual(float x, float y)
{
    return x >= y ? 1.0f : 0.0f;
}
inline float And(float x, float y)
{
    return (x != 0.0f && y != 0.0f) ? 1.0f : 0.0f;
}
inline float Or(float x, float y)
{
    return (x != 0.0f || y != 0.0f) ? 1.0f : 0.0f;
}
inline float X(float x, float /*y*/)
{
    return x;
}
inline float Y(float /*x*/, float y)
{
    return y;
}

// Functions of three variables.

// Maps value from [min, max] to [0, 1]; an empty range gives value - min rather than a division by zero.
inline float Normalize(float value, float min, float max)
{
    if (max == min)
        return value - min;
    return (value - min) / (max - min);
}

inline float Denormalize(float value, float min, float max)
{
    return (max - min) * value + min;
}

} // namespace Orvik::Math::FunctionsLibrary
