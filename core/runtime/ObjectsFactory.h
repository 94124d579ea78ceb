#pragma once

#include "core/runtime/ObjectFactory.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <unordered_map>

namespace Orvik::Runtime
{

// The process-wide registry of object factories, keyed by class id, "-" and interface id. It is filled
// while the library loads (by the registrars beside the creatable classes) and only read afterwards, so
// creations may run on several threads at once; registering while another thread creates is not
// supported. Entries are never removed, and the registry never destroys a factory: factories are static
// objects of their registrars.
class CObjectsFactory : public virtual IObjectFactory
{
public:
    // The one registry, created on the first call and destroyed when the library is unloaded.
    static CObjectsFactory& GetInstance();

    // Enters the factory under (class id, interface id); false, keeping the first factory, when that
    // pair is already registered. A null id counts as the empty text.
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);

    // Finds the factory of the pair and lets it create the object; null for an unknown pair.
    void* Create(const char* classId, const char* interfaceId) override;
    // Creates the class registered under its own class id as its own class.
    void* CreateById(const char* id) override;

    // The number of registered pairs, for tests that check what the linked program registers.
    int GetRegisteredCount() const { return static_cast<int>(m_factories.size()); }

    ~CObjectsFactory() override;

    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

private:
    CObjectsFactory();

    static Core::CCharString MakeKey(const char* classId, const char* interfaceId);

    std::unordered_map<Core::CCharString, IObjectFactory*, CoreUtilities::CCharStringHash,
                       CoreUtilities::CCharStringEquals>
        m_factories;
};

} // namespace Orvik::Runtime

namespace Orvik
{

// Register of the process-wide registry.
bool RegisterFactory(const char* classId, const char* interfaceId, Runtime::IObjectFactory* factory);

// Create of the process-wide registry: a new object addressed as the interface whose id is given (the
// caller converts the result to that interface and owns the object), or null.
void* CreateObject(const char* classId, const char* interfaceId);

} // namespace Orvik
