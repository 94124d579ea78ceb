/*
 * Holds one snapshot item's value as either a plain memory data buffer or a nested incremental
 * snapshot, never both at once, because every setter first empties both members. Getters and
 * IsEqual therefore answer false whenever the other kind is held. Plain values are handed to
 * CDataBuffer. SetObject builds the nested snapshot on the base item's nested snapshot, so
 * unchanged nested content can be detected. CSharedDataBuffer counts references so that several
 * snapshots can share one such value.
 */
#include "serialization/incremental/IncrementalDataBuffer.h"

#include "serialization/incremental/IncrementalMemDataObject.h"

namespace Orvik::Serialization
{

CIncrementalDataBuffer::CIncrementalDataBuffer() = default;

CIncrementalDataBuffer::~CIncrementalDataBuffer() = default;

CDataBuffer& CIncrementalDataBuffer::NewPlainValue()
{
    m_object.reset();
    m_plain.reset();
    // The new buffer starts with tag -1 and no bytes; the caller's setter then gives it its kind.
    return m_plain.emplace(0);
}

bool CIncrementalDataBuffer::GetBool(bool& value) const
{
    return m_plain && m_plain->GetBool(value);
}

bool CIncrementalDataBuffer::GetInt(int& value) const
{
    return m_plain && m_plain->GetInt(value);
}

bool CIncrementalDataBuffer::GetFloat(float& value) const
{
    return m_plain && m_plain->GetFloat(value);
}

bool CIncrementalDataBuffer::GetDouble(double& value) const
{
    return m_plain && m_plain->GetDouble(value);
}

bool CIncrementalDataBuffer::GetString(char*& text) const
{
    return m_plain && m_plain->GetString(text);
}

bool CIncrementalDataBuffer::GetData(unsigned char*& data, int& length) const
{
    return m_plain && m_plain->GetData(data, length);
}

bool CIncrementalDataBuffer::GetObject(IDeSerialize& object) const
{
    // An object value reads back only from the nested snapshot's own items.
    return m_object && object.DeSerialize(*m_object);
}

bool CIncrementalDataBuffer::SetBool(const bool& value)
{
    return NewPlainValue().SetBool(value);
}

bool CIncrementalDataBuffer::SetInt(const int& value)
{
    return NewPlainValue().SetInt(value);
}

bool CIncrementalDataBuffer::SetFloat(const float& value)
{
    return NewPlainValue().SetFloat(value);
}

bool CIncrementalDataBuffer::SetDouble(const double& value)
{
    return NewPlainValue().SetDouble(value);
}

bool CIncrementalDataBuffer::SetString(const char* text)
{
    return NewPlainValue().SetString(text);
}

bool CIncrementalDataBuffer::SetData(const unsigned char* data, int length)
{
    return NewPlainValue().SetData(data, length);
}

bool CIncrementalDataBuffer::SetObject(const ISerialize& object, const CIncrementalDataBuffer* base,
                                       bool& unchanged)
{
    m_plain.reset();
    m_object.reset();
    // A base holding a plain value has no nested snapshot, so the new one gets no base and starts
    // as changed. For example, an item that held an int and is now written as an object always
    // reports unchanged as false.
    const CIncrementalMemDataObject* nestedBase = base != nullptr ? base->m_object.get() : nullptr;
    m_object = std::make_unique<CIncrementalMemDataObject>(nestedBase);
    const bool written = object.Serialize(*m_object);
    // This is read after Serialize, because the flag can only drop while writes are compared with
    // the nested base.
    unchanged = m_object->IsUnchanged();
    return written;
}

bool CIncrementalDataBuffer::IsEqual(const bool& value) const
{
    return m_plain && m_plain->IsEqual(value);
}

bool CIncrementalDataBuffer::IsEqual(const int& value) const
{
    return m_plain && m_plain->IsEqual(value);
}

bool CIncrementalDataBuffer::IsEqual(const float& value) const
{
    return m_plain && m_plain->IsEqual(value);
}

bool CIncrementalDataBuffer::IsEqual(const double& value) const
{
    return m_plain && m_plain->IsEqual(value);
}

bool CIncrementalDataBuffer::IsEqual(const char* text) const
{
    return m_plain && m_plain->IsEqual(text);
}

bool CIncrementalDataBuffer::IsEqual(const unsigned char* data, int length) const
{
    return m_plain && m_plain->IsEqual(data, length);
}

void CSharedDataBuffer::Release()
{
    // Starting at 1, one Share and two Releases bring the count to 0 and delete the holder with
    // its buffer. The destructor is private, so this is the only way a holder is destroyed.
    if (--m_referenceCount == 0)
        delete this;
}

} // namespace Orvik::Serialization
