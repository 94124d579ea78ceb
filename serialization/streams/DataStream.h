#pragma once

#include "serialization/streams/Serializable.h"

namespace Orvik::Serialization
{

// Read side of a stream of named items. An item has one of seven kinds, always listed in this order:
// bool, int, float, double, string, data (a block of bytes) and object (a nested stream).
// Names are compared byte for byte. A read of a missing item returns false and leaves its outputs as
// they were. ReadString and ReadData hand back a new array (new[]) that the caller frees with delete[].
class IReadDataStream
{
public:
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    virtual bool ReadInt(const char* name, int& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    // The text as a new array, or null.
    virtual bool ReadString(const char* name, char*& text) const = 0;
    // The bytes as a new array and their count, or null and 0.
    virtual bool ReadData(const char* name, unsigned char*& data, int& length) const = 0;
    // Lets the object read itself from the item's nested stream; false when there is no such item,
    // otherwise the object's DeSerialize result.
    virtual bool ReadObject(const char* name, IDeSerialize& object) const = 0;
    // How many items the stream holds (a nested object counts as one), or -1 when it cannot tell. A
    // count read from the stream claims at most this many numbered items (see StoredCount.h).
    virtual int CountItems() const { return -1; }
    virtual ~IReadDataStream() = default;
};

// Write side of a stream of named items. Every write first removes an item of the same name, whatever
// its kind. Names and texts stay the caller's: the stream copies what it keeps.
class IWriteDataStream
{
public:
    virtual bool WriteBool(const char* name, const bool& value) = 0;
    virtual bool WriteInt(const char* name, const int& value) = 0;
    virtual bool WriteFloat(const char* name, const float& value) = 0;
    virtual bool WriteDouble(const char* name, const double& value) = 0;
    virtual bool WriteString(const char* name, const char* text) = 0;
    // A null block or a length of 0 or less writes an empty data item.
    virtual bool WriteData(const char* name, const unsigned char* data, int length) = 0;
    // Creates the item's nested stream and lets the object write itself into it.
    virtual bool WriteObject(const char* name, const ISerialize& object) = 0;
    virtual ~IWriteDataStream() = default;
};

// What every stream implementation exposes: both sides.
class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
};

} // namespace Orvik::Serialization
