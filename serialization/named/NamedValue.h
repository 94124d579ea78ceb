#pragma once

#include "core/strings/CharString.h"
#include "serialization/streams/DataStream.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"

namespace Orvik::Serialization
{

// How a named value of type T writes and reads its "value" item.
template <class T> struct TNamedValueItem;

template <> struct TNamedValueItem<int>
{
    static bool Write(IWriteDataStream& stream, const int& value) { return stream.WriteInt("value", value); }
    static bool Read(const IReadDataStream& stream, int& value) { return stream.ReadInt("value", value); }
};

template <> struct TNamedValueItem<float>
{
    static bool Write(IWriteDataStream& stream, const float& value)
    {
        return stream.WriteFloat("value", value);
    }
    static bool Read(const IReadDataStream& stream, float& value) { return stream.ReadFloat("value", value); }
};

// Takes the text read into a string: a read of nothing counts as the empty text.
inline void TakeReadText(Core::CCharString& target, char* text)
{
    if (text != nullptr)
        target.Attach(text);
    else
        target.Assign("");
}

// A name and an int or float value, stored as the string "name" and the typed item "value"; copyable, as the
// element of the lists that persist states. The value is set only by construction, assignment and reads.
template <class T> class TSerializableNamedValue : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, T value) : m_name(name), m_value(value) {}
    TSerializableNamedValue(const TSerializableNamedValue&) = default;
    TSerializableNamedValue& operator=(const TSerializableNamedValue&) = default;
    ~TSerializableNamedValue() override = default;

    const char* GetName() const { return m_name.GetText(); }
    void SetName(const char* name) { m_name.Assign(name); }
    const T& GetValue() const { return m_value; }
    void SetValue(const T& value) { m_value = value; }

    // Both items are always written; true when both were.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetText());
        const bool valueWritten = TNamedValueItem<T>::Write(stream, m_value);
        return nameWritten && valueWritten;
    }

    // Both items are always read; each read that fails leaves its part as it was. True when both were read.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            TakeReadText(m_name, name);
        const bool valueRead = TNamedValueItem<T>::Read(stream, m_value);
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_name;
    T m_value{};
};

// A name and a text value, both stored as strings: "name" and "value". The value is taken from a read only
// together with a name: a stream without "name" leaves the value as it was, and one with "name" but without
// "value" empties it.
template <> class TSerializableNamedValue<char*> : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, const char* value) : m_name(name), m_value(value) {}
    TSerializableNamedValue(const TSerializableNamedValue&) = default;
    TSerializableNamedValue& operator=(const TSerializableNamedValue&) = default;
    ~TSerializableNamedValue() override = default;

    const char* GetName() const { return m_name.GetText(); }
    void SetName(const char* name) { m_name.Assign(name); }
    const char* GetValue() const { return m_value.GetText(); }
    void SetValue(const char* value) { m_value.Assign(value); }

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetText());
        const bool valueWritten = stream.WriteString("value", m_value.GetText());
        return nameWritten && valueWritten;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            TakeReadText(m_name, name);
        char* value = nullptr;
        const bool valueRead = stream.ReadString("value", value);
        if (nameRead)
            TakeReadText(m_value, valueRead ? value : nullptr);
        else
            delete[] value;
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_name;
    Core::CCharString m_value;
};

// A name and an existing object that writes and reads its own items under "value", in place. The object is
// not owned and must exist while the pair is written or read.
template <class T> class TSerializableNamedPointer : public virtual ISerializable
{
public:
    TSerializableNamedPointer(const char* name, T* object) : m_name(name), m_pObject(object) {}
    ~TSerializableNamedPointer() override = default;

    const char* GetName() const { return m_name.GetText(); }
    T* GetObject() const { return m_pObject; }

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetText());
        const bool valueWritten = stream.WriteObject("value", *m_pObject);
        return nameWritten && valueWritten;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            TakeReadText(m_name, name);
        const bool valueRead = stream.ReadObject("value", *m_pObject);
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_name;
    T* m_pObject;
};

// A name and an object of any class behind interface T, stored as the string "name" and the typed object
// "value" (class id and content), so that reading recreates the object through the object factory registry.
// Copies share the object; the pair never destroys it on its own: whoever takes the object from the pair owns
// it. A read replaces the object, destroying the one held.
template <class T> class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() = default;
    TSerializableNamedTypedPointer(const char* name, T* value) : m_name(name), m_pValue(value) {}
    TSerializableNamedTypedPointer(const TSerializableNamedTypedPointer&) = default;
    TSerializableNamedTypedPointer& operator=(const TSerializableNamedTypedPointer&) = default;
    ~TSerializableNamedTypedPointer() override = default;

    const char* GetName() const { return m_name.GetText(); }
    void SetName(const char* name) { m_name.Assign(name); }
    T* GetValue() const { return m_pValue; }
    // Holds the object (or null) without destroying the one held before.
    void SetValue(T* value) { m_pValue = value; }
    // Destroys the object held, if any.
    void DestroyValue()
    {
        delete m_pValue;
        m_pValue = nullptr;
    }

    // Both items are always written; a null object is stored as "isNull" true. True when both were written.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetText());
        const bool valueWritten = stream.WriteObject("value", CTypeSerializer(m_pValue));
        return nameWritten && valueWritten;
    }

    // True only when the name and the object were read and there is an object: a stored null reads as false.
    bool DeSerialize(const IReadDataStream& stream) override
    {
        DestroyValue();
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            TakeReadText(m_name, name);
        TRuntimeDeSerializer<T> reader;
        const bool valueRead = stream.ReadObject("value", reader);
        m_pValue = reader.GetObject();
        return nameRead && valueRead && m_pValue != nullptr;
    }

private:
    Core::CCharString m_name;
    T* m_pValue = nullptr;
};

} // namespace Orvik::Serialization
