#pragma once

#include "math/functions/Function.h"

namespace Orvik::DataModel::Objects
{

// The response curves that shape a normalised 0..1 quantity into another and back. Value v and value 12 - v
// are mirrors: they swap their direct and inverse functions.
enum EParamValueCurve : int
{
    kValueCurveLog3 = 0,
    kValueCurveLog2 = 1,
    kValueCurveLog1 = 2,
    kValueCurveLog0 = 3,
    kValueCurveSquareRoot = 4,
    kValueCurveLog = 5,
    kValueCurveLinear = 6,
    kValueCurveExp = 7,
    kValueCurveSquare = 8,
    kValueCurveExp0 = 9,
    kValueCurveExp1 = 10,
    kValueCurveExp2 = 11,
    kValueCurveExp3 = 12,
};

inline constexpr int kValueCurveCount = 13;

// The text under which saved settings store each curve, indexed by the curve; a null entry follows the last.
extern const char* const g_valueCurveStoredNames[kValueCurveCount + 1];
// The label under which dialogs list each curve, indexed by the curve.
extern const char* const g_valueCurveDisplayNames[kValueCurveCount];

// Writes the curve's shared direct and inverse functions; any value outside 0..12 gives the identity for
// both. The functions are shared instances that callers never delete.
void GetValueCurveFunctions(EParamValueCurve curve, const Math::IFunction*& direct,
                            const Math::IFunction*& inverse);

} // namespace Orvik::DataModel::Objects
