#include "datamodel/descriptions/ObjectInfo.h"

namespace Orvik::DataModel::Objects
{

CObjectInfo::CObjectInfo(const char* name, const char* comment) : m_name(name), m_comment(comment) {}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& other)
{
    CopyFrom(other);
    return *this;
}

void CObjectInfo::SetName(const char* name)
{
    m_name.Assign(name);
    m_changed.Notify();
}

void CObjectInfo::SetComment(const char* comment)
{
    m_comment.Assign(comment);
    m_changed.Notify();
}

void CObjectInfo::CopyFrom(const IConstObjectInfo& source)
{
    CopyNameAndComment(source);
    m_changed.Notify();
}

void CObjectInfo::CopyNameAndComment(const IConstObjectInfo& source)
{
    // Assign copies a text that lies in the string's own buffer first, so copying from itself is safe.
    m_name.Assign(source.GetName());
    m_comment.Assign(source.GetComment());
}

} // namespace Orvik::DataModel::Objects
