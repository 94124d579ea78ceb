#pragma once

namespace Orvik::Serialization
{

class IReadDataStream;
class IWriteDataStream;

// An object that writes its state as named, typed items into a data stream.
class ISerialize
{
public:
    // Writes the object's items into the stream; true on success.
    virtual bool Serialize(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

// An object that restores its state from the named, typed items of a data stream.
class IDeSerialize
{
public:
    // Reads the object's items back; true on success.
    virtual bool DeSerialize(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

// An object that can be both written and read back.
class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
};

} // namespace Orvik::Serialization
