#pragma once

#include "serialization/streams/Serializable.h"
#include "serialization/typed/TypeSerializable.h"

namespace Orvik::Serialization
{

// Writes an object of any class so that it can be read back without knowing the class: the bool "isNull",
// then, for an object, its class id as the string "type" and its own items as the object "content". Made on
// the spot around the object (which it does not own, and which may be null) and handed to WriteObject.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object = nullptr) : m_pObject(object) {}
    CTypeSerializer(const CTypeSerializer&) = default;
    CTypeSerializer& operator=(const CTypeSerializer&) = default;

    // True only when every write made succeeded. An object without class id is written as "isNull" false
    // alone (it then fails to read back).
    bool Serialize(IWriteDataStream& stream) const override;
    ~CTypeSerializer() override = default;

private:
    const ITypeSerializable* m_pObject;
};

} // namespace Orvik::Serialization
