#pragma once

#include "serialization/memory/MemDataObject.h"
#include "skin/language/ParsedTemplate.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/ui/GUISkinData.h"
#include "skin/ui/SkinUIElementsHandler.h"

#include <vector>

namespace Orvik::SkinEngine
{

// One user-interface item of a collection: a skin data of its own (widgets, cells and a model) whose model
// objects are also published in the parent skin's model, and whose controls' gestures count as the parent's.
// Disconnect takes its objects out of the parent model and detaches its widgets and cells. Borrows the
// parent, which must outlive it. Skin thread.
class CSkinUICollectionItem : public virtual ISkinCollectionItem
{
public:
    explicit CSkinUICollectionItem(ISkinUI* parent);
    ~CSkinUICollectionItem() override;

    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;

    void Disconnect() override;
    CGUISkinData& GetSkinData() { return m_data; }

private:
    CGUISkinData m_data;
    ISkinUI* m_parent;
};

// Builds the items of a COLLECTION or FOREACH of a skin: each item replays the recorded body through an
// element handler of its own that starts from the place where the collection element stood (or where the
// previous item ended), so its cells, rows and widgets are inserted there, in item order. Items built while
// the skin loads queue their native openings into the skin's open list (run with the skin's); later items
// open theirs at the end of their own build. Owns the body and the items; borrows the parent skin data and
// the resources manager. Skin thread.
class CSkinUICollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    CSkinUICollectionItemFactory(ISkinUI* parent, IParsedTemplate* body, GUI::CResourcesManager* resources,
                                 const CSkinUIElementsHandler::CHandlerState& state,
                                 Serialization::ISerializable& parserState);
    ~CSkinUICollectionItemFactory() override;

    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;

    // The list that item handlers queue their openings into; null: each item opens its own.
    void SetWidgetOpenList(ISkinWidgetOpenList* list) { m_openList = list; }

    int GetCount() const override { return m_items.GetCount(); }
    void AddSlots(int n) override;
    void CreateItem(int index, const Containers::IConstNamedAttributes& attributes) override;
    void DestroyItem(int index) override;
    ISkinCollectionItem* GetItem(int index) override;
    void RemoveSlots(int n) override;

private:
    ISkinUI* m_parent;
    IParsedTemplate* m_body;
    GUI::CResourcesManager* m_resources;
    Serialization::CMemDataObject m_parserState;
    bool m_savedActive = false;
    ISkinWidgetOpenList* m_openList = nullptr;
    // Element i: where item i starts. One more than there are items, so that a later item of a grown
    // collection starts where the last one ended.
    std::vector<CSkinUIElementsHandler::CHandlerState> m_states;
    TItemSlots<CSkinUICollectionItem> m_items;
};

} // namespace Orvik::SkinEngine
