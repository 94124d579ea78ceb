/*
 * Implements the binary-function proxy. Construction, DeSerialize and SetFunction all route
 * through SetFunction, which puts the shared average in place of null, so Evaluate and Clone
 * always have a function to call.
 */
#include "math/composites/BinaryFunctionProxy.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/TypedMember.h"

namespace Orvik::Math
{

namespace
{

// Registers the proxy with the object factory as a kind of IBinaryFunction.
const Runtime::TFactoryRegistrar<CBinaryFunctionProxy, IBinaryFunction> s_binaryProxyRegistrar;

} // namespace

CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, bool owned)
{
    SetFunction(function, owned);
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteTypedMember<IBinaryFunction>(stream, "value", m_function.Get());
}

IBinaryFunction* CBinaryFunctionProxy::Clone() const
{
    return new CBinaryFunctionProxy(m_function.Get()->Clone(), true);
}

bool CBinaryFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IBinaryFunction* function = nullptr;
    const bool read = ReadTypedMember(stream, "value", function);
    // Runs even after a failed read, so the previous function is always dropped.
    SetFunction(function, true);
    return read;
}

void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned ? 1 : 0);
    else
        m_function.Set(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0);
}

} // namespace Orvik::Math
