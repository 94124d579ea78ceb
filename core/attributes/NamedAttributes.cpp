/*
 * Stores text attributes in a hash map whose keys are name copies owned by the object: each is
 * allocated with new[] in SetValue and freed with delete[] in RemoveValue, Clear or the
 * destructor. Null names and values are treated as empty text throughout. Copying walks another
 * set's name and value iterators in step and inserts each pair.
 */
#include "core/attributes/NamedAttributes.h"

#include <cstring>

namespace Orvik::Containers
{

namespace
{

const char* TextOrEmpty(const char* text)
{
    // Makes sure no null pointer ever reaches the map's hash or compare.
    return text ? text : "";
}

} // namespace

CNamedAttributes::CNamedAttributes(const CNamedAttributes& other)
    : IConstNamedAttributes(), INamedAttributes()
{
    // Copies go through SetValue, so every key gets its own allocation.
    CopyFrom(other);
}

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& other)
{
    CopyFrom(other);
}

CNamedAttributes::~CNamedAttributes()
{
    Clear();
}

const char* CNamedAttributes::GetValue(const char* name) const
{
    // The map hashes and compares key text, so a caller's buffer finds the stored copy.
    const auto entry = m_map.find(TextOrEmpty(name));
    return entry == m_map.end() ? nullptr : entry->second.GetText();
}

TIConstValueIterator<const char*>* CNamedAttributes::GetNamesIterator() const
{
    return new TStdConstValueIterator<const char*, CMap, CFirstAdapt>(&m_map);
}

TIConstValueIterator<const char*>* CNamedAttributes::GetValuesIterator() const
{
    return new TStdConstValueIterator<const char*, CMap, CSecondAdapt>(&m_map);
}

void CNamedAttributes::SetValue(const char* name, const char* value)
{
    name = TextOrEmpty(name);
    value = TextOrEmpty(value);
    const auto entry = m_map.find(name);
    if (entry != m_map.end())
    {
        entry->second.Assign(value);
        return;
    }
    const size_t size = std::strlen(name) + 1;
    char* key = new char[size];
    std::memcpy(key, name, size);
    m_map.emplace(key, Orvik::Core::CCharString(value));
}

void CNamedAttributes::RemoveValue(const char* name)
{
    const auto entry = m_map.find(TextOrEmpty(name));
    if (entry == m_map.end())
    {
        return;
    }
    // The key is saved before erase, because erase invalidates entry.
    const char* key = entry->first;
    m_map.erase(entry);
    delete[] key;
}

void CNamedAttributes::Clear()
{
    for (auto& entry : m_map)
    {
        // The map does not free char arrays, so the keys are deleted before clear() drops the
        // entries.
        delete[] entry.first;
    }
    m_map.clear();
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other)
{
    TIConstValueIterator<const char*>* names = other.GetNamesIterator();
    TIConstValueIterator<const char*>* values = other.GetValuesIterator();
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        SetValue(names->GetCurrent(), values->GetCurrent());
    }
    delete names;
    delete values;
}

} // namespace Orvik::Containers
