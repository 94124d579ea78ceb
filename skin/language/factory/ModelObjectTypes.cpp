/*
 * Turns the word in a "mux_function" attribute into an aggregation for parameter multiple links or
 * a new curve operation for curve multiple links, and checks the text that goes between "%" and
 * "f" in a value format. Each lookup uses exact strcmp matches, so "max" and "-max" are different
 * words.
 */
#include "skin/language/factory/ModelObjectTypes.h"

#include <cstring>

namespace Orvik::SkinEngine::ModelObjects
{

AggregateFunction GetMuxFunctionAttribute(const Containers::IConstNamedAttributes& attributes)
{
    static const struct
    {
        const char* word;
        AggregateFunction function;
    } kFunctions[] = {
        {"max", &AggregateMax},          {"min", &AggregateMin},          {"mean", &AggregateMean},
        {"-max", &AggregateNegMax},      {"-min", &AggregateNegMin},      {"-mean", &AggregateNegMean},
        {"<", &AggregateIncreasing},     {"<=", &AggregateNonDecreasing}, {">", &AggregateDecreasing},
        {">=", &AggregateNonIncreasing}, {"=", &AggregateEqual},
    };
    const char* word = attributes.GetValue("mux_function");
    // The table is scanned in order and the first exact match wins, so a word that differs only in
    // case finds nothing.
    if (word != nullptr)
        for (const auto& entry : kFunctions)
            if (std::strcmp(word, entry.word) == 0)
                return entry.function;
    return &AggregateMean;
}

Math::TNFunctionsAggregate<Math::IFunction>*
GetMuxOperationAttribute(const Containers::IConstNamedAttributes& attributes)
{
    const char* word = attributes.GetValue("mux_function");
    if (word == nullptr)
        return nullptr;
    // Each call allocates a new operation object, and the caller must delete it.
    if (std::strcmp(word, "+") == 0)
        return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>();
    if (std::strcmp(word, "-") == 0)
        return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>();
    if (std::strcmp(word, "/") == 0)
        return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Division>();
    if (std::strcmp(word, "*") == 0)
        return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>();
    return nullptr;
}

bool IsValidValueFormat(const char* valueFormat)
{
    if (valueFormat == nullptr || *valueFormat == 0 || std::strchr(".+- 0123456789", *valueFormat) == nullptr)
        return false;
    // Worked example: "+08.3" passes the first-character check on '+', the flag loop takes "+0",
    // the digits take "8", and then ".3" follows, so the result is true. "5x" stops at 'x' and
    // gives false. A leading '#' fails the first check even though the flag loop accepts '#' after
    // another flag.
    const char* c = valueFormat;
    while (*c != 0 && std::strchr("-+ #0", *c) != nullptr)
        ++c;
    while (*c >= '0' && *c <= '9')
        ++c;
    if (*c == '.')
    {
        ++c;
        while (*c >= '0' && *c <= '9')
            ++c;
    }
    return *c == 0;
}

} // namespace Orvik::SkinEngine::ModelObjects
