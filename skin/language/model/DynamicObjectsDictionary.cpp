/*
 * Implements the hash-table dictionary. Each entry maps a copied text id to a heap-allocated
 * ownership holder, and the holder decides whether the object is destroyed with the entry. Add
 * notifies listeners after inserting. Remove and Delete both go through Extract, which notifies
 * before erasing and then checks the table again. Clear swaps the table out and destroys the
 * holders without notifying anyone.
 */
#include "skin/language/model/DynamicObjectsDictionary.h"

#include "core/iterators/StdIterator.h"

namespace Orvik::SkinEngine
{

using Runtime::IDynamicObject;
using Holder = Core::TOwnership<IDynamicObject>;

CDynamicObjectsDictionary::CDynamicObjectsDictionary(Core::IMessageLog* log) : m_log(log) {}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    Clear();
}

void CDynamicObjectsDictionary::Clear()
{
    // Destroying an owned object may run arbitrary code: take the table out first so that nothing it
    // does can reach a half-destroyed entry.
    CEntries entries;
    entries.swap(m_entries);
    for (auto& entry : entries)
        delete entry.second;
}

bool CDynamicObjectsDictionary::Add(const char* id, IDynamicObject* object, int owned)
{
    // The holder is made before inserting. On a duplicate id it is deleted below, which destroys
    // an owned object as the interface promises.
    auto* holder = new Holder(object, owned);
    auto [position, inserted] = m_entries.try_emplace(Core::CCharString(id), holder);
    if (!inserted)
    {
        if (m_log != nullptr)
        {
            Core::CCharString message("'");
            message.Append(id, false);
            message.Append("' : this object identifier already exists, use another identifier.", false);
            m_log->AddMessage(0, message.GetText(), 0);
        }
        delete holder;
        return false;
    }
    // The event's id points at the key stored in the table, so it stays valid while the entry
    // exists.
    Entry entry{position->first.GetText(), object};
    m_added.Notify(entry);
    return true;
}

Core::TOwnership<IDynamicObject>* CDynamicObjectsDictionary::Extract(const char* id)
{
    if (id == nullptr)
        return nullptr;
    auto position = m_entries.find(Core::CCharString(id));
    if (position == m_entries.end())
        return nullptr;
    Holder* holder = position->second;
    Entry entry{id, holder->Get()};
    // Listeners run before the entry leaves the table, so they can still find the object by id.
    m_removed.Notify(entry);
    // A listener may have changed the table: look the id up again before erasing.
    position = m_entries.find(Core::CCharString(id));
    // Returns null when a listener already removed the id or replaced its entry with another
    // holder.
    if (position == m_entries.end() || position->second != holder)
        return nullptr;
    m_entries.erase(position);
    return holder;
}

IDynamicObject* CDynamicObjectsDictionary::Remove(const char* id, int& owned)
{
    Holder* holder = Extract(id);
    if (holder == nullptr)
        return nullptr;
    IDynamicObject* object = holder->Get();
    owned = holder->GetOwned();
    // Clearing the flag stops the holder's deletion from destroying the object the caller now
    // holds.
    holder->SetOwned(0);
    delete holder;
    return object;
}

void CDynamicObjectsDictionary::Delete(const char* id)
{
    // Deleting a null holder does nothing; otherwise the holder destroys the object when it was
    // owned.
    delete Extract(id);
}

IDynamicObject* CDynamicObjectsDictionary::Find(const char* id)
{
    if (id == nullptr)
        return nullptr;
    auto position = m_entries.find(Core::CCharString(id));
    return position == m_entries.end() ? nullptr : position->second->Get();
}

Containers::TIIterator<IDynamicObject>* CDynamicObjectsDictionary::GetIterator()
{
    return new Containers::TStdIterator<IDynamicObject, CEntries, CDicoConverter>(&m_entries);
}

Containers::TIConstIterator<IDynamicObject>* CDynamicObjectsDictionary::GetConstIterator() const
{
    return new Containers::TStdConstIterator<IDynamicObject, CEntries, CDicoConstConverter>(&m_entries);
}

Containers::TIConstValueIterator<const char*>* CDynamicObjectsDictionary::GetIdIterator() const
{
    return new Containers::TStdConstValueIterator<const char*, CEntries,
                                                  Containers::TStdPairFirstValueAccess<>>(&m_entries);
}

Core::IMessageLog* CDynamicObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}

} // namespace Orvik::SkinEngine
