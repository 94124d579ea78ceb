#include "skin/ui/SkinUICollectionItemFactory.h"

#include "skin/language/collections/ModelCollectionItemFactory.h"
#include "skin/ui/ParseReport.h"

#include <algorithm>
#include <memory>

namespace Orvik::SkinEngine
{

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI* parent)
    : m_data(parent->GetSkinModel().GetTimerProvider(), parent->GetSkinModel().GetThreadInvoker(), nullptr),
      m_parent(parent)
{
    m_parent->AddCaptureSource(&m_data);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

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
    parserState.Serialize(m_parserState);
    m_states.push_back(state);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    for (CSkinUICollectionItem* item : m_items)
        delete item;
    delete m_body;
}

void CSkinUICollectionItemFactory::AddSlots(int n)
{
    if (Layout::IGroupLayoutCell* container = m_states.front().container)
    {
        m_savedActive = container->IsActive();
        container->SetActive(false);
    }
    if (n >= 1)
    {
        m_items.resize(m_items.size() + static_cast<size_t>(n), nullptr);
        if (m_states.size() < m_items.size() + 1)
            m_states.resize(m_items.size() + 1);
    }
}

void CSkinUICollectionItemFactory::RemoveSlots(int n)
{
    if (Layout::IGroupLayoutCell* container = m_states.front().container)
        container->SetActive(m_savedActive);
    if (n >= 0)
        return;
    const size_t remove = std::min(m_items.size(), static_cast<size_t>(-static_cast<long long>(n)));
    for (size_t i = m_items.size() - remove; i < m_items.size(); ++i)
        delete m_items[i];
    m_items.resize(m_items.size() - remove);
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void CSkinUICollectionItemFactory::DestroyItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    CSkinUICollectionItem*& item = m_items[static_cast<size_t>(index)];
    if (item != nullptr && m_openList != nullptr)
        item->GetSkinData().RemoveQueuedOpens(*m_openList);
    delete item;
    item = nullptr;
}

void CSkinUICollectionItemFactory::CreateItem(int index, const Containers::IConstNamedAttributes& attributes)
{
    if (index < 0 || index >= GetCount())
        return;
    auto* item = new CSkinUICollectionItem(m_parent);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinParser::CPublicState publicState(parser);
    publicState.DeSerialize(m_parserState);
    {
        CSkinUIElementsHandler handler(&log, &parser, &item->GetSkinData(), m_resources, m_parent);
        handler.SetWidgetOpenList(m_openList);
        handler.SetState(m_states[static_cast<size_t>(index)]);
        handler.SetActivateLayout(false);
        Containers::CNamedAttributes none;
        handler.StartItemModel(none);
        if (m_body != nullptr)
        {
            std::unique_ptr<IParsedTemplateInstance> rest(m_body->Instantiate(attributes, parser));
            if (rest)
                rest->Resume();
        }
        handler.BuildWidgets();
        m_states[static_cast<size_t>(index) + 1] = handler.GetBaseState();
        if (log.GetCountOfType(0) > 0)
            ReportParseLog(log, nullptr, true, true);
    }
    delete m_items[static_cast<size_t>(index)];
    m_items[static_cast<size_t>(index)] = item;
}

} // namespace Orvik::SkinEngine
