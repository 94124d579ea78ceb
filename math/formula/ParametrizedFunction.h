#pragma once

#include "core/iterators/Iterator.h"
#include "core/iterators/StdIterator.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"
#include "math/composites/BinaryFunctionProxy.h"
#include "math/composites/FunctionProxy.h"
#include "math/formula/FormulaObjects.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::Math
{

// A function built from a formula (T = IFunction, IBinaryFunction or IConstant) whose free names
// are parameters set by name after building: numbers (bare names), functions (names called with
// one argument) and binary functions (names called with two). Setting a name changes every
// placeholder of that name in the tree at once. Nothing is locked: setting parameters while
// another thread evaluates the function is the owner's business. Destroyed through this
// interface.
template <class T> class TIParametrizedFunction
{
public:
    // The built function, owned by this object and the same object for its whole life.
    virtual const T* GetFunction() const = 0;
    // Gives every number placeholder of the name the value; false for a null name or a name that
    // is not a number parameter.
    virtual bool SetParameter(const char* name, float value) = 0;
    // Clones the function once and installs the clone in every function placeholder of the name;
    // the caller keeps its argument. False for a null name or a name that is not a function
    // parameter.
    virtual bool SetFunctionParameter(const char* name, const IFunction& function) = 0;
    // The same over the binary-function placeholders.
    virtual bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) = 0;
    // New iterators over the names of each kind, in no fixed order, each name once; the caller
    // destroys them, before this object. A formula without such names gives an empty iteration.
    virtual Containers::TIConstValueIterator<const char*>* GetParameterNames() const = 0;
    virtual Containers::TIConstValueIterator<const char*>* GetFunctionParameterNames() const = 0;
    virtual Containers::TIConstValueIterator<const char*>* GetBinaryFunctionParameterNames() const = 0;
    virtual ~TIParametrizedFunction() = default;
};

} // namespace Orvik::Math

// The parametrized function that the parametrized formula builders fill: three maps from a name to
// the placeholders of that name, in the order the builder made them, and the built function. The
// placeholders are nodes of the function's tree and owned by it; the maps only point at them. A
// name may be listed in several maps (f + f(x) uses f as a number and as a function).
template <class T> class TParametrizedFunction : public virtual Orvik::Math::TIParametrizedFunction<T>
{
public:
    using NumberPlaceholder = typename Orvik::Math::TFormulaObjects<T>::Constant;

    TParametrizedFunction()
        : m_numberParameters(100), m_functionParameters(100), m_binaryFunctionParameters(100)
    {
    }
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    // Forgets the placeholders, then destroys the function and with it every placeholder.
    ~TParametrizedFunction() override
    {
        m_numberParameters.clear();
        m_functionParameters.clear();
        m_binaryFunctionParameters.clear();
        m_function.reset();
    }

    // Null until SetFunction.
    const T* GetFunction() const override { return m_function.get(); }

    bool SetParameter(const char* name, float value) override
    {
        const auto* placeholders = Find(m_numberParameters, name);
        if (placeholders == nullptr)
            return false;
        for (NumberPlaceholder* placeholder : *placeholders)
            placeholder->SetValue(value);
        return true;
    }

    // The first placeholder owns the clone, the others share it: the clone is destroyed once, when
    // the first placeholder is given another function or the tree is destroyed.
    bool SetFunctionParameter(const char* name, const Orvik::Math::IFunction& function) override
    {
        return Install(m_functionParameters, name, function);
    }

    bool SetBinaryFunctionParameter(const char* name, const Orvik::Math::IBinaryFunction& function) override
    {
        return Install(m_binaryFunctionParameters, name, function);
    }

    Orvik::Containers::TIConstValueIterator<const char*>* GetParameterNames() const override
    {
        return NamesOf(m_numberParameters);
    }
    Orvik::Containers::TIConstValueIterator<const char*>* GetFunctionParameterNames() const override
    {
        return NamesOf(m_functionParameters);
    }
    Orvik::Containers::TIConstValueIterator<const char*>* GetBinaryFunctionParameterNames() const override
    {
        return NamesOf(m_binaryFunctionParameters);
    }

    // Destroys the function held so far and takes ownership of the given one (given the function
    // it already holds, nothing changes).
    virtual void SetFunction(T* function)
    {
        if (function != m_function.get())
            m_function.reset(function);
    }

    // Registration of a placeholder under a name while a builder walks the tree; the placeholder
    // stays owned by the tree under construction. After a failed build the lists may point at
    // destroyed placeholders: the builder's caller then destroys this object without setting
    // anything.
    void AddParameter(const char* name, NumberPlaceholder* placeholder)
    {
        m_numberParameters[Orvik::Core::CCharString(name)].push_back(placeholder);
    }
    void AddFunctionParameter(const char* name, Orvik::Math::CFunctionProxy* placeholder)
    {
        m_functionParameters[Orvik::Core::CCharString(name)].push_back(placeholder);
    }
    void AddBinaryFunctionParameter(const char* name, Orvik::Math::CBinaryFunctionProxy* placeholder)
    {
        m_binaryFunctionParameters[Orvik::Core::CCharString(name)].push_back(placeholder);
    }

private:
    template <class P>
    using TParameters =
        std::unordered_map<Orvik::Core::CCharString, std::vector<P*>, Orvik::CoreUtilities::CCharStringHash,
                           Orvik::CoreUtilities::CCharStringEquals>;

    // The placeholders of the name, or null when the name is null or has none.
    template <class P> static const std::vector<P*>* Find(const TParameters<P>& parameters, const char* name)
    {
        if (name == nullptr)
            return nullptr;
        const auto found = parameters.find(Orvik::Core::CCharString(name));
        if (found == parameters.end() || found->second.empty())
            return nullptr;
        return &found->second;
    }

    // The clone is made before any proxy lets go of what it holds, so a function that the tree
    // itself holds may be given.
    template <class P, class F>
    static bool Install(const TParameters<P>& parameters, const char* name, const F& function)
    {
        const auto* placeholders = Find(parameters, name);
        if (placeholders == nullptr)
            return false;
        const F* clone = function.Clone();
        bool first = true;
        for (P* placeholder : *placeholders)
        {
            placeholder->SetFunction(clone, first);
            first = false;
        }
        return true;
    }

    template <class P>
    static Orvik::Containers::TIConstValueIterator<const char*>* NamesOf(const TParameters<P>& parameters)
    {
        return new Orvik::Containers::TStdConstValueIterator<
            const char*, TParameters<P>, Orvik::Containers::TStdPairFirstValueAccess<const char*>>(
            &parameters);
    }

    TParameters<NumberPlaceholder> m_numberParameters;
    TParameters<Orvik::Math::CFunctionProxy> m_functionParameters;
    TParameters<Orvik::Math::CBinaryFunctionProxy> m_binaryFunctionParameters;
    std::unique_ptr<T> m_function;
};
