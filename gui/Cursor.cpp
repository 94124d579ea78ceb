/*
 * Shares one native cursor among clones through a heap record counting its holders. Each
 * construction or clone adds one, each drop removes one, and the last drop releases the native
 * cursor and frees the record.
 */
#include "gui/Cursor.h"

#include "platform/appkit/foundation/RunLoop.h"

namespace Orvik::GUI
{

struct CCursor::CRecord
{
    explicit CRecord(Cocoa::id cursor) : nativeCursor(cursor) {}

    // Fired every time the count changes.
    Core::CEventProvider changed;
    Cocoa::id nativeCursor;
    int count = 1;
};

CCursor::CCursor(Cocoa::id nativeCursor) : m_pRecord(new CRecord(nativeCursor)) {}

CCursor::CCursor(CRecord& record) : m_pRecord(&record)
{
    ++m_pRecord->count;
    m_pRecord->changed.Notify();
}

CCursor::~CCursor()
{
    Drop();
}

void CCursor::Drop()
{
    CRecord* record = m_pRecord;
    // Cleared first so this cursor never points at a record that may be freed below.
    m_pRecord = nullptr;
    --record->count;
    // Listeners hear the new count, 0 for the last holder, while the record still exists.
    record->changed.Notify();
    if (record->count <= 0)
    {
        if (record->nativeCursor)
        {
            Cocoa::CFRelease(record->nativeCursor);
        }
        delete record;
    }
}

Cocoa::id CCursor::GetNativeCursor() const
{
    return m_pRecord->nativeCursor;
}

Cocoa::id CCursor::GetNativeCursor()
{
    return m_pRecord->nativeCursor;
}

ICursor* CCursor::Clone() const
{
    return new CCursor(*m_pRecord);
}

ICursor* CCursor::Clone()
{
    return new CCursor(*m_pRecord);
}

void CCursor::SetNativeCursor(Cocoa::id nativeCursor)
{
    // Dropping first leaves the old record to the other clones.
    Drop();
    m_pRecord = new CRecord(nativeCursor);
}

int CCursor::GetShareCount() const
{
    return m_pRecord->count;
}

} // namespace Orvik::GUI
