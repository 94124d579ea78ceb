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
template <class T, class Builder>
std::unique_ptr<T> Build(const char* formula, Builder& builder, Core::IMessageLog* diagnostics)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        const CParsedFormula parsed(formula, diagnostics);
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
TIParametrizedFunction<T>* BuildParametrized(const char* formula, Core::IMessageLog* diagnostics,
                                             Names... names)
{
    if (formula == nullptr)
        return nullptr;
    try
    {
        auto parametrized = std::make_unique<TParametrizedFunction<T>>();
        Builder builder(parametrized.get(), names...);
        std::unique_ptr<T> function = Build<T>(formula, builder, diagnostics);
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

IConstant* BuildConstantFormula(const char* formula, Core::IMessageLog* diagnostics)
{
    CConstantFormulaBuilder builder;
    return Build<IConstant>(formula, builder, diagnostics).release();
}

IFunction* BuildFunctionFormula(const char* formula, const char* variableName, Core::IMessageLog* diagnostics)
{
    CFunctionFormulaBuilder builder(variableName);
    return Build<IFunction>(formula, builder, diagnostics).release();
}

TIParametrizedFunction<IConstant>* BuildParametrizedConstantFormula(const char* formula,
                                                                    Core::IMessageLog* diagnostics)
{
    return BuildParametrized<IConstant, TParametrizedFunctionFormulaBuilder<IConstant>>(formula, diagnostics);
}

TIParametrizedFunction<IFunction>* BuildParametrizedFunctionFormula(const char* formula,
                                                                    const char* variableName,
                                                                    Core::IMessageLog* diagnostics)
{
    return BuildParametrized<IFunction, CParametrizedFunctionFormulaBuilder>(formula, diagnostics,
                                                                             variableName);
}

TIParametrizedFunction<IBinaryFunction>*
BuildParametrizedBinaryFunctionFormula(const char* formula, const char* xName, const char* yName,
                                       Core::IMessageLog* diagnostics)
{
    return BuildParametrized<IBinaryFunction, CParametrizedBinaryFunctionFormulaBuilder>(formula, diagnostics,
                                                                                         xName, yName);
}

} // namespace Orvik::Math
