#pragma once

#include "core/memory/Ownership.h"
#include "math/functions/BinaryFunction.h"

namespace Orvik::Math
{

// A function of two variables that forwards to a replaceable held function: the placeholder of a
// binary-function parameter in parametrized formulas. Without a function it holds the shared average, not
// owned, so it never holds null. SetFunction must not run while another thread evaluates a tree that contains
// the proxy.
class CBinaryFunctionProxy : public virtual IBinaryFunction
{
public:
    static constexpr const char* s_classId = "{3F409A8F-20F5-4531-80DA-99441215C125}";

    // Holds the function with the flag given; null means the shared average, not owned.
    explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, bool owned = false);

    // Writes the held function as the typed object "value".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBinaryFunctionProxy() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x, float y) const override { return m_function.Get()->Evaluate(x, y); }
    // A new proxy that owns a clone of the held function.
    IBinaryFunction* Clone() const override;
    // Holds the function read from "value", owned; when it cannot be read, the shared average, not owned, and
    // the result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Destroys the held function if owned, then holds the new one with the flag given (null: the shared
    // average, not owned). Given the function it already holds, only the flag changes.
    void SetFunction(const IBinaryFunction* function, bool owned);

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_function;
};

} // namespace Orvik::Math
