#pragma once

#include "core/containers/DynamicVector.h"
#include "core/strings/CharString.h"
#include "core/strings/IntToCharString.h"
#include "serialization/streams/DataStream.h"
#include "serialization/streams/StoredCount.h"

#include <type_traits>

namespace Orvik::Serialization
{

// Item names of a container stored under a prefix P: P + "Count" for the number of elements, P + the decimal
// index (classic locale, no leading zeros) for each element. Each call returns a text valid until the next.
class CContainerItemNames
{
public:
    explicit CContainerItemNames(const char* prefix) : m_prefix(prefix) {}

    const char* Count()
    {
        m_name.Assign(m_prefix);
        m_name.Append("Count", false);
        return m_name.GetText();
    }

    const char* Element(int index)
    {
        Core::IntToCharString(index, m_index);
        m_name.Assign(m_prefix);
        m_name.AppendString(m_index, false);
        return m_name.GetText();
    }

private:
    const char* m_prefix;
    Core::CCharString m_name;
    Core::CCharString m_index;
};

// How every container serializer stores its elements: a float as a float item, any other element as an object
// item through its own Serialize and DeSerialize.
struct CContainerElements
{
    template <class T> static bool Write(IWriteDataStream& stream, const char* name, const T& element)
    {
        if constexpr (std::is_same_v<T, float>)
            return stream.WriteFloat(name, element);
        else
            return stream.WriteObject(name, element);
    }

    template <class T> static bool Read(const IReadDataStream& stream, const char* name, T& element)
    {
        if constexpr (std::is_same_v<T, float>)
            return stream.ReadFloat(name, element);
        else
            return stream.ReadObject(name, element);
    }

    // Writes the count, then count elements from first on under their numbered names. Every write is made
    // even after a failure; true only when all succeeded.
    template <class Iterator>
    static bool WriteAll(IWriteDataStream& stream, const char* prefix, int count, Iterator first)
    {
        CContainerItemNames names(prefix);
        bool written = stream.WriteInt(names.Count(), count);
        for (int i = 0; i < count; ++i, ++first)
            written = Write(stream, names.Element(i), *first) && written;
        return written;
    }

    // Frees what a read element holds beyond its own lifetime (the object of a named typed pointer), for an
    // element that is dropped instead of kept.
    template <class T> static void Discard(T& element)
    {
        if constexpr (requires { element.DestroyValue(); })
            element.DestroyValue();
    }
};

// Writes the elements of a standard sequence container (a linked list of named values, for one) as numbered
// items under a prefix, after their count. Made on the spot around the container and the prefix, neither
// owned, and handed to WriteObject.
template <class List> class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const List& list, const char* prefix) : m_pList(&list), m_prefix(prefix) {}
    ~TStdContainerSerializer() override = default;

    // Every item is written even after a failure; true only when all writes succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        int count = 0;
        for (auto element = m_pList->begin(); element != m_pList->end(); ++element)
            ++count;
        return CContainerElements::WriteAll(stream, m_prefix, count, m_pList->begin());
    }

private:
    const List* m_pList;
    const char* m_prefix;
};

// Appends the elements stored by TStdContainerSerializer to a standard sequence container (not cleared
// first). Each element is read into a fresh default element and a copy appended while every read so far
// succeeded; after the first failure the remaining items are still read, and each element read but not
// appended is destroyed together with the object it holds.
template <class List> class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    TStdContainerDeSerializer(List& list, const char* prefix) : m_pList(&list), m_prefix(prefix) {}
    ~TStdContainerDeSerializer() override = default;

    // False when the count is missing or any element failed. The count is taken as StoredCount.h says: a
    // negative one reads no items, one above the cap reads nothing and is false.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        CContainerItemNames names(m_prefix);
        int stored = 0;
        bool read = stream.ReadInt(names.Count(), stored);
        int count = 0;
        if (!ItemsToRead(stream, stored, count))
            return false;
        for (int i = 0; i < count; ++i)
        {
            typename List::value_type element;
            read = CContainerElements::Read(stream, names.Element(i), element) && read;
            if (read)
                m_pList->push_back(element);
            else
                CContainerElements::Discard(element);
        }
        return read;
    }

private:
    List* m_pList;
    const char* m_prefix;
};

// Writes the elements of a dynamic vector (floats, CTypeSerializer objects, settings objects) as numbered
// items under a prefix, after their count. Made on the spot around the vector and a prefix, neither owned,
// and handed to WriteObject.
template <class T, class Growth> class TVectorSerializer : public virtual ISerialize
{
public:
    TVectorSerializer(const Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : m_pVector(&vector), m_prefix(prefix)
    {
    }
    ~TVectorSerializer() override = default;

    // Every item is written even after a failure; true only when all writes succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        return CContainerElements::WriteAll(stream, m_prefix, m_pVector->GetSize(), m_pVector->GetArray());
    }

private:
    const Core::TNCDynamicVector<T, Growth>* m_pVector;
    const char* m_prefix;
};

// Reads as many numbered items as the vector holds, each in place (floats as float items, any other element
// through its own DeSerialize); the stored count is not read. An element whose read fails keeps what it held
// (a runtime deserializer element: no object).
template <class T, class Growth> class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : m_pVector(&vector), m_prefix(prefix)
    {
    }
    ~TVectorDeSerializer() override = default;

    // Every item is read; true only when all reads succeeded (true for an empty vector).
    bool DeSerialize(const IReadDataStream& stream) override
    {
        CContainerItemNames names(m_prefix);
        bool read = true;
        for (int i = 0; i < m_pVector->GetSize(); ++i)
            read = CContainerElements::Read(stream, names.Element(i), (*m_pVector)[i]) && read;
        return read;
    }

protected:
    Core::TNCDynamicVector<T, Growth>* m_pVector;
    const char* m_prefix;
};

// Reads the stored count first and resizes the vector to it (shrinking allowed; added elements
// default-initialised), then every element as TVectorDeSerializer does. The count is taken as StoredCount.h
// says: a negative one empties the vector, one the stream cannot hold grows the vector only by the items the
// stream could hold, and a missing count or one above the cap fails with the vector untouched.
template <class T, class Growth> class TDynamicVectorDeSerializer : public TVectorDeSerializer<T, Growth>
{
public:
    TDynamicVectorDeSerializer(Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : TVectorDeSerializer<T, Growth>(vector, prefix)
    {
    }
    ~TDynamicVectorDeSerializer() override = default;

    bool DeSerialize(const IReadDataStream& stream) override
    {
        CContainerItemNames names(this->m_prefix);
        int stored = 0;
        int count = 0;
        if (!stream.ReadInt(names.Count(), stored) || !ItemsToRead(stream, stored, count))
            return false;
        Core::TNCDynamicVector<T, Growth>& vector = *this->m_pVector;
        const int oldSize = vector.GetSize();
        vector.SetSize(count, true);
        for (int i = oldSize; i < count; ++i)
            vector[i] = T();
        return TVectorDeSerializer<T, Growth>::DeSerialize(stream);
    }
};

} // namespace Orvik::Serialization
