/*
 * Holds element definitions keyed by name, each an owned attribute set whose "base_type" names
 * what the element stands for. Define and AddDefinition fill the map, Undefine and Clear empty it,
 * and Find backs the lookups in GetBaseType, ApplyDefinition and HasCircularChain. Serialize and
 * DeSerialize carry the map through a data stream as indexed items plus a count. Log prefixes each
 * report with the element name before handing it to the optional log.
 */
#include "skin/language/DefineParser.h"

#include "serialization/named/NamedAttributesSerializer.h"
#include "serialization/named/NamedValue.h"
#include "serialization/streams/DataStream.h"
#include "skin/language/ParserTexts.h"

#include <cstring>
#include <unordered_set>

namespace Orvik::SkinEngine
{

using Texts::Safe;

bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const
{
    int index = 0;
    // Items are numbered in the map's iteration order, so their order in the stream need not match
    // the order in which they were defined.
    for (const auto& [name, attributes] : m_definitions)
    {
        Serialization::CSerializableNamedAttributes value(*attributes);
        const Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item(
            name.c_str(), &value);
        if (!stream.WriteObject(Texts::IndexedName("item", index).GetText(), item))
            return false;
        ++index;
    }
    return stream.WriteInt("itemsCount", index);
}

bool CDefineParser::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    if (!stream.ReadInt("itemsCount", count))
        return false;
    for (int index = 0; index < count; ++index)
    {
        auto attributes = std::make_unique<Containers::CNamedAttributes>();
        Serialization::CSerializableNamedAttributes value(*attributes);
        Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item("",
                                                                                                   &value);
        if (!stream.ReadObject(Texts::IndexedName("item", index).GetText(), item))
            return false;
        // try_emplace keeps an existing definition of the same name and discards the one just
        // read; unlike AddDefinition, no base_type check is made here.
        m_definitions.try_emplace(item.GetName(), std::move(attributes));
    }
    return true;
}

void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    const auto found = m_definitions.find(Safe(name));
    if (found == m_definitions.end())
    {
        AddDefinition(name, attributes);
        return;
    }
    // The existing definition is updated in place, and its base_type is not checked again.
    found->second->CopyFrom(attributes);
    Log(1, name, ": this element has already been defined. The new definition overrides the previous one.");
}

void CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    const char* baseType = attributes.GetValue("base_type");
    if (baseType == nullptr)
    {
        Log(0, name, ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return;
    }
    // Only a direct self-reference is caught here; longer loops such as a to b to a are left to
    // HasCircularChain.
    if (std::strcmp(baseType, Safe(name)) == 0)
    {
        Log(0, name, ": base_type cannot be the same as the defined element name.");
        return;
    }
    m_definitions[Safe(name)] = std::make_unique<Containers::CNamedAttributes>(attributes);
}

void CDefineParser::Undefine(const char* name)
{
    m_definitions.erase(Safe(name));
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    const Containers::CNamedAttributes* definition = Find(name);
    return definition != nullptr ? definition->GetValue("base_type") : nullptr;
}

const char* CDefineParser::ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const
{
    const Containers::CNamedAttributes* definition = Find(name);
    if (definition == nullptr)
        return nullptr;
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(definition->GetNamesIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> values(definition->GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
    {
        // Only missing names are filled, so attributes the caller already set take precedence over
        // the defaults.
        if (attributes.GetValue(names->GetCurrent()) == nullptr)
            attributes.SetValue(names->GetCurrent(), values->GetCurrent());
    }
    return definition->GetValue("base_type");
}

bool CDefineParser::HasCircularChain(const char* name) const
{
    std::unordered_set<std::string> visited;
    const char* current = Safe(name);
    // Trace for a to b to a: step 0 records a, step 1 records b, and step 2 fails to insert a, so
    // a cycle is reported. A chain that ends at an undefined name returns false; one still going
    // after kMaxChain + 1 distinct names returns true.
    for (int step = 0; step <= kMaxChain; ++step)
    {
        if (!visited.insert(current).second)
            return true;
        current = GetBaseType(current);
        if (current == nullptr)
            return false;
    }
    return true;
}

const Containers::CNamedAttributes* CDefineParser::Find(const char* name) const
{
    const auto found = m_definitions.find(Safe(name));
    return found != m_definitions.end() ? found->second.get() : nullptr;
}

void CDefineParser::Log(int type, const char* name, const char* text) const
{
    if (m_pLog == nullptr)
        return;
    // Every text passed in starts with ": ", so the message reads as the name followed by the
    // text.
    Core::CCharString message(Safe(name));
    message.Append(text, false);
    m_pLog->AddMessage(type, message.GetText(), 0);
}

} // namespace Orvik::SkinEngine
