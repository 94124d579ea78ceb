/*
 * Builds and tears down the model items of a collection. CreateItem replays the recorded body into
 * a fresh item model, using a throwaway parser restored from the parser state captured at
 * construction and a model factory whose target is the parent. Disconnect removes from the parent
 * only those ids that still point at the item's own objects, then disconnects the objects. Item
 * parsers share the thread's item parse budget, so nested collections draw on one budget.
 */
#include "skin/language/collections/ModelCollectionItemFactory.h"

#include "core/log/MemMessageLog.h"
#include "skin/language/factory/SkinModelFactory.h"

#include <memory>

namespace Orvik::SkinEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel* parent)
    : m_parent(parent), m_model(parent->GetTimerProvider(), parent->GetThreadInvoker(), nullptr)
{
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
}

void RemoveItemObjects(ISkinModel& parent, ISkinModel& item)
{
    // Copies the ids and releases the iterator before anything is removed, so no removal happens
    // while the item's dictionary is being iterated.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(item.GetDictionary()->GetIdIterator());
    std::vector<Core::CCharString> names;
    for (ids->First(); !ids->IsDone(); ids->Next())
        names.emplace_back(ids->GetCurrent());
    ids.reset();
    for (const Core::CCharString& name : names)
    {
        // Only the entries that still are this item's objects: another item may have taken the id.
        Runtime::IDynamicObject* mine = item.GetDictionary()->Find(name.GetText());
        if (parent.GetDictionary()->Find(name.GetText()) == mine)
            parent.RemoveObject(name.GetText());
    }
}

void CSkinModelCollectionItem::Disconnect()
{
    RemoveItemObjects(*m_parent, m_model);
    m_model.DisconnectObjects();
}

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel* parent, IParsedTemplate* body,
                                                                 Serialization::ISerializable& parserState)
    : m_parent(parent), m_body(body)
{
    // Captured now: every item later restores this state, so changes to the recording parser after
    // construction never reach the items.
    parserState.Serialize(m_parserState);
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    delete m_body;
}

void CSkinModelCollectionItemFactory::AddSlots(int n)
{
    m_items.Add(n);
}

void CSkinModelCollectionItemFactory::RemoveSlots(int n)
{
    m_items.Remove(n);
}

ISkinCollectionItem* CSkinModelCollectionItemFactory::GetItem(int index)
{
    return m_items.Get(index);
}

void CSkinModelCollectionItemFactory::DestroyItem(int index)
{
    m_items.Set(index, nullptr);
}

void CSkinModelCollectionItemFactory::CreateItem(int index,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    if (!m_items.IsSlot(index))
        return;
    auto* item = new CSkinModelCollectionItem(m_parent);
    // Messages of the replay go to this local log and are discarded with it.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.ShareBudget(&CSkinCollectionBase::GetItemParseBudget());
    CSkinParser::CPublicState state(parser);
    // Restores the captured state so the item's parser resolves attributes as the recording parser
    // did.
    state.DeSerialize(m_parserState);
    {
        // Scoped so that OnModelEnd has run and the factory is destroyed before the item is placed
        // in its slot.
        CSkinModelFactory factory(&log, &parser, &item->GetModel(), m_parent);
        Containers::CNamedAttributes none;
        factory.OnModelStart(none);
        if (m_body != nullptr)
        {
            // A returned instance is resumed so the rest of the body is replayed; a null body
            // still gets OnModelStart and OnModelEnd, giving an empty model.
            std::unique_ptr<IParsedTemplateInstance> rest(m_body->Instantiate(attributes, parser));
            if (rest)
                rest->Resume();
        }
        factory.OnModelEnd();
    }
    // Set destroys any item the slot already held.
    m_items.Set(index, item);
}

} // namespace Orvik::SkinEngine
