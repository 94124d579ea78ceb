#include "math/composites/BinaryFunctionComposition.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/TypedMember.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CBinaryFunctionComposition, IBinaryFunction> s_binaryCompositionRegistrar;

const IFunction* SharedIdentity()
{
    return TFunction<&FunctionsLibrary::Identity>::GetInstance();
}
const IBinaryFunction* SharedAverage()
{
    return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance();
}

} // namespace

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(SharedIdentity(), 0), m_binaryFunction(SharedAverage(), 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owned)
    : m_function(function, owned ? 1 : 0), m_binaryFunction(binaryFunction, owned ? 1 : 0)
{
    if (!function)
        m_function.Set(SharedIdentity(), 0);
    if (!binaryFunction)
        m_binaryFunction.Set(SharedAverage(), 0);
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool functionWritten = WriteTypedMember<IFunction>(stream, "function", m_function.Get());
    const bool binaryWritten =
        WriteTypedMember<IBinaryFunction>(stream, "binaryFunction", m_binaryFunction.Get());
    return functionWritten && binaryWritten;
}

float CBinaryFunctionComposition::Evaluate(float x, float y) const
{
    const float inner = m_binaryFunction.Get()->Evaluate(x, y);
    return m_function.Get()->Evaluate(inner);
}

IBinaryFunction* CBinaryFunctionComposition::Clone() const
{
    return new CBinaryFunctionComposition(m_function.Get()->Clone(), m_binaryFunction.Get()->Clone(), true);
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool functionRead = ReadTypedMember(stream, "function", function);
    if (function)
        m_function.Set(function, 1);
    else
        m_function.Set(SharedIdentity(), 0);

    IBinaryFunction* binaryFunction = nullptr;
    const bool binaryRead = ReadTypedMember(stream, "binaryFunction", binaryFunction);
    if (binaryFunction)
        m_binaryFunction.Set(binaryFunction, 1);
    else
        m_binaryFunction.Set(SharedAverage(), 0);

    return functionRead && binaryRead;
}

} // namespace Orvik::Math
