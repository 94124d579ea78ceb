#pragma once

#include "serialization/streams/DataHolder.h"
#include "serialization/streams/DataStream.h"

#include <cstdint>

namespace Orvik::Serialization
{

class CMemDataObject;

// The value of one item of the in-memory data object: a type tag with the raw bytes of the value
// (numbers in their in-memory representation), or a nested data object for an object item. A getter
// succeeds only for its own kind (and, for numbers, the exact size); setters replace whatever was held.
// Serialize writes the int "type" (the tag) and the "value" (the bytes as a data item, or the nested
// object), a stored form that files keep, so the tag numbers are fixed. The buffer owns its payload.
class CDataBuffer : public virtual IDataHolder, public virtual ISerializable
{
public:
    static constexpr char s_classId[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";

    enum : int
    {
        kTypeEmpty = -1,
        kTypeObject = 0,
        kTypeBool = 1,
        kTypeInt = 2,
        kTypeFloat = 3,
        kTypeDouble = 4,
        kTypeString = 5,
        kTypeData = 6,
    };

    // An empty buffer (tag -1) with room for size bytes.
    explicit CDataBuffer(int size = 0);
    ~CDataBuffer() override;

    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    bool GetBool(bool& value) const override;
    bool GetInt(int& value) const override;
    bool GetFloat(float& value) const override;
    bool GetDouble(double& value) const override;
    // True for a string item: a new terminated copy of the text, or null when none is held. A stored text
    // that lacks its terminator is copied with one added.
    bool GetString(char*& text) const override;
    // True for a data item: a new copy of the bytes and their count, or null and 0.
    bool GetData(unsigned char*& data, int& length) const override;
    bool GetObject(IDeSerialize& object) const override;

    // All setters return true. A null text holds no payload.
    bool SetBool(const bool& value) override;
    bool SetInt(const int& value) override;
    bool SetFloat(const float& value) override;
    bool SetDouble(const double& value) override;
    bool SetString(const char* text) override;
    bool SetData(const unsigned char* data, int length) override;
    // Keeps a new nested data object that the object has serialized itself into, whatever it answered.
    bool SetObject(const ISerialize& object) override;

    // Whether the buffer holds this value, of this kind. Two NaNs are equal, so that an unchanged NaN does
    // not count as a change. A null text equals a string item without payload; no bytes (null or a length
    // of 0 or less) equal a data item without payload.
    virtual bool IsEqual(const bool& value) const;
    virtual bool IsEqual(const int& value) const;
    virtual bool IsEqual(const float& value) const;
    virtual bool IsEqual(const double& value) const;
    virtual bool IsEqual(const char* text) const;
    virtual bool IsEqual(const unsigned char* data, int length) const;

    bool Serialize(IWriteDataStream& stream) const override;
    // Replaces the value by the stored one; the stored tag is taken as it is. False when "type" is
    // missing (the previous tag stays) or "value" is missing (no payload).
    bool DeSerialize(const IReadDataStream& stream) override;
    virtual const char* GetClassId() const;

private:
    void Release();
    // The payload when the tag is the kind's and the size is exact, else null.
    const unsigned char* FixedSizeValue(int type, std::int64_t size) const;

    std::int64_t m_length = 0;
    int m_type = kTypeEmpty;
    unsigned char* m_bytes = nullptr;
    CMemDataObject* m_object = nullptr;
};

} // namespace Orvik::Serialization
