#pragma once

#include "datamodel/descriptions/ObjectInfo.h"

namespace Orvik::DataModel::Objects
{

// Read access to the description of a string object: its default text besides name and comment.
class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetDefault() const = 0;
};

// Name, comment and default text of a string object; none of them is ever null.
class CStringInfo : public CObjectInfo, public virtual IConstStringInfo
{
public:
    CStringInfo() = default;
    ~CStringInfo() override = default;

    CStringInfo& operator=(const CStringInfo& other);

    const char* GetDefault() const override { return m_default.GetText(); }

    // Replaces the default text (null gives the empty text) and notifies, also when unchanged.
    void SetDefault(const char* text);

    using CObjectInfo::CopyFrom;
    // Takes name, comment and default text from the source, then notifies once.
    void CopyFrom(const IConstStringInfo& source);

private:
    Core::CCharString m_default;
};

} // namespace Orvik::DataModel::Objects
