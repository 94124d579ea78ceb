#pragma once

#include "datamodel/descriptions/ObjectInfo.h"

namespace Orvik::DataModel::Objects
{

// Read access to a product's fixed description: besides name and comment, its version and copyright line.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCopyright() const = 0;
};

// A product's description, fixed at construction: it never changes and never notifies. Unlike the other
// descriptions it keeps a null text null.
class CProductInfo : public virtual IConstProductInfo
{
public:
    CProductInfo(const char* name, const char* version, const char* copyright, const char* comment);
    explicit CProductInfo(const IConstProductInfo& source);
    CProductInfo(const CProductInfo& other) : CProductInfo(static_cast<const IConstProductInfo&>(other)) {}
    CProductInfo& operator=(const CProductInfo&) = delete;
    ~CProductInfo() override;

    const char* GetName() const override { return m_name; }
    const char* GetComment() const override { return m_comment; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    const char* GetVersion() const override { return m_version; }
    const char* GetCopyright() const override { return m_copyright; }

private:
    char* m_name;
    char* m_version;
    char* m_copyright;
    char* m_comment;
    Core::CEventProvider m_changed;
};

} // namespace Orvik::DataModel::Objects
