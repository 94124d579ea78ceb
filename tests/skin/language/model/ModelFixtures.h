#pragma once

#include "core/events/ArgEventProvider.h"
#include "core/events/EventProvider.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/links/DisconnectAndPause.h"
#include "skin/language/model/Collection.h"
#include "skin/language/model/SkinModel.h"

#include <string>
#include <vector>

namespace Orvik::SkinEngine::Testing
{

// Records, in one shared journal, the names of objects that were destroyed or disconnected, so that tests
// can look at the order of a model's clean-up.
using CJournal = std::vector<std::string>;

// A model parameter that notes its destruction.
class CJournalParam : public DataModel::Objects::CCaptureParam
{
public:
    CJournalParam(CJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~CJournalParam() override
    {
        if (m_journal)
            m_journal->push_back("destroyed " + m_name);
    }

private:
    CJournal* m_journal;
    std::string m_name;
};

// A link that only records its pause state and its disconnection.
class CFakeLink : public DataModel::IDisconnectAndPause
{
public:
    CFakeLink(CJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void Disconnect() override { m_journal->push_back("disconnected " + m_name); }
    void Pause(bool paused) override { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

private:
    CJournal* m_journal;
    std::string m_name;
    bool m_paused = false;
};

// A settable parameter that is also a thread proxy: counts the updates it is asked for, and on each takes
// the value that "arrived from the other thread".
class CFakeParamProxy : public DataModel::Objects::CCaptureParam, public virtual ModelTypes::ParamProxy
{
public:
    void UpdateValue() override
    {
        ++m_updates;
        SetValue(m_pending);
    }
    int Updates() const { return m_updates; }
    void SetPending(float value) { m_pending = value; }

private:
    int m_updates = 0;
    float m_pending = 0.0f;
};

// A collection whose items are one settable parameter each (range 0 to 1), registered (owned, visible and
// persistent) in the model under "<id>[<index>].x", as a model collection's items would. Shrinking only
// lowers the count; the items stay registered.
class CParamListCollection : public virtual DataModel::ICollection
{
public:
    CParamListCollection(ISkinModel* model, std::string id, CJournal* journal = nullptr)
        : m_model(model), m_id(std::move(id)), m_journal(journal)
    {
    }

    int GetCount() const override { return m_count; }
    void SetCount(int count) override
    {
        if (count == m_count)
            return;
        m_countChanging.Notify(count);
        for (int i = m_created; i < count; ++i)
        {
            const std::string itemId = ItemId(i);
            auto* item = new DataModel::Objects::CCaptureParam();
            item->SetMax(1.0f);
            m_model->AddParam(itemId.c_str(), item, 1, 1);
            m_model->MakePersistent(itemId.c_str(), 1);
        }
        if (count > m_created)
            m_created = count;
        m_count = count;
        m_countChanged.Notify();
    }
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_countChanging; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_countChanged; }
    void Disconnect() override
    {
        if (m_journal)
            m_journal->push_back("disconnected " + m_id);
    }

    std::string ItemId(int index) const { return m_id + "[" + std::to_string(index) + "].x"; }

private:
    ISkinModel* m_model;
    std::string m_id;
    CJournal* m_journal;
    int m_count = 0;
    int m_created = 0;
    Core::TArgEventProvider<int> m_countChanging;
    Core::CEventProvider m_countChanged;
};

} // namespace Orvik::SkinEngine::Testing

namespace Orvik::SkinEngine::Testing
{

// A settable parameter that stands in for a timer proxy.
class CFakeParamTimerProxy : public DataModel::Objects::CCaptureParam,
                             public virtual ModelTypes::ParamTimerProxy
{
public:
    void UpdateValue() override {}
    void SetRefreshTime(int milliseconds) override { m_refreshTime = milliseconds; }
    int GetRefreshTime() const override { return m_refreshTime; }

private:
    int m_refreshTime = 50;
};

// A settable surface that stands in for a thread proxy.
class CFakeSurfaceProxy : public DataModel::Objects::CCaptureSurface, public virtual ModelTypes::SurfaceProxy
{
public:
    void UpdateValue() override { ++m_updates; }
    int Updates() const { return m_updates; }

private:
    int m_updates = 0;
};

// A settable parameter that stands in for a wrapper: notes its disconnection.
class CFakeParamWrapper : public DataModel::Objects::CCaptureParam, public virtual ModelTypes::ParamWrapper
{
public:
    CFakeParamWrapper(CJournal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void Disconnect() override { m_journal->push_back("disconnected " + m_name); }

private:
    CJournal* m_journal;
    std::string m_name;
};

} // namespace Orvik::SkinEngine::Testing
