#pragma once

namespace Orvik::Runtime
{

// Describes a type at run time: its name and its type id (a GUID text in braces).
class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetTypeId() const = 0;
    virtual ~IRTTypeInfo() = default;
};

// The description of type T, which names itself in the static members s_typeName and s_typeId.
template <class T> class TTypeInfo : public IRTTypeInfo
{
public:
    const char* GetName() const override { return T::s_typeName; }
    const char* GetTypeId() const override { return T::s_typeId; }
};

} // namespace Orvik::Runtime
