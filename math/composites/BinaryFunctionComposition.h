#pragma once

#include "core/memory/Ownership.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"

namespace Orvik::Math
{

// The surface function(binaryFunction(x, y)): a function of one variable applied to a function of two.
// Each part sits in its own holder with its own owned flag; the composition never holds a null part.
class CBinaryFunctionComposition : public virtual IBinaryFunction
{
public:
    static constexpr const char* s_classId = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";

    // The shared identity over the shared average, neither owned: evaluates to (x + y) * 0.5.
    CBinaryFunctionComposition();
    // Holds both parts with the one flag given; a null part is replaced by its shared default, not owned.
    CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owned);

    // Writes "function" and "binaryFunction" as typed objects.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CBinaryFunctionComposition() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x, float y) const override;
    IBinaryFunction* Clone() const override;
    // Reads both parts; a part that cannot be read becomes the shared identity or average, not owned, and the
    // result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    // Hold the part with the flag given; null holds the part's shared default, not owned.
    void HoldFunction(const IFunction* function, bool owned);
    void HoldBinaryFunction(const IBinaryFunction* binaryFunction, bool owned);

    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IBinaryFunction> m_binaryFunction;
};

} // namespace Orvik::Math
