/*
 * Keeps the items of COLLECTION and FOREACH counts in step with the count. UpdateItems grows or
 * shrinks the factory's slots, names each new item and has the factory build it, with
 * count-changing and count-changed events around the change. Thread-local state spans nested
 * UpdateItems calls, so one outermost change shares a single item budget and parse budget.
 * CSkinCollection clamps the counts set by the model; CForEachSkinCollection follows the smallest
 * count of its sources and disconnects items before a source shrinks.
 */
#include "skin/language/collections/SkinCollection.h"

#include "core/strings/IntToCharString.h"

#include <algorithm>

namespace Orvik::SkinEngine
{

using Containers::CNamedAttributes;
using Containers::INamedAttributes;

namespace
{

// id + "[" + index + "]"
void MakeItemName(const char* id, int index, Core::CCharString& out)
{
    // For id "rows" and index 3 the result is "rows[3]".
    Core::CCharString number;
    Core::IntToCharString(index, number);
    out.Assign(id);
    out.Append("[", false);
    out.AppendString(number, false);
    out.Append("]", false);
}

// Items are built inside items (a collection in a collection body). Every change that starts outside any
// item may build at most kMaxCount items in all, whatever the nesting, so that nested counts cannot
// multiply into a build without end; collections reached when the budget is spent get fewer items.
static_assert(CParseBudget::kMaxItems == CSkinCollection::kMaxCount, "one change builds up to a full count");
// Depth of UpdateItems calls running on this thread; 0 marks the start of a new outermost change.
thread_local int t_itemDepth = 0;
thread_local int t_itemBudget = 0;
thread_local CParseBudget t_itemParseBudget;

} // namespace

CParseBudget& CSkinCollectionBase::GetItemParseBudget()
{
    return t_itemParseBudget;
}

CSkinCollectionBase::CSkinCollectionBase(const char* id) : m_id(id) {}

CSkinCollectionBase::~CSkinCollectionBase()
{
    // Shrinking to 0 destroys the items through the factory, with the events, before the factory
    // itself is deleted.
    if (m_count != 0)
    {
        m_count = 0;
        UpdateItems();
    }
    delete m_factory;
}

void CSkinCollectionBase::Disconnect()
{
    // With no slots, last is -1 and nothing runs.
    if (m_factory != nullptr)
        DisconnectItems(0, m_factory->GetCount() - 1);
}

void CSkinCollectionBase::DisconnectItems(int first, int last)
{
    for (int i = std::max(first, 0); i <= last; ++i)
    {
        ISkinCollectionItem* item = m_factory->GetItem(i);
        if (item != nullptr)
            item->Disconnect();
    }
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    // Setting the same factory again must not delete it.
    if (factory == m_factory)
        return;
    delete m_factory;
    m_factory = factory;
    // The new factory's slots are brought up to the stored count.
    UpdateItems();
}

void CSkinCollectionBase::FillItemAttributes(INamedAttributes& /*attributes*/, int /*index*/) {}

void CSkinCollectionBase::UpdateItems()
{
    if (m_factory == nullptr)
        return;
    if (m_count < 0)
        m_count = 0;
    const int old = m_factory->GetCount();
    if (t_itemDepth == 0)
    {
        // Only the outermost change sets the budget, from the parse budget's item limit read
        // before that budget is reset, and never above kMaxCount.
        t_itemBudget = std::min(t_itemParseBudget.maxItems, CSkinCollection::kMaxCount);
        t_itemParseBudget.Reset();
    }
    if (m_count > old)
    {
        // Growth is cut to the remaining budget: old 2, asked 10 and budget 5 give m_count 7 and
        // budget 0. Shrinking costs nothing.
        m_count = old + std::min(m_count - old, t_itemBudget);
        t_itemBudget -= m_count - old;
    }
    const int count = m_count;
    if (old == count)
        return;
    // Raised before the events and builds so that any count change they cause is nested and draws
    // on this budget.
    ++t_itemDepth;
    m_countChanging.Notify(count);
    // Adds slots only when growing; RemoveSlots below removes only when shrinking, so one pair of
    // calls serves both directions.
    m_factory->AddSlots(count - old);
    if (old < count)
    {
        Core::CCharString name;
        for (int i = old; i < count; ++i)
        {
            CNamedAttributes attributes;
            MakeItemName(m_id.GetText(), i, name);
            // The item-name attribute, such as item_id = rows[3]; subclasses then add their own.
            attributes.SetValue(m_itemName.GetText(), name.GetText());
            FillItemAttributes(attributes, i);
            m_factory->CreateItem(i, attributes);
        }
    }
    else
    {
        // Dropped items are disconnected before any of them is destroyed.
        DisconnectItems(count, old - 1);
        for (int i = count; i < old; ++i)
            m_factory->DestroyItem(i);
    }
    m_factory->RemoveSlots(count - old);
    // Lowered before count-changed, so listeners of an outermost change run at depth 0 and any
    // change they start gets a fresh budget.
    --t_itemDepth;
    m_countChanged.Notify();
}

void CSkinCollection::SetCount(int count)
{
    // Range [1, 8] turns 20 into 8 and -3 into 1; UpdateItems may still store fewer when the
    // budget is spent.
    count = std::min(std::max(count, m_minCount), m_maxCount);
    if (count == m_count)
        return;
    m_count = count;
    UpdateItems();
}

void CSkinCollection::SetCountRange(int minCount, int maxCount)
{
    // (5, 2) stores [5, 5]; (-1, 5000) stores [0, kMaxCount].
    m_minCount = std::min(std::max(minCount, 0), kMaxCount);
    m_maxCount = std::min(std::max(maxCount, m_minCount), kMaxCount);
}

CForEachSkinCollection::CForEachSkinCollection(const char* id)
    : CSkinCollectionBase(id), m_changingListener(this, &CForEachSkinCollection::OnSourceCountChanging),
      m_changedListener(this, &CForEachSkinCollection::OnSourceCountChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    // Lets go of the sources before the base destructor destroys the items.
    Disconnect();
}

void CForEachSkinCollection::AddSourceCollection(const char* id, DataModel::IConstCollection* collection)
{
    // A source that does not exist is not a source (its lookup failed).
    if (collection == nullptr)
        return;
    m_sources.push_back({Core::CCharString(id), collection});
    collection->GetCountChangedEvent().AddListener(&m_changedListener);
    collection->GetCountChangingEvent().AddListener(&m_changingListener);
    // Recomputed at once, since a new source can lower the count.
    OnSourceCountChanged();
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    for (CSource& source : m_sources)
    {
        source.collection->GetCountChangedEvent().RemoveListener(&m_changedListener);
        source.collection->GetCountChangingEvent().RemoveListener(&m_changingListener);
    }
    m_sources.clear();
}

void CForEachSkinCollection::FillItemAttributes(INamedAttributes& attributes, int index)
{
    Core::CCharString name;
    Core::CCharString value;
    for (const CSource& source : m_sources)
    {
        // Source "users", item name "item_id" and index 2 give users_item_id = users[2].
        name.SetString(source.id, false);
        name.Append("_", false);
        name.Append(GetItemName(), false);
        MakeItemName(source.id.GetText(), index, value);
        attributes.SetValue(name.GetText(), value.GetText());
    }
}

int CForEachSkinCollection::ComputeCount() const
{
    bool any = false;
    int count = 0;
    for (const CSource& source : m_sources)
    {
        const int sourceCount = source.collection->GetCount();
        // Sources of 3 and 5 items give 3.
        count = any ? std::min(count, sourceCount) : sourceCount;
        any = true;
    }
    return count < 1 ? 0 : count;
}

void CForEachSkinCollection::OnSourceCountChanging(int newCount)
{
    // Items from the source's new count upward are disconnected while the source still has its old
    // count.
    if (GetItemFactory() != nullptr && newCount < m_count)
        DisconnectItems(newCount, m_count - 1);
}

void CForEachSkinCollection::OnSourceCountChanged()
{
    const int count = ComputeCount();
    if (count == m_count)
        return;
    m_count = count;
    UpdateItems();
}

} // namespace Orvik::SkinEngine
