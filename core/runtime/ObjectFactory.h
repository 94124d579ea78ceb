#pragma once

#include <cstring>
#include <type_traits>

namespace Orvik::Runtime
{

// Creates objects from a class id and the id of the interface the caller will hold them by. Ids are
// GUID texts in braces, compared byte for byte (case matters).
class IObjectFactory
{
public:
    // A new object addressed as the requested interface (the caller owns it and destroys it through that
    // interface), or null when the pair is not this factory's.
    virtual void* Create(const char* classId, const char* interfaceId) = 0;
    // Create with the one id given as class id and interface id.
    virtual void* CreateById(const char* id) = 0;
    virtual ~IObjectFactory() = default;
};

// The factory of class C handed out as interface I (C itself for the class-only registration). C names
// its class id in a static member s_classId, the text its GetClassId returns; I names its interface id in
// a static member s_interfaceId. The factory holds nothing and creates C by default construction.
template <class C, class I = C> class TObjectFactory : public virtual IObjectFactory
{
public:
    static const char* GetClassIdText() { return C::s_classId; }

    static const char* GetInterfaceIdText()
    {
        if constexpr (std::is_same_v<C, I>)
            return C::s_classId;
        else
            return I::s_interfaceId;
    }

    // The class id is compared first; the interface id only when the class id matched.
    void* Create(const char* classId, const char* interfaceId) override
    {
        if (!SameId(classId, GetClassIdText()) || !SameId(interfaceId, GetInterfaceIdText()))
            return nullptr;
        I* object = new C();
        return object;
    }

    void* CreateById(const char* id) override { return Create(id, id); }

private:
    static bool SameId(const char* id, const char* own) { return id != nullptr && std::strcmp(id, own) == 0; }
};

} // namespace Orvik::Runtime
