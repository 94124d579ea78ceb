#pragma once

#include "core/memory/Ownership.h"
#include "math/functions/Function.h"

namespace Orvik::Math
{

// A function of one variable that forwards to a replaceable held function: the placeholder of a function
// parameter in parametrized formulas. Without a function it holds the shared identity, not owned, so it
// never holds null. SetFunction must not run while another thread evaluates a tree that contains the proxy.
class CFunctionProxy : public virtual IFunction
{
public:
    static constexpr const char* s_classId = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";

    // Holds the function with the flag given; null means the shared identity, not owned.
    explicit CFunctionProxy(const IFunction* function = nullptr, bool owned = false);

    // Writes the held function as the typed object "value".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CFunctionProxy() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override { return m_function.Get()->Evaluate(x); }
    // A new proxy that owns a clone of the held function.
    IFunction* Clone() const override;
    // Holds the function read from "value", owned; when it cannot be read, the shared identity, not owned,
    // and the result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Destroys the held function if owned, then holds the new one with the flag given (null: the shared
    // identity, not owned). Given the function it already holds, only the flag changes.
    void SetFunction(const IFunction* function, bool owned);

private:
    Core::TOwnershipWithClone<const IFunction> m_function;
};

} // namespace Orvik::Math
