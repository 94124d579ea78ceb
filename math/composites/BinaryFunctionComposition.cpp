/*
 * Implements a surface that passes the result of a function of two variables into a function of
 * one variable. Both parts sit in ownership holders. Every path that installs a part goes through
 * HoldFunction or HoldBinaryFunction, which put the shared identity or shared average in place of
 * null, so Evaluate and Clone call through without checks. DeSerialize replaces both parts with
 * objects read from the stream, and Clone builds a new composition that owns copies of both parts.
 */
#include "math/composites/BinaryFunctionComposition.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/FunctionsCombination.h"
#include "math/composites/TypedMember.h"

namespace Orvik::Math
{

namespace
{

// Registers the composition with the object factory as a kind of IBinaryFunction.
const Runtime::TFactoryRegistrar<CBinaryFunctionComposition, IBinaryFunction> s_binaryCompositionRegistrar;

} // namespace

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(TCombinationDefaults<IFunction>::Shared(0), 0),
      m_binaryFunction(TCombinationDefaults<IBinaryFunction>::Shared(0), 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owned)
{
    HoldFunction(function, owned);
    HoldBinaryFunction(binaryFunction, owned);
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Both writes run before their results are combined, so a failed "function" write does not
    // skip "binaryFunction".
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
    // The copy owns clones of both parts, whatever the source's own flags are.
    return new CBinaryFunctionComposition(m_function.Get()->Clone(), m_binaryFunction.Get()->Clone(), true);
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool functionRead = ReadTypedMember(stream, "function", function);
    // The part is replaced whether or not the read succeeded; only the return value reports the
    // failure.
    HoldFunction(function, true);

    IBinaryFunction* binaryFunction = nullptr;
    const bool binaryRead = ReadTypedMember(stream, "binaryFunction", binaryFunction);
    HoldBinaryFunction(binaryFunction, true);

    return functionRead && binaryRead;
}

void CBinaryFunctionComposition::HoldFunction(const IFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned ? 1 : 0);
    else
        m_function.Set(TCombinationDefaults<IFunction>::Shared(0), 0);
}

void CBinaryFunctionComposition::HoldBinaryFunction(const IBinaryFunction* binaryFunction, bool owned)
{
    if (binaryFunction)
        m_binaryFunction.Set(binaryFunction, owned ? 1 : 0);
    else
        m_binaryFunction.Set(TCombinationDefaults<IBinaryFunction>::Shared(0), 0);
}

} // namespace Orvik::Math
