#pragma once

#include "core/events/Command.h"
#include "skin/language/model/DictionaryObject.h"

#include <cstdlib>
#include <cstring>

namespace Orvik::SkinEngine
{

// A connection by id that waits until the whole model exists: Execute looks the id up in the dictionary as
// interface Object (logging a missing or mistyped id to the dictionary's log) and, when found, calls the
// operation on the target with it. Neither the dictionary nor the target is owned; both must outlive the
// command, or it must be destroyed without running. Runs on the model's thread.
template <class Target, class Object, class Method>
class TConnectCommandBase : public virtual Core::TIReturnCommand<bool>
{
public:
    TConnectCommandBase(Target* target, Method operation, ISkinDynamicObjectsDictionary* dictionary,
                        const char* id)
        : m_dictionary(dictionary), m_target(target), m_operation(operation),
          m_id(strdup(id != nullptr ? id : ""))
    {
    }
    ~TConnectCommandBase() override { free(m_id); }

    TConnectCommandBase(const TConnectCommandBase&) = delete;
    TConnectCommandBase& operator=(const TConnectCommandBase&) = delete;

    const char* GetId() const { return m_id; }

protected:
    Object* Find() const { return GetDictionaryObject<Object>(*m_dictionary, m_id, true); }

    ISkinDynamicObjectsDictionary* m_dictionary;
    Target* m_target;
    Method m_operation;
    char* m_id;
};

// Calls operation(object) with the object found.
template <class Target, class Object>
class TConnectCommand : public TConnectCommandBase<Target, Object, void (Target::*)(Object*)>
{
public:
    using Base = TConnectCommandBase<Target, Object, void (Target::*)(Object*)>;
    using Base::Base;

    bool Execute() override
    {
        Object* object = this->Find();
        if (object == nullptr)
            return false;
        (this->m_target->*this->m_operation)(object);
        return true;
    }
};

// Calls operation(object) with a reference to the object found.
template <class Target, class Object>
class TConnectByRefCommand : public TConnectCommandBase<Target, Object, void (Target::*)(Object&)>
{
public:
    using Base = TConnectCommandBase<Target, Object, void (Target::*)(Object&)>;
    using Base::Base;

    bool Execute() override
    {
        Object* object = this->Find();
        if (object == nullptr)
            return false;
        (this->m_target->*this->m_operation)(*object);
        return true;
    }
};

// Calls operation(id, object) with the id text and the object found.
template <class Target, class Object>
class TConnectByRefWithIdCommand
    : public TConnectCommandBase<Target, Object, void (Target::*)(const char*, Object*)>
{
public:
    using Base = TConnectCommandBase<Target, Object, void (Target::*)(const char*, Object*)>;
    using Base::Base;

    bool Execute() override
    {
        Object* object = this->Find();
        if (object == nullptr)
            return false;
        (this->m_target->*this->m_operation)(this->m_id, object);
        return true;
    }
};

} // namespace Orvik::SkinEngine
