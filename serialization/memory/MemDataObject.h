#pragma once

#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"
#include "serialization/memory/DataBuffer.h"
#include "serialization/streams/DataStream.h"

#include <memory>
#include <unordered_map>

namespace Orvik::Serialization
{

// The in-memory data stream: named, typed items, each held in a CDataBuffer that the object owns, in a
// hash map whose order carries no meaning. A read succeeds only for the kind and size the item was
// written with. Being serializable itself, it copies all its items into any other stream as
// "ItemsCount", then "ItemName<i>" (the name) and "Item<i>" (the buffer) for i from 0, and reads them
// back from that form.
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    CMemDataObject();
    ~CMemDataObject() override;

    CMemDataObject(const CMemDataObject&) = delete;
    CMemDataObject& operator=(const CMemDataObject&) = delete;

    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    // A string item written with a null text reads as null.
    bool ReadString(const char* name, char*& text) const override;
    bool ReadData(const char* name, unsigned char*& data, int& length) const override;
    bool ReadObject(const char* name, IDeSerialize& object) const override;

    virtual bool HasItem(const char* name) const;

    // Writes never fail; a null text is kept as null.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const unsigned char* data, int length) override;
    // True whatever the object's Serialize answered.
    bool WriteObject(const char* name, const ISerialize& object) override;

    // True also when there was no such item.
    virtual bool RemoveItem(const char* name);
    virtual void Clear();

    // True only when every write succeeded.
    bool Serialize(IWriteDataStream& stream) const override;
    // Discards the current items, then reads those of the stored form; a name read twice keeps its first
    // item. An item whose name or buffer is missing is skipped and makes the result false, as does a
    // missing count (no items). The count is taken as StoredCount.h says: a negative one reads no items, one
    // above the cap reads nothing and gives false.
    bool DeSerialize(const IReadDataStream& stream) override;
    int CountItems() const override { return static_cast<int>(m_items.size()); }

private:
    const CDataBuffer* Find(const char* name) const;
    // Replaces any item of the name by a new empty buffer and returns it.
    CDataBuffer& NewItem(const char* name);

    std::unordered_map<Core::CCharString, std::unique_ptr<CDataBuffer>, CoreUtilities::CCharStringHash,
                       CoreUtilities::CCharStringEquals>
        m_items;
};

} // namespace Orvik::Serialization
