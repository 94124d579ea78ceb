#pragma once

#include "core/runtime/ObjectsFactory.h"
#include "serialization/streams/DataStream.h"
#include "serialization/streams/Serializable.h"

#include <memory>

namespace Orvik::Serialization
{

// Reads an object written by CTypeSerializer: creates it through the object factory registry from its stored
// class id, asking for the interface T (whose id T names in s_interfaceId), and lets it read its "content".
// Made on the spot and handed to ReadObject; the caller then takes the object with GetObject and owns it, the
// deserializer never destroys what it created.
template <class T> class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    TRuntimeDeSerializer() = default;
    TRuntimeDeSerializer(const TRuntimeDeSerializer&) = default;
    TRuntimeDeSerializer& operator=(const TRuntimeDeSerializer&) = default;

    // True with an object, or with none for a stored null. False, holding no object, when "isNull" or "type"
    // is missing, the registry has no factory for the class id and T, or the content does not read (the
    // created object is then destroyed).
    bool DeSerialize(const IReadDataStream& stream) override
    {
        m_pObject = nullptr;
        bool isNull = false;
        if (!stream.ReadBool("isNull", isNull))
            return false;
        if (isNull)
            return true;
        char* type = nullptr;
        if (!stream.ReadString("type", type))
            return false;
        const std::unique_ptr<char[]> typeText(type);
        T* object = static_cast<T*>(CreateObject(type, T::s_interfaceId));
        if (!object)
            return false;
        if (!stream.ReadObject("content", *object))
        {
            delete object;
            return false;
        }
        m_pObject = object;
        return true;
    }

    ~TRuntimeDeSerializer() override = default;

    // The object created by the last DeSerialize, or null; the caller takes it over.
    T* GetObject() const { return m_pObject; }

private:
    T* m_pObject = nullptr;
};

} // namespace Orvik::Serialization
