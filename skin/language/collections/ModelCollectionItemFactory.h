#pragma once

#include "serialization/memory/MemDataObject.h"
#include "skin/language/ParsedTemplate.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/language/model/SkinModel.h"

#include <vector>

namespace Orvik::SkinEngine
{

// Takes out of the parent model every id of the item's model that still names the item's own object there.
void RemoveItemObjects(ISkinModel& parent, ISkinModel& item);

// One model item of a collection: a skin model of its own (without message log) whose objects are also
// published in the parent model. Disconnect takes them out of the parent again and disconnects them.
// Borrows the parent, which must outlive the item.
class CSkinModelCollectionItem : public virtual ISkinCollectionItem
{
public:
    explicit CSkinModelCollectionItem(ISkinModel* parent);
    ~CSkinModelCollectionItem() override;

    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;

    void Disconnect() override;
    CSkinModel& GetModel() { return m_model; }

private:
    ISkinModel* m_parent;
    CSkinModel m_model;
};

// Builds the model items of a collection by replaying its recorded body with a model factory per item,
// whose target is the parent model. Owns the body; borrows the parent model. Keeps the state of the parser
// that recorded the body so file attributes resolve the same way. Messages of the items are dropped.
class CSkinModelCollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    CSkinModelCollectionItemFactory(ISkinModel* parent, IParsedTemplate* body,
                                    Serialization::ISerializable& parserState);
    ~CSkinModelCollectionItemFactory() override;

    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;

    int GetCount() const override { return m_items.GetCount(); }
    void AddSlots(int n) override;
    void CreateItem(int index, const Containers::IConstNamedAttributes& attributes) override;
    void DestroyItem(int index) override;
    ISkinCollectionItem* GetItem(int index) override;
    void RemoveSlots(int n) override;

private:
    TItemSlots<CSkinModelCollectionItem> m_items;
    ISkinModel* m_parent;
    IParsedTemplate* m_body;
    Serialization::CMemDataObject m_parserState;
};

} // namespace Orvik::SkinEngine
