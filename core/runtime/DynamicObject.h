#pragma once

#include "core/memory/Void.h"
#include "core/runtime/TypeInfo.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <unordered_map>

namespace Orvik::Runtime
{

// An object assembled at run time: it holds one implementation object per interface and hands out the
// one asked for by the interface's type id (see TypeIds.h). The caller casts the answer to the interface
// the id stands for; null means the object does not offer it.
class IDynamicObject
{
public:
    virtual const IRTTypeInfo& GetTypeInfo() const = 0;
    // The implementation for read-only use, or null; ownership stays with the object.
    virtual const void* GetConstInterface(const char* typeId) const = 0;
    // The implementation, or null; ownership stays with the object.
    virtual void* GetInterface(const char* typeId) = 0;
    virtual ~IDynamicObject() = default;
};

// A dynamic object that owns the holders of its implementations (each a TOwnership of the interface of
// its type id, whose owned flag says whether the implementation goes with the holder). It is filled by
// its creator and only read afterwards: reads may run on several threads at once, but adding and reading
// must not overlap. There is no removal.
class CDynamicObject : public virtual IDynamicObject
{
public:
    static constexpr char s_typeName[] = "CDynamicObject";
    static constexpr char s_typeId[] = "{333790A5-1B99-4191-9302-B44A3503D4E4}";

    CDynamicObject();
    // Destroys every holder, and with them the implementations they own.
    ~CDynamicObject() override;

    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    // Takes the holder under the type id (a null id counts as the empty text) and returns true. When the
    // id is already taken it returns false, keeps the first holder and destroys the given one at once.
    // A null holder is refused: false, nothing stored.
    bool AddInterface(Core::IVoid* holder, const char* typeId);

    // The one shared description of CDynamicObject, whatever the object.
    const IRTTypeInfo& GetTypeInfo() const override;
    const void* GetConstInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

private:
    std::unordered_map<Core::CCharString, Core::IVoid*, CoreUtilities::CCharStringHash,
                       CoreUtilities::CCharStringEquals>
        m_holders;
};

} // namespace Orvik::Runtime
