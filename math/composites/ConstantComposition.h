#pragma once

#include "core/memory/Ownership.h"
#include "math/functions/Constant.h"
#include "math/functions/Function.h"

namespace Orvik::Math
{

// The constant f(c'): a function of one variable applied to another constant, evaluated on every GetValue.
// Each part sits in its own holder with its own owned flag; the composition never holds a null part.
class CConstantComposition : public virtual IConstant
{
public:
    static constexpr const char* s_classId = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";

    // Owns a copy of the identity and a constant 0, so its value is 0.
    CConstantComposition();
    // Holds both parts with the one flag given; a null part is replaced by the default that a failed read
    // installs (the shared identity, or a new constant 0).
    CConstantComposition(const IFunction* function, const IConstant* constFunction, bool owned);

    // Writes "function" and "constFunction" as typed objects.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantComposition() override = default;
    const char* GetClassId() const override { return s_classId; }
    float GetValue() const override;
    IConstant* Clone() const override;
    // Reads both parts; a part that cannot be read becomes the shared identity (not owned) or a new constant
    // 0 (owned), and the result is false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    // Hold the part with the flag given; null holds the part's default: the shared identity, not owned, or a
    // new constant 0, owned.
    void HoldFunction(const IFunction* function, bool owned);
    void HoldConstFunction(const IConstant* constFunction, bool owned);

    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IConstant> m_constFunction;
};

} // namespace Orvik::Math
