/*
 * Builds the items of a skin collection and the per-item skin data they live in. Each item is a
 * CGUISkinData that runs on the parent model's timer and thread invoker, shares the parent's image
 * budget and joins its gestures to the parent's; Disconnect undoes these in reverse. The factory
 * keeps the parser's public state serialized at construction and one handler state per slot
 * boundary. CreateItem restores a fresh parser from that snapshot, replays the recorded body
 * through a new element handler seeded with the state where item `index` begins, and stores where
 * it ended as the start of item `index + 1`. Slots must exist before an item is created in them.
 */
#include "skin/ui/SkinUICollectionItemFactory.h"

#include "skin/language/collections/ModelCollectionItemFactory.h"
#include "skin/ui/ParseReport.h"

#include <algorithm>
#include <memory>

namespace Orvik::SkinEngine
{

// The item's model uses the parent model's timer provider and thread invoker.
CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI* parent)
    : m_data(parent->GetSkinModel().GetTimerProvider(), parent->GetSkinModel().GetThreadInvoker(), nullptr),
      m_parent(parent)
{
    // From here until Disconnect, the item's control gestures count in the parent skin's combined
    // gesture.
    m_parent->AddCaptureSource(&m_data);
    m_data.ShareImageBudget(&m_parent->GetImageBudget());
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

// The capture source is removed first, then the item's objects leave the parent model, then the
// item's widgets and cells are detached.
void CSkinUICollectionItem::Disconnect()
{
    m_parent->RemoveCaptureSource(&m_data);
    RemoveItemObjects(m_parent->GetSkinModel(), m_data.GetSkinModel());
    m_data.ClearObjects();
}

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(ISkinUI* parent, IParsedTemplate* body,
                                                           GUI::CResourcesManager* resources,
                                                           const CSkinUIElementsHandler::CHandlerState& state,
                                                           Serialization::ISerializable& parserState)
    : m_parent(parent), m_body(body), m_resources(resources)
{
    // Snapshot taken once, so every item, whenever it is built, starts from the same public parser
    // state.
    parserState.Serialize(m_parserState);
    // m_states[0] is where the collection element stood, the start of item 0.
    m_states.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    delete m_body;
}

void CSkinUICollectionItemFactory::AddSlots(int n)
{
    // The collection's container is made inactive while slots are added; RemoveSlots gives back
    // the activity the last AddSlots saved.
    if (Layout::IGroupLayoutCell* container = m_states.front().container)
    {
        m_savedActive = container->IsActive();
        container->SetActive(false);
    }
    m_items.Add(n);
    // Keeps count + 1 states: with 3 items there are 4, and m_states[3] is where a fourth would
    // start. RemoveSlots never shrinks the vector.
    if (m_states.size() < static_cast<size_t>(m_items.GetCount()) + 1)
        m_states.resize(static_cast<size_t>(m_items.GetCount()) + 1);
}

void CSkinUICollectionItemFactory::RemoveSlots(int n)
{
    if (Layout::IGroupLayoutCell* container = m_states.front().container)
        container->SetActive(m_savedActive);
    m_items.Remove(n);
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index)
{
    return m_items.Get(index);
}

void CSkinUICollectionItemFactory::DestroyItem(int index)
{
    CSkinUICollectionItem* item = m_items.Get(index);
    // The item's openings still waiting in the shared list are taken out before its slot is
    // cleared.
    if (item != nullptr && m_openList != nullptr)
        item->GetSkinData().RemoveQueuedOpens(*m_openList);
    m_items.Set(index, nullptr);
}

void CSkinUICollectionItemFactory::CreateItem(int index, const Containers::IConstNamedAttributes& attributes)
{
    // An index without a slot builds nothing.
    if (!m_items.IsSlot(index))
        return;
    auto* item = new CSkinUICollectionItem(m_parent);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    // Every item parser draws on the one budget returned by GetItemParseBudget.
    parser.ShareBudget(&CSkinCollectionBase::GetItemParseBudget());
    CSkinParser::CPublicState publicState(parser);
    publicState.DeSerialize(m_parserState);
    {
        // The handler builds into the item's own data, with the parent as parent UI, so the model
        // factory publishes into the parent's model; the scope ends (and the handler resets)
        // before the item is stored.
        CSkinUIElementsHandler handler(&log, &parser, &item->GetSkinData(), m_resources, m_parent);
        handler.SetWidgetOpenList(m_openList);
        // Requires m_states to have at least index + 2 entries, which AddSlots ensures.
        handler.SetState(m_states[static_cast<size_t>(index)]);
        handler.SetActivateLayout(false);
        Containers::CNamedAttributes none;
        handler.StartItemModel(none);
        if (m_body != nullptr)
        {
            // The recorded body is replayed with this item's attributes; Resume runs the rest of
            // it.
            std::unique_ptr<IParsedTemplateInstance> rest(m_body->Instantiate(attributes, parser));
            if (rest)
                rest->Resume();
        }
        handler.BuildWidgets();
        // Where this item ended becomes where the next item starts.
        m_states[static_cast<size_t>(index) + 1] = handler.GetBaseState();
        // Without an owner, the report box gets no parent.
        if (log.GetCountOfType(0) > 0)
            ReportParseLog(log, nullptr, true, true);
    }
    // The slot receives the item only after its build, so GetItem returns the old slot content
    // until then.
    m_items.Set(index, item);
}

} // namespace Orvik::SkinEngine
