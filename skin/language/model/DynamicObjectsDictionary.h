#pragma once

#include "core/events/ArgEventProvider.h"
#include "core/iterators/Iterator.h"
#include "core/log/MessageLog.h"
#include "core/memory/Ownership.h"
#include "core/runtime/DynamicObject.h"
#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <unordered_map>

namespace Orvik::Runtime
{

// Dynamic objects by text id. Each entry carries an owned flag: 1 means the dictionary destroys the object
// with the entry. Iterators are new objects that the caller deletes; the object iterators and the id
// iterator of one unchanged dictionary walk the entries in the same order.
class IDynamicObjectsDictionary
{
public:
    // Destroys every entry (and the objects it owns) without any event.
    virtual void Clear() = 0;
    // Adds the object under a copy of the id (null counts as the empty id). An id already present is
    // refused: false, and an owned object handed in is destroyed at once.
    virtual bool Add(const char* id, IDynamicObject* object, int owned) = 0;
    // Takes the entry out without destroying its object, which the caller now holds; owned receives the
    // entry's flag. Null for a null or absent id.
    virtual IDynamicObject* Remove(const char* id, int& owned) = 0;
    // Erases the entry, destroying its object when owned. A null or absent id does nothing.
    virtual void Delete(const char* id) = 0;
    // The object, or null for a null or absent id.
    virtual IDynamicObject* Find(const char* id) = 0;
    virtual Containers::TIIterator<IDynamicObject>* GetIterator() = 0;
    virtual Containers::TIConstIterator<IDynamicObject>* GetConstIterator() const = 0;
    virtual Containers::TIConstValueIterator<const char*>* GetIdIterator() const = 0;
    virtual ~IDynamicObjectsDictionary() = default;
};

} // namespace Orvik::Runtime

namespace Orvik::SkinEngine
{

// The dictionary as skins and models use it: with an optional message log for their errors and events
// around entries coming and going.
class ISkinDynamicObjectsDictionary : public virtual Runtime::IDynamicObjectsDictionary
{
public:
    // What the added and removed events carry; the id is valid during the notification only.
    struct Entry
    {
        const char* id;
        Runtime::IDynamicObject* object;
    };

    // Replaces the log (not owned, null for none) and returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() = 0;
    // Fired after an entry was added.
    virtual Core::TIArgEventProvider<Entry&>& GetAddedEvent() = 0;
    // Fired before Remove or Delete takes an entry out; Clear fires nothing.
    virtual Core::TIArgEventProvider<Entry&>& GetRemovedEvent() = 0;
};

// The hash-table dictionary of a skin model: finds the objects of skins and model files by id. A refused
// duplicate id is reported as an error to the log when there is one. Used on one thread; the events fire
// synchronously on it. Entries must not be added or removed while one of its iterators walks.
class CDynamicObjectsDictionary : public virtual ISkinDynamicObjectsDictionary
{
public:
    // The log is not owned and may be null.
    explicit CDynamicObjectsDictionary(Core::IMessageLog* log);
    ~CDynamicObjectsDictionary() override;

    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;

    void Clear() override;
    bool Add(const char* id, Runtime::IDynamicObject* object, int owned) override;
    Runtime::IDynamicObject* Remove(const char* id, int& owned) override;
    void Delete(const char* id) override;
    Runtime::IDynamicObject* Find(const char* id) override;
    Containers::TIIterator<Runtime::IDynamicObject>* GetIterator() override;
    Containers::TIConstIterator<Runtime::IDynamicObject>* GetConstIterator() const override;
    Containers::TIConstValueIterator<const char*>* GetIdIterator() const override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() override { return m_log; }
    Core::TIArgEventProvider<Entry&>& GetAddedEvent() override { return m_added; }
    Core::TIArgEventProvider<Entry&>& GetRemovedEvent() override { return m_removed; }

    using CEntries = std::unordered_map<Core::CCharString, Core::TOwnership<Runtime::IDynamicObject>*,
                                        CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>;

    // Iterator policies: an entry seen as the object its holder holds, read-only or writable.
    class CDicoConstConverter
    {
    public:
        static const Runtime::IDynamicObject& Convert(const CEntries::const_iterator& position)
        {
            return *position->second->Get();
        }
    };
    class CDicoConverter
    {
    public:
        static Runtime::IDynamicObject& Convert(const CEntries::iterator& position)
        {
            return *position->second->Get();
        }
    };

private:
    // Fires the removed event for the entry and takes it out of the table; returns its holder.
    Core::TOwnership<Runtime::IDynamicObject>* Extract(const char* id);

    CEntries m_entries;
    Core::IMessageLog* m_log;
    Core::TArgEventProvider<Entry&> m_added;
    Core::TArgEventProvider<Entry&> m_removed;
};

} // namespace Orvik::SkinEngine
