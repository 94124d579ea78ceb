/*
 * Writes a possibly null typed object as "isNull", then its class id as "type" and its items as
 * "content", stopping at the first failed write.
 */
#include "serialization/typed/TypeSerializer.h"

#include "serialization/streams/DataStream.h"

namespace Orvik::Serialization
{

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const
{
    // The null flag goes first so that a reader learns of a stored null before it looks for
    // "type".
    if (!stream.WriteBool("isNull", m_pObject == nullptr))
        return false;
    if (!m_pObject)
        return true;
    const char* classId = m_pObject->GetClassId();
    if (!classId)
        return true;
    if (!stream.WriteString("type", classId))
        return false;
    return stream.WriteObject("content", *m_pObject);
}

} // namespace Orvik::Serialization
