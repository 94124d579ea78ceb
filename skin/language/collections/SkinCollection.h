#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/containers/Count.h"
#include "core/events/ArgEventProvider.h"
#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"
#include "core/values/Disconnect.h"
#include "skin/language/ParseBudget.h"
#include "skin/language/model/Collection.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace Orvik::SkinEngine
{

// One item of a collection: a replay of the collection's body with objects of its own. Disconnect lets
// go of the parent; destruction destroys the item.
class ISkinCollectionItem : public virtual Core::IDisconnect
{
public:
    ~ISkinCollectionItem() override = default;
};

// Builds and destroys the items of one collection, in slots that the collection grows and shrinks.
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    ~ISkinCollectionItemFactory() override = default;
    // n below 1 adds nothing.
    virtual void AddSlots(int n) = 0;
    virtual void CreateItem(int index, const Containers::IConstNamedAttributes& attributes) = 0;
    virtual void DestroyItem(int index) = 0;
    virtual ISkinCollectionItem* GetItem(int index) = 0;
    // n not below 0 removes nothing.
    virtual void RemoveSlots(int n) = 0;
};

// The item slots of an item factory: grown by empty slots, shrunk from the end (destroying what the
// dropped slots hold), every index checked. Owns the items.
template <class Item> class TItemSlots
{
public:
    TItemSlots() = default;
    TItemSlots(const TItemSlots&) = delete;
    TItemSlots& operator=(const TItemSlots&) = delete;
    ~TItemSlots()
    {
        for (Item* item : m_items)
            delete item;
    }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsSlot(int index) const { return index >= 0 && index < GetCount(); }
    // n below 1 adds nothing.
    void Add(int n)
    {
        if (n >= 1)
            m_items.resize(m_items.size() + static_cast<size_t>(n), nullptr);
    }
    // n not below 0 removes nothing.
    void Remove(int n)
    {
        if (n >= 0)
            return;
        const size_t remove = std::min(m_items.size(), static_cast<size_t>(-static_cast<long long>(n)));
        for (size_t i = m_items.size() - remove; i < m_items.size(); ++i)
            delete m_items[i];
        m_items.resize(m_items.size() - remove);
    }
    // The item of the slot, or null for an empty slot or an index out of range.
    Item* Get(int index) const { return IsSlot(index) ? m_items[static_cast<size_t>(index)] : nullptr; }
    // Destroys what the slot held and puts the item there; an index out of range destroys the item.
    void Set(int index, Item* item)
    {
        if (!IsSlot(index))
        {
            delete item;
            return;
        }
        delete m_items[static_cast<size_t>(index)];
        m_items[static_cast<size_t>(index)] = item;
    }

private:
    std::vector<Item*> m_items;
};

// The item count of a COLLECTION or FOREACH and its items. Each item gets an attribute named after the
// item name ("item_id" unless set) whose value is the id, "[", the index and "]". Owns its item factory;
// until one is set the count is only stored. One change of a count builds at most CSkinCollection::kMaxCount
// items, nested collections included; a collection reached when that is spent keeps fewer items than
// asked. Used on the thread of its model; events are synchronous.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    ~CSkinCollectionBase() override;

    // The parse budget that the parsers replaying items share during one change of a count (nested
    // collections included), so that items cannot multiply the cost of their body without end.
    static CParseBudget& GetItemParseBudget();

    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;

    int GetCount() const override { return m_count; }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_countChanging; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_countChanged; }
    // Disconnects every item; the count and the items stay.
    void Disconnect() override;

    // Takes the factory (destroying a previous one) and builds the items of the current count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    void SetItemName(const char* name) { m_itemName.Assign(name); }
    const char* GetItemName() const { return m_itemName.GetText(); }
    const char* GetId() const { return m_id.GetText(); }

protected:
    explicit CSkinCollectionBase(const char* id);
    virtual void FillItemAttributes(Containers::INamedAttributes& attributes, int index);
    // Brings the factory's items to the stored count, with the count-changing and count-changed events.
    void UpdateItems();
    void DisconnectItems(int first, int last);
    ISkinCollectionItemFactory* GetItemFactory() { return m_factory; }

    int m_count = 0;

private:
    Core::CCharString m_id;
    Core::CCharString m_itemName{"item_id"};
    ISkinCollectionItemFactory* m_factory = nullptr;
    Core::TArgEventProvider<int> m_countChanging;
    Core::CEventProvider m_countChanged;
};

// A collection whose count is set by the model (COLLECTION): the count parameter or a restored state.
// Counts are kept inside [min, max] (0 and kMaxCount unless a range is set).
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    // No collection holds more items than this, whatever a file or a saved state asks: every item is a
    // replay of the body with objects of its own.
    static constexpr int kMaxCount = 1024;

    explicit CSkinCollection(const char* id) : CSkinCollectionBase(id) {}

    void SetCount(int count) override;
    // Stores the range, both ends kept inside [0, kMaxCount] (a maximum below the minimum is raised to it);
    // the count is not changed.
    void SetCountRange(int minCount, int maxCount);
    int GetMinCount() const { return m_minCount; }
    int GetMaxCount() const { return m_maxCount; }

private:
    int m_minCount = 0;
    int m_maxCount = kMaxCount;
};

// A collection whose count follows its source collections (FOREACH): the smallest source count, 0 without
// sources. Each item also gets, per source S, the attribute S + "_" + item name = S + "[" + index + "]".
// Borrows its sources; they must outlive it or it must be disconnected first.
class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    explicit CForEachSkinCollection(const char* id);
    ~CForEachSkinCollection() override;

    void AddSourceCollection(const char* id, DataModel::IConstCollection* collection);
    // Disconnects the items, then lets go of the sources.
    void Disconnect() override;

protected:
    void FillItemAttributes(Containers::INamedAttributes& attributes, int index) override;

private:
    struct CSource
    {
        Core::CCharString id;
        DataModel::IConstCollection* collection;
    };

    int ComputeCount() const;
    void OnSourceCountChanging(int newCount);
    void OnSourceCountChanged();

    std::vector<CSource> m_sources;
    Core::TArgCommand<CForEachSkinCollection, int> m_changingListener;
    Core::TCommand<CForEachSkinCollection> m_changedListener;
};

} // namespace Orvik::SkinEngine
