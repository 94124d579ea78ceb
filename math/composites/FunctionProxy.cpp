/*
 * Implements the one-variable proxy. Every way of installing a function goes through SetFunction,
 * which puts the shared identity in place of null, so Evaluate and Clone always have a function to
 * call.
 */
#include "math/composites/FunctionProxy.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/TypedMember.h"

namespace Orvik::Math
{

namespace
{

// Registers the proxy with the object factory as a kind of IFunction.
const Runtime::TFactoryRegistrar<CFunctionProxy, IFunction> s_functionProxyRegistrar;

} // namespace

CFunctionProxy::CFunctionProxy(const IFunction* function, bool owned)
{
    SetFunction(function, owned);
}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteTypedMember<IFunction>(stream, "value", m_function.Get());
}

IFunction* CFunctionProxy::Clone() const
{
    return new CFunctionProxy(m_function.Get()->Clone(), true);
}

bool CFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool read = ReadTypedMember(stream, "value", function);
    // Runs even after a failed read, so the previous function is always dropped.
    SetFunction(function, true);
    return read;
}

void CFunctionProxy::SetFunction(const IFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned ? 1 : 0);
    else
        m_function.Set(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0);
}

} // namespace Orvik::Math
