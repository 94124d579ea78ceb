/*
 * Keeps one holder per type-id text in a map and owns them. AddInterface stores a holder under its
 * id, GetConstInterface and GetInterface look the id up and return the holder's pointer, and the
 * destructor deletes every stored holder.
 */
#include "core/runtime/DynamicObject.h"

namespace Orvik::Runtime
{

CDynamicObject::CDynamicObject() : m_holders(CoreUtilities::kCharStringMapBuckets) {}

CDynamicObject::~CDynamicObject()
{
    for (auto& entry : m_holders)
        delete entry.second;
}

bool CDynamicObject::AddInterface(Core::IVoid* holder, const char* typeId)
{
    if (holder == nullptr)
        return false;
    if (!m_holders.emplace(Core::CCharString(typeId), holder).second)
    {
        // A refused duplicate is destroyed here, so the caller never keeps the holder after
        // passing it in, whatever the result.
        delete holder;
        return false;
    }
    return true;
}

const IRTTypeInfo& CDynamicObject::GetTypeInfo() const
{
    static const TTypeInfo<CDynamicObject> typeInfo;
    return typeInfo;
}

const void* CDynamicObject::GetConstInterface(const char* typeId) const
{
    const auto entry = m_holders.find(Core::CCharString(typeId));
    if (entry == m_holders.end())
        return nullptr;
    const Core::IVoid* holder = entry->second;
    return holder->GetPointer();
}

void* CDynamicObject::GetInterface(const char* typeId)
{
    const auto entry = m_holders.find(Core::CCharString(typeId));
    return entry != m_holders.end() ? entry->second->GetPointer() : nullptr;
}

} // namespace Orvik::Runtime
