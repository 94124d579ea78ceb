#pragma once

#include "core/events/EventProvider.h"
#include "platform/appkit/runtime/Runtime.h"

namespace Orvik::GUI
{

// A mouse cursor that widgets hold and show while the pointer is over them.
class ICursor
{
public:
    virtual Cocoa::id GetNativeCursor() const = 0;
    virtual Cocoa::id GetNativeCursor() = 0;
    // A new cursor sharing the same native cursor; the caller owns it.
    virtual ICursor* Clone() const = 0;
    virtual ICursor* Clone() = 0;
    virtual ~ICursor() = default;
};

// A cursor whose native cursor is shared by all its clones through one counted record; the native cursor is
// released with the last share. User-interface thread only: the record has no lock.
class CCursor : public virtual ICursor
{
public:
    // Takes over one reference of the native cursor (which may be null).
    explicit CCursor(Cocoa::id nativeCursor);
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    Cocoa::id GetNativeCursor() const override;
    Cocoa::id GetNativeCursor() override;
    ICursor* Clone() const override;
    ICursor* Clone() override;
    // Drops this cursor's share of its record and starts a record of its own for the native cursor.
    virtual void SetNativeCursor(Cocoa::id nativeCursor);

    // How many cursors share this one's record.
    int GetShareCount() const;

private:
    struct CRecord;
    explicit CCursor(CRecord& record);
    void Drop();

    CRecord* m_pRecord;
};

} // namespace Orvik::GUI
