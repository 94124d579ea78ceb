#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/log/MessageLog.h"
#include "serialization/streams/Serializable.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Orvik::SkinEngine
{

// The element definitions of one parse: a defined element stands for its base type (the "base_type"
// attribute, possibly itself defined) with default attributes. Owns its definitions; the log is not owned
// and may be null (the checks still apply, nothing is reported). Used on the parsing thread.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    explicit CDefineParser(Core::IMessageLog* log) : m_pLog(log) {}
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;
    ~CDefineParser() override = default;

    // The int "itemsCount", then per definition the object "item<index>" holding the string "name" and the
    // attributes as the object "value". Stops with false at the first item that fails.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Adds the stored definitions whose names are not defined yet, without clearing the others first.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Defines the element, or merges the attributes into its existing definition with a warning.
    virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
    // Stores a new definition after checking its base type; an invalid one is reported and dropped.
    virtual void AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

    // Removes the definition; an undefined name is ignored.
    void Undefine(const char* name);
    // The definition's base type, null when the name is not defined.
    const char* GetBaseType(const char* name) const;
    // Adds the defaults that the attributes lack and returns the base type; null (attributes untouched) when
    // the name is not defined.
    const char* ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const;
    // True when following the base types from the name revisits a name or runs longer than kMaxChain steps.
    bool HasCircularChain(const char* name) const;
    void Clear() { m_definitions.clear(); }

    static constexpr int kMaxChain = 64;

private:
    const Containers::CNamedAttributes* Find(const char* name) const;
    void Log(int type, const char* name, const char* text) const;

    Core::IMessageLog* m_pLog;
    std::unordered_map<std::string, std::unique_ptr<Containers::CNamedAttributes>> m_definitions;
};

} // namespace Orvik::SkinEngine
