#include "math/formula/BuildFormula.h"

#include "math/formula/FormulaBuilder.h"
#include "math/formula/ParametrizedFormulaBuilder.h"
#include "math/formula/ParsedFormula.h"

#include <memory>

namespace Orvik::Math
{

namespace
{

// Parses the formula and walks its tree with the builder. The parser and everything it made are
// freed before returning, whatever happens; an exception gives null like any other failure.
template <class T, class Builder> std::unique_ptr<T> Build(const char* formula, Builder& builder)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        const CParsedFormula parsed(formula);
        if (!parsed.IsValid())
            return nullptr;
        return builder.BuildNode(parsed.GetTree());
    }
    catch (...)
    {
        return nullptr;
    }
}

// The parametrized function is made before the build, filled with placeholders during it, and
// handed out only when the build succeeded; otherwise it is destroyed with every placeholder.
template <class T, class Builder, class... Names>
TIParametrizedFunction<T>* BuildParametrized(const char* formula, Names... names)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        auto parametrized = std::make_unique<TParametrizedFunction<T>>();
        Builder builder(parametrized.get(), names...);
        std::unique_ptr<T> function = Build<T>(formula, builder);
        if (!function)
            return nullptr;
        parametrized->SetFunction(function.release());
        return parametrized.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

IConstant* BuildConstantFormula(const char* formula)
{
    CConstantFormulaBuilder builder;
    return Build<IConstant>(formula, builder).release();
}

IFunction* BuildFunctionFormula(const char* formula, const char* variableName)
{
    CFunctionFormulaBuilder builder(variableName);
    return Build<IFunction>(formula, builder).release();
}

TIParametrizedFunction<IConstant>* BuildParametrizedConstantFormula(const char* formula)
{
    return BuildParametrized<IConstant, TParametrizedFunctionFormulaBuilder<IConstant>>(formula);
}

TIParametrizedFunction<IFunction>* BuildParametrizedFunctionFormula(const char* formula,
                                                                    const char* variableName)
{
    return BuildParametrized<IFunction, CParametrizedFunctionFormulaBuilder>(formula, variableName);
}

TIParametrizedFunction<IBinaryFunction>*
BuildParametrizedBinaryFunctionFormula(const char* formula, const char* xName, const char* yName)
{
    return BuildParametrized<IBinaryFunction, CParametrizedBinaryFunctionFormulaBuilder>(formula, xName,
                                                                                         yName);
}

} // namespace Orvik::Math
