#pragma once

#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"
#include "serialization/incremental/IncrementalDataBuffer.h"
#include "serialization/streams/DataStream.h"

#include <unordered_map>

namespace Orvik::Serialization
{

// One snapshot of the undo history: an in-memory data stream built on the previous snapshot, its base. A
// written value equal to the base's item of the same name (same kind, size and bytes) is shared with the base
// instead of copied, and the snapshot remembers whether every value it received could be shared, so that a
// save that changed nothing can be dropped. Items of the base that are not written again, and removals, do
// not count as changes. Reads look only at the snapshot's own items, never at the base.
// The base (not owned) is used only while the snapshot is written: once written, the base may be destroyed,
// after SetBase(nullptr) so that a later rewrite does not reach it.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    // No items; unchanged with a base, changed without one, so that a first snapshot always counts.
    explicit CIncrementalMemDataObject(const CIncrementalMemDataObject* base = nullptr);
    ~CIncrementalMemDataObject() override;

    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

    bool ReadBool(const char* name, bool& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadDouble(const char* name, double& value) const override;
    // A string item written with a null text reads as null.
    bool ReadString(const char* name, char*& text) const override;
    bool ReadData(const char* name, unsigned char*& data, int& length) const override;
    bool ReadObject(const char* name, IDeSerialize& object) const override;

    bool HasItem(const char* name) const;
    int CountItems() const override { return static_cast<int>(m_items.size()); }

    // Bool, number, string and data writes never fail; a null text is kept as null.
    bool WriteBool(const char* name, const bool& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteData(const char* name, const unsigned char* data, int length) override;
    // The object writes itself into a nested snapshot built on the base's nested snapshot of the same name;
    // when that nested snapshot is unchanged, the base's value is shared instead. A failed Serialize leaves
    // no item of the name and returns false.
    bool WriteObject(const char* name, const ISerialize& object) override;

    // Neither touches the unchanged flag.
    void Clear();
    bool RemoveItem(const char* name);

    // Names one top-level item as a label kept beside the values (a name, say): a new value of it is kept
    // but is no change by itself, so the snapshot stays unchanged; NoteChanged tells of it. Null for none.
    void SetNoteItem(const char* name) { m_note.Assign(name ? name : ""); }
    // True while every value written could be shared with the base, the note item apart.
    bool IsUnchanged() const { return m_unchanged; }
    // True when the note item was written with a value the base does not hold.
    bool NoteChanged() const { return m_noteChanged; }
    // Replaces the base (null for none) and counts the snapshot as changed.
    void SetBase(const CIncrementalMemDataObject* base);
    // Before a rewrite: unchanged again when there is a base, as after construction, and the note unchanged.
    void ResetUnchanged();

    // The holder of the item's value, to see which values are shared; null when the name is absent.
    const CSharedDataBuffer* GetSharedItem(const char* name) const { return Find(name); }

private:
    CSharedDataBuffer* Find(const char* name) const;
    // Enters the holder under the name, taking over one reference.
    void Enter(const char* name, CSharedDataBuffer* holder);
    // The common path of the plain writes: shares the base's item when isEqual accepts its value, else stores
    // a new value through set.
    template <class IsEqual, class Set> bool WritePlain(const char* name, IsEqual isEqual, Set set);

    const CIncrementalMemDataObject* m_base;
    std::unordered_map<Core::CCharString, CSharedDataBuffer*, CoreUtilities::CCharStringHash,
                       CoreUtilities::CCharStringEquals>
        m_items;
    bool m_unchanged;
    Core::CCharString m_note;
    bool m_noteChanged = false;
};

} // namespace Orvik::Serialization
