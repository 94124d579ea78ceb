#pragma once

#include "serialization/memory/MemDataObject.h"
#include "serialization/xml/XmlDataObject.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Orvik::Serialization::Testing
{

// The streams an object is stored in: the in-memory object, and an XML document printed to text and parsed
// again, so that only what the text holds comes back.
enum class EStreamKind
{
    Memory,
    Xml,
};

// Both kinds, for tests that store in each in turn.
inline constexpr EStreamKind kStreams[] = {EStreamKind::Memory, EStreamKind::Xml};

inline const char* NameOf(EStreamKind kind)
{
    return kind == EStreamKind::Memory ? "memory" : "xml";
}

// Writes whatever the function writes: hand-made stored forms, complete or broken.
class CWriteFunction : public ISerialize
{
public:
    explicit CWriteFunction(std::function<void(IWriteDataStream&)> write) : m_write(std::move(write)) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        m_write(stream);
        return true;
    }

private:
    std::function<void(IWriteDataStream&)> m_write;
};

// Reads with the function, for looking into stored forms; the function's result.
class CReadFunction : public IDeSerialize
{
public:
    explicit CReadFunction(std::function<bool(const IReadDataStream&)> read) : m_read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_read;
};

// Stores what the writer writes under the item name, then gives the stored stream to check. The XML text of
// the document is kept in xmlText when asked for.
template <class Check>
void StoreAndCheck(EStreamKind kind, const char* name, const ISerialize& writer, Check check,
                   std::string* xmlText = nullptr)
{
    if (kind == EStreamKind::Memory)
    {
        CMemDataObject memory;
        memory.WriteObject(name, writer);
        check(static_cast<const IReadDataStream&>(memory));
        return;
    }
    CXmlDataObject written("root", 0);
    written.WriteObject(name, writer);
    char* text = nullptr;
    written.GetText(text);
    const std::unique_ptr<char[]> owned(text);
    const std::string printed = text != nullptr ? text : "";
    if (xmlText != nullptr)
        *xmlText = printed;
    CXmlDataObject parsed("root", 0);
    parsed.Parse(printed.data(), static_cast<int>(printed.size()));
    check(static_cast<const IReadDataStream&>(parsed));
}

// Writes under the item name and reads the same item back with the reader; the reader's result.
inline bool RoundTrip(EStreamKind kind, const char* name, const ISerialize& writer, IDeSerialize& reader)
{
    bool read = false;
    StoreAndCheck(kind, name, writer,
                  [&](const IReadDataStream& stream) { read = stream.ReadObject(name, reader); });
    return read;
}

} // namespace Orvik::Serialization::Testing
