/*
 * Implements the string description's changing calls; each writes all its fields first and then
 * notifies listeners once.
 */
#include "datamodel/descriptions/StringInfo.h"

namespace Orvik::DataModel::Objects
{

CStringInfo& CStringInfo::operator=(const CStringInfo& other)
{
    // Assignment reuses CopyFrom, so it also notifies.
    CopyFrom(static_cast<const IConstStringInfo&>(other));
    return *this;
}

void CStringInfo::SetDefault(const char* text)
{
    m_default.Assign(text);
    NotifyChanged();
}

void CStringInfo::CopyFrom(const IConstStringInfo& source)
{
    CopyNameAndComment(source);
    m_default.Assign(source.GetDefault());
    NotifyChanged();
}

} // namespace Orvik::DataModel::Objects
