#pragma once

#include "serialization/streams/DataStream.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"

namespace Orvik::Math
{

// Writes a math-object member as a typed object (its class id and its own items) under the given name.
template <class T>
bool WriteTypedMember(Serialization::IWriteDataStream& stream, const char* name, const T* member)
{
    const Serialization::CTypeSerializer serializer(member);
    return stream.WriteObject(name, serializer);
}

// Reads a typed member stored under the given name, creating it through the object factory. Returns the
// read's result; `member` receives the new object, owned by the caller, or null when the read failed or the
// member was stored as null.
template <class T>
bool ReadTypedMember(const Serialization::IReadDataStream& stream, const char* name, T*& member)
{
    Serialization::TRuntimeDeSerializer<T> reader;
    const bool read = stream.ReadObject(name, reader);
    member = reader.GetObject();
    return read;
}

} // namespace Orvik::Math
