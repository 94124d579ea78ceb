#pragma once

#include "serialization/streams/Serializable.h"

namespace Orvik::Serialization
{

// Read access to the value of one item held in memory, in the item kind order. A getter fails, leaving
// its output untouched, when the held value is not of its kind. GetString and GetData hand back a new
// array (new[]) that the caller frees with delete[], or null.
class IConstDataHolder
{
public:
    virtual bool GetBool(bool& value) const = 0;
    virtual bool GetInt(int& value) const = 0;
    virtual bool GetFloat(float& value) const = 0;
    virtual bool GetDouble(double& value) const = 0;
    virtual bool GetString(char*& text) const = 0;
    virtual bool GetData(unsigned char*& data, int& length) const = 0;
    // Lets the object read itself from the held nested stream.
    virtual bool GetObject(IDeSerialize& object) const = 0;
    virtual ~IConstDataHolder() = default;
};

// Settable value of one item held in memory; each setter replaces the held value, whatever its kind.
class IDataHolder : public virtual IConstDataHolder
{
public:
    virtual bool SetBool(const bool& value) = 0;
    virtual bool SetInt(const int& value) = 0;
    virtual bool SetFloat(const float& value) = 0;
    virtual bool SetDouble(const double& value) = 0;
    virtual bool SetString(const char* text) = 0;
    // A null block or a length of 0 or less holds no bytes.
    virtual bool SetData(const unsigned char* data, int length) = 0;
    // Lets the object write itself into a new nested stream that the holder keeps.
    virtual bool SetObject(const ISerialize& object) = 0;
};

} // namespace Orvik::Serialization
