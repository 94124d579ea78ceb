#pragma once

#include "core/runtime/FactoryRegistrar.h"
#include "serialization/streams/DataStream.h"
#include "serialization/typed/TypeSerializable.h"

namespace Orvik::Serialization::Testing
{

// An interface and a creatable class for typed storage, counting the live objects so that tests see what
// was created and destroyed.
class ITestShape : public virtual ITypeSerializable
{
public:
    static constexpr char s_interfaceId[] = "{3D0C8E71-5A2B-4f61-9E0A-7C5D1B2E4F30}";
    virtual int GetSides() const = 0;
};

class CTestShape : public virtual ITestShape
{
public:
    static constexpr char s_classId[] = "{3D0C8E71-5A2B-4f61-9E0A-7C5D1B2E4F31}";
    static inline int s_alive = 0;

    explicit CTestShape(int sides = 0) : m_sides(sides) { ++s_alive; }
    CTestShape(const CTestShape& other)
        : ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), ITestShape(),
          m_sides(other.m_sides)
    {
        ++s_alive;
    }
    ~CTestShape() override { --s_alive; }

    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("sides", m_sides); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("sides", m_sides); }
    const char* GetClassId() const override { return s_classId; }
    int GetSides() const override { return m_sides; }

private:
    int m_sides;
};

// Stored like a shape but under a class id that no factory knows.
class CUnknownShape : public CTestShape
{
public:
    using CTestShape::CTestShape;
    const char* GetClassId() const override { return "{3D0C8E71-5A2B-4f61-9E0A-7C5D1B2E4F3F}"; }
};

// Registers the shape on first use rather than at load, so that tests which count the registry's entries see
// only the layer's own classes.
inline void RegisterTestShape()
{
    static const Runtime::TFactoryRegistrar<CTestShape, ITestShape> registrar;
}

} // namespace Orvik::Serialization::Testing
