#pragma once

#include "core/events/EventProvider.h"
#include "core/strings/CharString.h"

namespace Orvik::DataModel::Objects
{

// Read access to the description of a model object: a name, a comment and an event fired after the
// description changed. Returned texts belong to the description and stay valid until that field changes.
class IConstObjectInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    // Notified after any change of the description; its listeners are not owned.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~IConstObjectInfo() = default;
};

// Write access to a description's name and comment.
class IObjectInfo : public virtual IConstObjectInfo
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
};

// A name and a comment, never null (a null text is kept as the empty text). Every setter notifies the change
// event, also when the text is unchanged.
class CObjectInfo : public virtual IObjectInfo
{
public:
    // Copies both texts; notifies nothing.
    CObjectInfo(const char* name = nullptr, const char* comment = nullptr);
    ~CObjectInfo() override = default;

    // Copies through the virtual CopyFrom, so a derived class's override is honoured.
    CObjectInfo& operator=(const CObjectInfo& other);

    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void SetName(const char* name) override;
    void SetComment(const char* comment) override;

    // Takes name and comment from the source, then notifies once; the source may be this object.
    virtual void CopyFrom(const IConstObjectInfo& source);

    // Takes name and comment without notifying, for derived copies that notify once at their end.
    void CopyNameAndComment(const IConstObjectInfo& source);

protected:
    void NotifyChanged() const { m_changed.Notify(); }

private:
    Core::CEventProvider m_changed;
    Core::CCharString m_name;
    Core::CCharString m_comment;
};

} // namespace Orvik::DataModel::Objects
