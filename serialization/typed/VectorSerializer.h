#pragma once

#include "core/containers/DynamicVector.h"
#include "core/strings/CharString.h"
#include "core/strings/IntToCharString.h"
#include "serialization/streams/DataStream.h"

#include <type_traits>

namespace Orvik::Serialization
{

// Item names of a vector stored under a prefix P: P + "Count" for the number of elements, P + the decimal
// index for each element.
class CVectorItemNames
{
public:
    explicit CVectorItemNames(const char* prefix) : m_prefix(prefix) {}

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

// Writes the elements of a vector as numbered items: floats as float items, any other element (a settings
// object, a CTypeSerializer) as an object item through its own Serialize. Made on the spot around the vector
// and a prefix, neither owned, and handed to WriteObject.
template <class T, class Growth> class TVectorSerializer : public virtual ISerialize
{
public:
    TVectorSerializer(const Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : m_pVector(&vector), m_prefix(prefix)
    {
    }

    // Every item is written even after a failure; true only when all writes succeeded.
    bool Serialize(IWriteDataStream& stream) const override
    {
        CVectorItemNames names(m_prefix);
        const int count = m_pVector->GetSize();
        bool written = stream.WriteInt(names.Count(), count);
        for (int i = 0; i < count; ++i)
        {
            if constexpr (std::is_same_v<T, float>)
                written = stream.WriteFloat(names.Element(i), (*m_pVector)[i]) && written;
            else
                written = stream.WriteObject(names.Element(i), (*m_pVector)[i]) && written;
        }
        return written;
    }

    ~TVectorSerializer() override = default;

private:
    const Core::TNCDynamicVector<T, Growth>* m_pVector;
    const char* m_prefix;
};

// Reads as many numbered items as the vector holds, each in place (floats as float items, any other element
// through its own DeSerialize); the stored count is not read. An element whose read fails keeps what it held.
template <class T, class Growth> class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : m_pVector(&vector), m_prefix(prefix)
    {
    }

    // Every item is read; true only when all reads succeeded (true for an empty vector).
    bool DeSerialize(const IReadDataStream& stream) override
    {
        CVectorItemNames names(m_prefix);
        bool read = true;
        for (int i = 0; i < m_pVector->GetSize(); ++i)
        {
            if constexpr (std::is_same_v<T, float>)
                read = stream.ReadFloat(names.Element(i), (*m_pVector)[i]) && read;
            else
                read = stream.ReadObject(names.Element(i), (*m_pVector)[i]) && read;
        }
        return read;
    }

    ~TVectorDeSerializer() override = default;

protected:
    Core::TNCDynamicVector<T, Growth>* m_pVector;
    const char* m_prefix;
};

// Reads the stored count first and resizes the vector to it (added elements default-initialised), then every
// element as TVectorDeSerializer does. A missing count, or one below 0 or above 2^20, fails with the vector
// untouched.
template <class T, class Growth> class TDynamicVectorDeSerializer : public TVectorDeSerializer<T, Growth>
{
public:
    static constexpr int kMaxCount = 1 << 20;

    TDynamicVectorDeSerializer(Core::TNCDynamicVector<T, Growth>& vector, const char* prefix)
        : TVectorDeSerializer<T, Growth>(vector, prefix)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        CVectorItemNames names(this->m_prefix);
        int count = 0;
        if (!stream.ReadInt(names.Count(), count) || count < 0 || count > kMaxCount)
            return false;
        Core::TNCDynamicVector<T, Growth>& vector = *this->m_pVector;
        const int oldSize = vector.GetSize();
        vector.SetSize(count, true);
        for (int i = oldSize; i < count; ++i)
            vector[i] = T();
        return TVectorDeSerializer<T, Growth>::DeSerialize(stream);
    }

    ~TDynamicVectorDeSerializer() override = default;
};

} // namespace Orvik::Serialization
