#pragma once

#include "math/composites/BinaryFunctionProxy.h"
#include "math/composites/FunctionProxy.h"
#include "math/formula/FormulaBuilder.h"
#include "math/formula/ParametrizedFunction.h"

#include <memory>
#include <utility>

// The plain builder that a parametrized builder of kind T extends.
template <class T> struct TPlainFormulaBuilder;
template <> struct TPlainFormulaBuilder<Orvik::Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};
template <> struct TPlainFormulaBuilder<Orvik::Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};
template <> struct TPlainFormulaBuilder<Orvik::Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// A builder that turns the names the plain builder does not know into parameters of the
// parametrized function it fills (not owned): a bare name becomes a number placeholder (a constant
// 0), a call of one argument that is not built in a CFunctionProxy (the identity until set), a
// call of two arguments other than min and max a CBinaryFunctionProxy (the average until set).
// Each use of a name makes its own placeholder, registered under the name in the order the walk
// reaches it; the placeholders are owned by the tree. A built-in name called with the wrong number
// of arguments (sin(x, x), min(x)) is a parameter of that name.
template <class T> class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<T>::Type
{
    using Base = typename TPlainFormulaBuilder<T>::Type;

public:
    using typename Base::Node;

    // The names are those of the plain builder: none, the variable, or the x and y names.
    template <class... Names>
    explicit TParametrizedFunctionFormulaBuilder(TParametrizedFunction<T>* parametrizedFunction,
                                                 Names... names)
        : Base(names...), m_parametrizedFunction(parametrizedFunction)
    {
    }

    std::unique_ptr<T> BuildLeaf(Node node) override
    {
        if (auto known = Base::BuildLeaf(node))
            return known;
        const char* name = Base::LeafName(node);
        if (name == nullptr || m_parametrizedFunction == nullptr)
            return nullptr;
        auto placeholder = std::make_unique<typename TParametrizedFunction<T>::NumberPlaceholder>(0.0f);
        m_parametrizedFunction->AddParameter(name, placeholder.get());
        return placeholder;
    }

    // A built-in name is decided by the plain builder alone, so the argument is never built twice.
    std::unique_ptr<T> BuildUnaryCall(Node node) override
    {
        const char* name = Base::CallName(node, 1);
        if (name == nullptr || Base::IsBuiltInFunctionName(name) || m_parametrizedFunction == nullptr)
            return Base::BuildUnaryCall(node);
        auto proxy = std::make_unique<Orvik::Math::CFunctionProxy>();
        m_parametrizedFunction->AddFunctionParameter(name, proxy.get());
        return this->BuildComposition(node, std::move(proxy));
    }

    std::unique_ptr<T> BuildBinaryCall(Node node) override
    {
        const char* name = Base::CallName(node, 2);
        if (name == nullptr || Base::IsBuiltInBinaryFunctionName(name) || m_parametrizedFunction == nullptr)
            return Base::BuildBinaryCall(node);
        auto proxy = std::make_unique<Orvik::Math::CBinaryFunctionProxy>();
        m_parametrizedFunction->AddBinaryFunctionParameter(name, proxy.get());
        return this->BuildCombination(node, std::move(proxy));
    }

private:
    TParametrizedFunction<T>* m_parametrizedFunction;
};

// The parametrized builder of curves, over the variable's name.
class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Orvik::Math::IFunction>
{
public:
    CParametrizedFunctionFormulaBuilder(TParametrizedFunction<Orvik::Math::IFunction>* parametrizedFunction,
                                        const char* variableName)
        : TParametrizedFunctionFormulaBuilder(parametrizedFunction, variableName)
    {
    }
};

// The parametrized builder of surfaces, over the x and y names.
class CParametrizedBinaryFunctionFormulaBuilder
    : public TParametrizedFunctionFormulaBuilder<Orvik::Math::IBinaryFunction>
{
public:
    CParametrizedBinaryFunctionFormulaBuilder(
        TParametrizedFunction<Orvik::Math::IBinaryFunction>* parametrizedFunction, const char* xName,
        const char* yName)
        : TParametrizedFunctionFormulaBuilder(parametrizedFunction, xName, yName)
    {
    }
};
