#pragma once

#include "math/composites/FunctionsAggregate.h"
#include "math/functions/BinaryFunction.h"

namespace Orvik::Math
{

// The class id of each fold that TFunctionsOperation offers.
template <BinaryFunctionPointer Op> inline constexpr const char* kFunctionsOperationClassId = nullptr;

template <>
inline constexpr const char* kFunctionsOperationClassId<&FunctionsLibrary::Sum> =
    "{B8280134-87FF-44ae-809E-1B645160B214}";
template <>
inline constexpr const char* kFunctionsOperationClassId<&FunctionsLibrary::Difference> =
    "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
template <>
inline constexpr const char* kFunctionsOperationClassId<&FunctionsLibrary::Product> =
    "{3D5E106B-C306-476c-8817-24E755168A5C}";
template <>
inline constexpr const char* kFunctionsOperationClassId<&FunctionsLibrary::Division> =
    "{41B8F3B2-540C-4c85-B874-FFA435C71129}";

// The curve that evaluates every slot at the same x and folds the values from left to right with Op: the
// "mux" of several curves into one. No slot gives 0, an empty first slot counts as 0, and further empty slots
// are skipped. Made by the object factory it has no slot.
template <BinaryFunctionPointer Op> class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
{
    static_assert(kFunctionsOperationClassId<Op> != nullptr, "every operation has a class id");

public:
    static constexpr const char* s_classId = kFunctionsOperationClassId<Op>;

    explicit TFunctionsOperation(int count = 0, bool owned = false) : TNFunctionsAggregate(count, owned) {}
    TFunctionsOperation(const TFunctionsOperation& source) = default;
    ~TFunctionsOperation() override = default;

    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override
    {
        const int count = m_functions.GetSize();
        if (count == 0)
            return 0.0f;
        float result = m_functions[0] ? m_functions[0]->Evaluate(x) : 0.0f;
        for (int i = 1; i < count; ++i)
        {
            if (const IFunction* function = m_functions[i])
                result = Op(result, function->Evaluate(x));
        }
        return result;
    }
    IFunction* Clone() const override { return Duplicate(); }
    TFunctionsOperation* Duplicate() const override { return new TFunctionsOperation(*this); }
};

} // namespace Orvik::Math
