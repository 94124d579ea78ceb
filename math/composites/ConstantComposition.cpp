/*
 * Implements a constant whose value is a function of one variable applied to another constant's
 * value, recomputed on each call. Parts are installed through HoldFunction and HoldConstFunction,
 * and their null fallbacks differ. The function falls back to the shared identity, not owned,
 * while the constant falls back to a fresh constant 0 that the composition owns. DeSerialize
 * replaces both parts with objects read from the stream, and Clone builds an owning copy.
 */
#include "math/composites/ConstantComposition.h"

#include "core/runtime/FactoryRegistrar.h"
#include "math/composites/FunctionsCombination.h"
#include "math/composites/TypedMember.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CConstantComposition, IConstant> s_constantCompositionRegistrar;

} // namespace

// Unlike the null fallbacks, both default parts here are new objects owned by the composition.
CConstantComposition::CConstantComposition()
    : m_function(TCombinationDefaults<IFunction>::Shared(0)->Clone(), 1),
      m_constFunction(new CConstant(0.0f), 1)
{
}

CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constFunction,
                                           bool owned)
{
    HoldFunction(function, owned);
    HoldConstFunction(constFunction, owned);
}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool functionWritten = WriteTypedMember<IFunction>(stream, "function", m_function.Get());
    const bool constantWritten = WriteTypedMember<IConstant>(stream, "constFunction", m_constFunction.Get());
    return functionWritten && constantWritten;
}

float CConstantComposition::GetValue() const
{
    // The inner constant is read first and passed as the argument; with the default parts, the
    // identity of 0 gives 0.
    const float argument = m_constFunction.Get()->GetValue();
    return m_function.Get()->Evaluate(argument);
}

IConstant* CConstantComposition::Clone() const
{
    return new CConstantComposition(m_function.Get()->Clone(), m_constFunction.Get()->Clone(), true);
}

bool CConstantComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool functionRead = ReadTypedMember(stream, "function", function);
    HoldFunction(function, true);

    IConstant* constant = nullptr;
    const bool constantRead = ReadTypedMember(stream, "constFunction", constant);
    HoldConstFunction(constant, true);

    return functionRead && constantRead;
}

void CConstantComposition::HoldFunction(const IFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned ? 1 : 0);
    else
        m_function.Set(TCombinationDefaults<IFunction>::Shared(0), 0);
}

void CConstantComposition::HoldConstFunction(const IConstant* constFunction, bool owned)
{
    if (constFunction)
        m_constFunction.Set(constFunction, owned ? 1 : 0);
    else
        m_constFunction.Set(new CConstant(0.0f), 1);
}

} // namespace Orvik::Math
