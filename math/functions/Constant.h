#pragma once

#include "serialization/streams/DataStream.h"
#include "serialization/typed/TypeSerializable.h"

namespace Orvik::Math
{

// A constant value, c. GetValue changes nothing and never fails.
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    // Under this id the object factory hands out objects seen as IConstant.
    static constexpr const char* s_interfaceId = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";

    virtual float GetValue() const = 0;
    // A new object of the same class with the same value, owning deep copies of all its parts; the caller
    // deletes it.
    virtual IConstant* Clone() const = 0;
};

// A constant holding one float, stored as "value". SetValue is a plain store without notification: it must
// not run while another thread reads the value.
class CConstant : public virtual IConstant
{
public:
    static constexpr const char* s_classId = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";

    explicit CConstant(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteFloat("value", m_value);
    }
    ~CConstant() override = default;
    const char* GetClassId() const override { return s_classId; }
    float GetValue() const override { return m_value; }
    IConstant* Clone() const override { return new CConstant(m_value); }
    // A missing "value" keeps the current value and gives false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadFloat("value", m_value);
    }

    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};

} // namespace Orvik::Math
