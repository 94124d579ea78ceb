/*
 * Holds the stored and displayed curve names and maps each curve to its direct and inverse
 * functions. Curves up to Linear read a row of a seven-row pair table directly. Curves above
 * Linear read the mirrored row 12 - v with the pair swapped, so a curve and its mirror share one
 * row.
 */
#include "datamodel/links/ValueCurve.h"

namespace Orvik::DataModel::Objects
{

namespace FL = Math::FunctionsLibrary;

const char* const g_valueCurveStoredNames[kValueCurveCount + 1] = {
    "Log3", "Log2",   "Log1", "Log0", "Square Root", "Log",  "Linear",
    "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3", nullptr,
};

const char* const g_valueCurveDisplayNames[kValueCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",   "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5",
};

void GetValueCurveFunctions(EParamValueCurve curve, const Math::IFunction*& direct,
                            const Math::IFunction*& inverse)
{
    using Math::TFunction;
    const Math::IFunction* identity = TFunction<&FL::Identity>::GetInstance();
    const Math::IFunction* square = TFunction<&FL::Square>::GetInstance();
    const Math::IFunction* squareRoot = TFunction<&FL::SquareRoot>::GetInstance();
    const Math::IFunction* log = TFunction<&FL::NormLog>::GetInstance();
    const Math::IFunction* log1 = TFunction<&FL::NormLog1>::GetInstance();
    const Math::IFunction* log2 = TFunction<&FL::NormLog2>::GetInstance();
    const Math::IFunction* log3 = TFunction<&FL::NormLog3>::GetInstance();
    const Math::IFunction* exp = TFunction<&FL::NormExp>::GetInstance();
    const Math::IFunction* exp1 = TFunction<&FL::NormExp1>::GetInstance();
    const Math::IFunction* exp2 = TFunction<&FL::NormExp2>::GetInstance();
    const Math::IFunction* exp3 = TFunction<&FL::NormExp3>::GetInstance();

    // The first half of the table; the mirrored curve 12 - v swaps the pair.
    const Math::IFunction* const pairs[kValueCurveCount / 2 + 1][2] = {
        {log3, exp3},         {log2, exp2}, {log1, exp1},         {identity, identity},
        {squareRoot, square}, {log, exp},   {identity, identity},
    };
    const int index = static_cast<int>(curve);
    // Any value outside 0..12, such as a curve cast from 13 or -1, falls back to the identity for
    // both functions.
    if (index < 0 || index >= kValueCurveCount)
    {
        direct = inverse = identity;
        return;
    }
    // Square (8) is mirrored: it reads row 12 - 8 = 4, giving direct square and inverse
    // squareRoot, while SquareRoot (4) reads row 4 unswapped. Log0 (3) and Exp0 (9) share row 3,
    // which is the identity both ways.
    const bool mirrored = index > kValueCurveLinear;
    const int row = mirrored ? kValueCurveCount - 1 - index : index;
    direct = pairs[row][mirrored ? 1 : 0];
    inverse = pairs[row][mirrored ? 0 : 1];
}

} // namespace Orvik::DataModel::Objects
