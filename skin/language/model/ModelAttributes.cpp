/*
 * Turns the text of a model element's attribute into a parameter value type or a response curve by
 * exact comparison with fixed words. A missing attribute or an unknown word falls back to float or
 * to linear.
 */
#include "skin/language/model/ModelAttributes.h"

#include "datamodel/descriptions/ParamInfo.h"

#include <cstring>

namespace Orvik::SkinEngine
{

using namespace DataModel::Objects;

int GetValueTypeAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return kParamTypeFloat;
    if (std::strcmp(value, "boolean") == 0)
        return kParamTypeBool;
    // "enumeration" gives the same type as "integer".
    if (std::strcmp(value, "integer") == 0 || std::strcmp(value, "enumeration") == 0)
        return kParamTypeInt;
    return kParamTypeFloat;
}

EParamValueCurve GetValueCurveAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    struct CWord
    {
        const char* word;
        EParamValueCurve curve;
    };
    // Each entry needs an exact match, so "log" never catches "log3" and the order of the entries
    // does not change the result.
    static constexpr CWord kWords[] = {
        {"log3", kValueCurveLog3},     {"log2", kValueCurveLog2},
        {"log1", kValueCurveLog1},     {"square_root", kValueCurveSquareRoot},
        {"log", kValueCurveLog},       {"exp", kValueCurveExp},
        {"square", kValueCurveSquare}, {"exp1", kValueCurveExp1},
        {"exp2", kValueCurveExp2},     {"exp3", kValueCurveExp3},
    };
    const char* value = attributes.GetValue(name);
    if (value == nullptr)
        return kValueCurveLinear;
    for (const CWord& entry : kWords)
    {
        if (std::strcmp(value, entry.word) == 0)
            return entry.curve;
    }
    return kValueCurveLinear;
}

} // namespace Orvik::SkinEngine
