#pragma once

#include "core/attributes/NamedAttributes.h"
#include "serialization/streams/DataStream.h"

namespace Orvik::Serialization
{

// Writes a named-attributes container (not owned) as the int "count" followed by one object per attribute
// under its decimal index, 0, 1, ..., each a text named value ("name", "value"), in the container's
// iteration order.
class CNamedAttributesSerializer : public virtual ISerialize
{
public:
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes& attributes)
        : m_pAttributes(&attributes)
    {
    }
    ~CNamedAttributesSerializer() override = default;

    // Always true: failed writes are not reported.
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes* m_pAttributes;
};

// Replaces the content of a named-attributes container (not owned) by the attributes of the stored form that
// CNamedAttributesSerializer writes.
class CNamedAttributesDeSerializer : public virtual IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes& attributes)
        : m_pAttributes(&attributes)
    {
    }
    ~CNamedAttributesDeSerializer() override = default;

    // Empties the container first. Without "count" the container stays empty and the result is true. An
    // attribute that does not read is still set with what could be read (possibly an empty name or value) and
    // makes the result false. The count is taken as StoredCount.h says: a negative one reads no attributes,
    // one above the cap reads nothing and is false.
    bool DeSerialize(const IReadDataStream& stream) override;

private:
    Containers::INamedAttributes* m_pAttributes;
};

// A named-attributes container made serializable: both directions bound to one container, not owned.
class CSerializableNamedAttributes : public virtual ISerializable
{
public:
    explicit CSerializableNamedAttributes(Containers::INamedAttributes& attributes)
        : m_serializer(attributes), m_deSerializer(attributes)
    {
    }
    ~CSerializableNamedAttributes() override = default;

    bool Serialize(IWriteDataStream& stream) const override { return m_serializer.Serialize(stream); }
    bool DeSerialize(const IReadDataStream& stream) override { return m_deSerializer.DeSerialize(stream); }

private:
    CNamedAttributesSerializer m_serializer;
    CNamedAttributesDeSerializer m_deSerializer;
};

} // namespace Orvik::Serialization
