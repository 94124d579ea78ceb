/*
 * Implements the process-wide registry. Register stores a factory under the key built by MakeKey,
 * and Create finds the pair's factory and delegates to it. The free functions RegisterFactory and
 * CreateObject forward to the single instance that GetInstance makes on first use.
 */
#include "core/runtime/ObjectsFactory.h"

namespace Orvik::Runtime
{

CObjectsFactory::CObjectsFactory() : m_factories(CoreUtilities::kCharStringMapBuckets) {}

CObjectsFactory::~CObjectsFactory() = default;

CObjectsFactory& CObjectsFactory::GetInstance()
{
    static CObjectsFactory registry;
    return registry;
}

Core::CCharString CObjectsFactory::MakeKey(const char* classId, const char* interfaceId)
{
    // For example, class id "{A}" and interface id "{B}" give the key "{A}-{B}". CreateById passes
    // one id twice, giving "{A}-{A}", which is the key a class-only registration uses.
    Core::CCharString key;
    key.Assign(classId);
    key.Append("-", false);
    key.Append(interfaceId, false);
    return key;
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    if (factory == nullptr)
        return false;
    return m_factories.emplace(MakeKey(classId, interfaceId), factory).second;
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId)
{
    const auto entry = m_factories.find(MakeKey(classId, interfaceId));
    if (entry == m_factories.end())
        return nullptr;
    // The factory compares the ids again itself and may still return null.
    return entry->second->Create(classId, interfaceId);
}

void* CObjectsFactory::CreateById(const char* id)
{
    return Create(id, id);
}

} // namespace Orvik::Runtime

namespace Orvik
{

bool RegisterFactory(const char* classId, const char* interfaceId, Runtime::IObjectFactory* factory)
{
    return Runtime::CObjectsFactory::GetInstance().Register(classId, interfaceId, factory);
}

void* CreateObject(const char* classId, const char* interfaceId)
{
    return Runtime::CObjectsFactory::GetInstance().Create(classId, interfaceId);
}

} // namespace Orvik
