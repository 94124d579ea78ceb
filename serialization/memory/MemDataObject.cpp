/*
 * Keeps a data object's items in memory as a map from names to buffers, each CDataBuffer owned by
 * its entry, so removing, replacing or clearing an item frees its value. Each write removes any
 * earlier item of that name and stores a new buffer. Each read finds the buffer by name and lets
 * it check the kind. Serialize flattens the map into an item count followed by numbered name and
 * value pairs, and DeSerialize rebuilds the map from them.
 */
#include "serialization/memory/MemDataObject.h"

#include "serialization/streams/StoredCount.h"

#include "core/strings/IntToCharString.h"

namespace Orvik::Serialization
{

namespace
{

// The stored form's name for item i: the prefix followed by the decimal digits of i.
Core::CCharString NumberedName(const char* prefix, int index)
{
    // For example, the prefix "Item" and index 12 give "Item12".
    Core::CCharString digits;
    Core::IntToCharString(index, digits);
    Core::CCharString name(prefix);
    name.AppendString(digits, false);
    return name;
}

} // namespace

CMemDataObject::CMemDataObject() : m_items(CoreUtilities::kCharStringMapBuckets) {}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    const auto entry = m_items.find(Core::CCharString(name));
    // The map keeps ownership; the pointer stays valid until the item is removed or replaced.
    return entry != m_items.end() ? entry->second.get() : nullptr;
}

CDataBuffer& CMemDataObject::NewItem(const char* name)
{
    // emplace does not replace an existing key, so the old item is removed first and the new
    // buffer always goes in.
    RemoveItem(name);
    auto buffer = std::make_unique<CDataBuffer>(0);
    // The reference stays valid after the move, because moving the unique_ptr does not move the
    // buffer it owns.
    CDataBuffer& item = *buffer;
    m_items.emplace(Core::CCharString(name), std::move(buffer));
    return item;
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* item = Find(name);
    // Reads fail for an absent name or for a value of another kind.
    return item != nullptr && item->GetBool(value);
}

bool CMemDataObject::ReadInt(const char* name, int& value) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetInt(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetFloat(value);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetDouble(value);
}

bool CMemDataObject::ReadString(const char* name, char*& text) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetString(text);
}

bool CMemDataObject::ReadData(const char* name, unsigned char*& data, int& length) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetData(data, length);
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    const CDataBuffer* item = Find(name);
    return item != nullptr && item->GetObject(object);
}

bool CMemDataObject::HasItem(const char* name) const
{
    return Find(name) != nullptr;
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    // The setter gives the empty buffer its kind, and every setter returns true.
    return NewItem(name).SetBool(value);
}

bool CMemDataObject::WriteInt(const char* name, const int& value)
{
    return NewItem(name).SetInt(value);
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    return NewItem(name).SetFloat(value);
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    return NewItem(name).SetDouble(value);
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return NewItem(name).SetString(text);
}

bool CMemDataObject::WriteData(const char* name, const unsigned char* data, int length)
{
    return NewItem(name).SetData(data, length);
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    // The object writes into a fresh nested object, and the write reports true even when Serialize
    // fails.
    return NewItem(name).SetObject(object);
}

bool CMemDataObject::RemoveItem(const char* name)
{
    // Erasing destroys the buffer; an absent name is not an error.
    m_items.erase(Core::CCharString(name));
    return true;
}

void CMemDataObject::Clear()
{
    m_items.clear();
}

bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    // For example, two items give ItemsCount 2, then ItemName0 and Item0, then ItemName1 and
    // Item1, in the map's iteration order.
    bool ok = stream.WriteInt("ItemsCount", static_cast<int>(m_items.size()));
    int index = 0;
    for (const auto& [name, buffer] : m_items)
    {
        // ok is placed last so that each write still runs after an earlier one has failed.
        ok = stream.WriteString(NumberedName("ItemName", index).GetText(), name.GetText()) && ok;
        ok = stream.WriteObject(NumberedName("Item", index).GetText(), *buffer) && ok;
        ++index;
    }
    return ok;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream)
{
    // Starting with no items means the result holds only what was read.
    Clear();
    int stored = 0;
    bool ok = stream.ReadInt("ItemsCount", stored);
    int count = 0;
    // ItemsToRead turns the stored count into the number of items to read; when it refuses,
    // reading stops with no items.
    if (!ItemsToRead(stream, stored, count))
        return false;
    for (int index = 0; index < count; ++index)
    {
        auto buffer = std::make_unique<CDataBuffer>(0);
        // Each value is read into a fresh buffer, so a failed item leaves nothing behind in the
        // map.
        const bool bufferRead = stream.ReadObject(NumberedName("Item", index).GetText(), *buffer);
        char* name = nullptr;
        const bool nameRead = stream.ReadString(NumberedName("ItemName", index).GetText(), name);
        // An item is kept only when both its value and its name were read; otherwise it is dropped
        // and the result becomes false, while later items are still read. With a duplicate name,
        // emplace keeps the first item.
        if (bufferRead && nameRead)
            m_items.emplace(Core::CCharString(name), std::move(buffer));
        else
            ok = false;
        // The name array belongs to this method and is freed on every path, read or not.
        delete[] name;
    }
    return ok;
}

} // namespace Orvik::Serialization
