#pragma once

#include "math/composites/FunctionsAggregate.h"

namespace Orvik::Math
{

// The chain fN(...f2(f1(x))): each slot's function applied in turn to the previous result, empty slots
// skipped; with no function at all it returns x. Made by the object factory it has no slot.
class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
{
public:
    static constexpr const char* s_classId = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";

    explicit CFunctionsComposition(int count = 0, bool owned = false) : TNFunctionsAggregate(count, owned) {}
    CFunctionsComposition(const CFunctionsComposition& source) = default;
    ~CFunctionsComposition() override = default;

    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override
    {
        float value = x;
        for (int i = 0; i < m_functions.GetSize(); ++i)
        {
            if (const IFunction* function = m_functions[i])
                value = function->Evaluate(value);
        }
        return value;
    }
    IFunction* Clone() const override { return Duplicate(); }
    CFunctionsComposition* Duplicate() const override { return new CFunctionsComposition(*this); }
};

} // namespace Orvik::Math
