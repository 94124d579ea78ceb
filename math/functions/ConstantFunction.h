#pragma once

#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"
#include "serialization/streams/DataStream.h"

namespace Orvik::Math
{

// The function of one variable that is one value everywhere, stored as "value". SetValue is a plain store
// (the numeric parameters of formulas are set through it): it must not run while another thread evaluates.
class CConstantFunction : public virtual IFunction
{
public:
    static constexpr const char* s_classId = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";

    explicit CConstantFunction(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteFloat("value", m_value);
    }
    ~CConstantFunction() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float /*x*/) const override { return m_value; }
    IFunction* Clone() const override { return new CConstantFunction(m_value); }
    // A missing "value" keeps the current value and gives false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadFloat("value", m_value);
    }

    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};

// The function of two variables that is one value everywhere; otherwise as CConstantFunction.
class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* s_classId = "{D21815E0-885C-4996-B493-90E08E953055}";

    explicit CConstantBinaryFunction(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteFloat("value", m_value);
    }
    ~CConstantBinaryFunction() override = default;
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float /*x*/, float /*y*/) const override { return m_value; }
    IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(m_value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadFloat("value", m_value);
    }

    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};

} // namespace Orvik::Math
