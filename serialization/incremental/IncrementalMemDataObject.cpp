/*
 * Builds one snapshot as a map from names to holders, comparing each write with the base
 * snapshot's item of the same name. A plain write that matches shares the base's holder by adding
 * a reference. Otherwise a new holder is stored and the unchanged flag drops, unless the name is
 * the note item. Object writes go through CIncrementalDataBuffer::SetObject into a nested
 * snapshot, whose own flag decides between sharing the base's holder and keeping the new one. Each
 * map entry owns one reference, released by RemoveItem, Clear or the destructor, so holders still
 * listed in other snapshots survive.
 */
#include "serialization/incremental/IncrementalMemDataObject.h"

namespace Orvik::Serialization
{

CIncrementalMemDataObject::CIncrementalMemDataObject(const CIncrementalMemDataObject* base)
    : m_base(base), m_items(CoreUtilities::kCharStringMapBuckets), m_unchanged(base != nullptr)
{
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    // Drops this snapshot's reference on every holder; holders still entered in other snapshots
    // stay alive.
    Clear();
}

CSharedDataBuffer* CIncrementalMemDataObject::Find(const char* name) const
{
    const auto entry = m_items.find(Core::CCharString(name));
    return entry != m_items.end() ? entry->second : nullptr;
}

void CIncrementalMemDataObject::Enter(const char* name, CSharedDataBuffer* holder)
{
    // emplace does not replace an existing entry, so every caller removes the name first.
    m_items.emplace(Core::CCharString(name), holder);
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetBool(value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int& value) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetInt(value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetFloat(value);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetDouble(value);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char*& text) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetString(text);
}

bool CIncrementalMemDataObject::ReadData(const char* name, unsigned char*& data, int& length) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetData(data, length);
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& object) const
{
    const CSharedDataBuffer* item = Find(name);
    return item != nullptr && item->GetBuffer().GetObject(object);
}

bool CIncrementalMemDataObject::HasItem(const char* name) const
{
    return Find(name) != nullptr;
}

template <class IsEqual, class Set>
bool CIncrementalMemDataObject::WritePlain(const char* name, IsEqual isEqual, Set set)
{
    // Removing first releases the old value's reference and lets Enter insert under the name.
    RemoveItem(name);
    CSharedDataBuffer* baseItem = m_base != nullptr ? m_base->Find(name) : nullptr;
    if (baseItem != nullptr && isEqual(baseItem->GetBuffer()))
    {
        // The reference added here is the one the new entry takes over, so the base keeps its own.
        baseItem->Share();
        Enter(name, baseItem);
        return true;
    }
    // With the note set to "title", writing a new "title" value sets m_noteChanged and leaves
    // m_unchanged as it was. An empty note matches no name.
    if (m_note.GetLength() > 0 && m_note.EqualsText(name))
        m_noteChanged = true;
    else
        m_unchanged = false;
    // The holder starts with one reference, which Enter hands to the map.
    CSharedDataBuffer* holder = new CSharedDataBuffer();
    set(holder->GetBuffer());
    Enter(name, holder);
    return true;
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    // The lambdas capture the arguments by reference; WritePlain calls them before returning, so
    // the references stay valid.
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(value); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetBool(value); });
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value)
{
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(value); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetInt(value); });
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(value); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetFloat(value); });
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(value); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetDouble(value); });
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(text); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetString(text); });
}

bool CIncrementalMemDataObject::WriteData(const char* name, const unsigned char* data, int length)
{
    return WritePlain(
        name, [&](const CIncrementalDataBuffer& stored) { return stored.IsEqual(data, length); },
        [&](CIncrementalDataBuffer& buffer) { buffer.SetData(data, length); });
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    RemoveItem(name);
    // Unlike the plain writes, an object write has no note exemption.
    CSharedDataBuffer* baseItem = m_base != nullptr ? m_base->Find(name) : nullptr;
    CSharedDataBuffer* holder = new CSharedDataBuffer();
    bool nestedUnchanged = false;
    // The nested snapshot gets no base when the base lacks the name or holds a plain value under
    // it, and then reports changed.
    const bool written = holder->GetBuffer().SetObject(
        object, baseItem != nullptr ? &baseItem->GetBuffer() : nullptr, nestedUnchanged);
    // The parent's flag drops as soon as the nested snapshot saw a change, even when Serialize
    // then fails.
    m_unchanged = m_unchanged && nestedUnchanged;
    if (!written)
    {
        // Releasing the only reference destroys the holder and whatever the object had written
        // into it.
        holder->Release();
        return false;
    }
    if (nestedUnchanged)
    {
        // Only a nested snapshot built on the base's own nested snapshot can be unchanged.
        holder->Release();
        baseItem->Share();
        Enter(name, baseItem);
    }
    else
    {
        Enter(name, holder);
    }
    return true;
}

void CIncrementalMemDataObject::Clear()
{
    // Each entry owns one reference; a shared holder survives in the snapshots that still list it.
    for (auto& entry : m_items)
        entry.second->Release();
    m_items.clear();
}

bool CIncrementalMemDataObject::RemoveItem(const char* name)
{
    const auto entry = m_items.find(Core::CCharString(name));
    if (entry != m_items.end())
    {
        CSharedDataBuffer* holder = entry->second;
        // Erasing before Release keeps the map from ever pointing at a holder that Release may
        // have deleted.
        m_items.erase(entry);
        holder->Release();
    }
    // An absent name is not an error.
    return true;
}

void CIncrementalMemDataObject::SetBase(const CIncrementalMemDataObject* base)
{
    m_base = base;
    // Items already written were compared with the old base, so the snapshot counts as changed
    // until ResetUnchanged.
    m_unchanged = false;
}

void CIncrementalMemDataObject::ResetUnchanged()
{
    // Follows the constructor's rule, so a rewrite on the same base starts from the same state as
    // a new snapshot.
    m_unchanged = m_base != nullptr;
    m_noteChanged = false;
}

} // namespace Orvik::Serialization
