#pragma once

#include "serialization/streams/DataStream.h"

#include <string>

namespace Orvik::Serialization::Testing
{

// A stream that hands every read to another and counts the reads asked of it and of the streams nested in it,
// all levels together: a reader's work in items tried, whatever the machine.
class CCountedReads : public IReadDataStream
{
public:
    explicit CCountedReads(const IReadDataStream& stream, int* count = nullptr)
        : m_stream(&stream), m_count(count != nullptr ? count : &m_own)
    {
    }

    int Count() const { return *m_count; }

    bool ReadBool(const char* name, bool& value) const override { return Counted().ReadBool(name, value); }
    bool ReadInt(const char* name, int& value) const override { return Counted().ReadInt(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return Counted().ReadFloat(name, value); }
    bool ReadDouble(const char* name, double& value) const override
    {
        return Counted().ReadDouble(name, value);
    }
    bool ReadString(const char* name, char*& text) const override { return Counted().ReadString(name, text); }
    bool ReadData(const char* name, unsigned char*& data, int& length) const override
    {
        return Counted().ReadData(name, data, length);
    }
    bool ReadObject(const char* name, IDeSerialize& object) const override
    {
        CNested nested(object, m_count);
        return Counted().ReadObject(name, nested);
    }
    int CountItems() const override { return m_stream->CountItems(); }

private:
    // The object reading its nested stream through a counting one.
    struct CNested : public IDeSerialize
    {
        CNested(IDeSerialize& object, int* count) : m_object(&object), m_count(count) {}
        bool DeSerialize(const IReadDataStream& stream) override
        {
            return m_object->DeSerialize(CCountedReads(stream, m_count));
        }
        IDeSerialize* m_object;
        int* m_count;
    };

    const IReadDataStream& Counted() const
    {
        ++*m_count;
        return *m_stream;
    }

    const IReadDataStream* m_stream;
    mutable int m_own = 0;
    int* m_count;
};

// The elements of an XML text: its start and empty-element tags.
inline int CountElements(const std::string& text)
{
    int count = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        count += at + 1 < text.size() && text[at + 1] != '/' && text[at + 1] != '?' && text[at + 1] != '!';
    return count;
}

} // namespace Orvik::Serialization::Testing
