/*
 * Writes a named-attributes container as a "count" and one indexed name/value object per
 * attribute, and rebuilds a container from that form. Serialize takes the names and values from
 * two separate iterators of the container and walks them in step. DeSerialize caps the stored
 * count through ItemsToRead before reading any object.
 */
#include "serialization/named/NamedAttributesSerializer.h"

#include "core/strings/IntToCharString.h"
#include "serialization/named/NamedValue.h"
#include "serialization/streams/StoredCount.h"

#include <memory>

namespace Orvik::Serialization
{

using CTextIterator = Containers::TIConstValueIterator<const char*>;

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const
{
    const std::unique_ptr<CTextIterator> names(m_pAttributes->GetNamesIterator());
    const std::unique_ptr<CTextIterator> values(m_pAttributes->GetValuesIterator());
    // Without either iterator nothing is written, not even "count".
    if (!names || !values)
        return true;
    // This pass only counts names, so "count" is the number of names, and both iterators are
    // restarted with First before writing.
    int count = 0;
    for (names->First(); !names->IsDone(); names->Next())
        ++count;
    stream.WriteInt("count", count);
    Core::CCharString index;
    names->First();
    values->First();
    // The loop stops at the shorter iterator, so with fewer values than names fewer objects are
    // written than "count" claims.
    for (int i = 0; !names->IsDone() && !values->IsDone(); ++i, names->Next(), values->Next())
    {
        Core::IntToCharString(i, index);
        stream.WriteObject(index.GetText(),
                           TSerializableNamedValue<char*>(names->GetCurrent(), values->GetCurrent()));
    }
    return true;
}

bool CNamedAttributesDeSerializer::DeSerialize(const IReadDataStream& stream)
{
    m_pAttributes->Clear();
    int stored = 0;
    if (!stream.ReadInt("count", stored))
        return true;
    int count = 0;
    // For example, a stored 5 in a stream holding "count" and two objects gives a CountItems of 3,
    // so indices 0 to 2 are tried, index 2 is missing, and the result is false.
    if (!ItemsToRead(stream, stored, count))
        return false;
    bool read = true;
    Core::CCharString index;
    for (int i = 0; i < count; ++i)
    {
        Core::IntToCharString(i, index);
        TSerializableNamedValue<char*> attribute;
        // The read is placed before && so every index is still read after an earlier failure.
        read = stream.ReadObject(index.GetText(), attribute) && read;
        m_pAttributes->SetValue(attribute.GetName(), attribute.GetValue());
    }
    return read;
}

} // namespace Orvik::Serialization
