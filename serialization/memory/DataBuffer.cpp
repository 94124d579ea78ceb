/*
 * Stores one tagged value. Numbers, bools, strings and byte arrays are kept as an owned copy of
 * their bytes, and object items as an owned nested CMemDataObject marked by a length of 1. Setters
 * release the old payload, copy in the new one and set the tag. Getters and IsEqual check the tag,
 * and for numbers the exact size, before touching the bytes, so a value is never read as another
 * kind. Serialize and DeSerialize move the tag and payload through the "type" and "value" items,
 * nesting the data object for object values.
 */
#include "serialization/memory/DataBuffer.h"

#include "core/runtime/FactoryRegistrar.h"
#include "serialization/memory/MemDataObject.h"

#include <cmath>
#include <cstring>

namespace Orvik::Serialization
{

namespace
{

const Runtime::TFactoryRegistrar<CDataBuffer> s_dataBufferRegistrar;

// The non-zero length that marks a nested object as present.
const std::int64_t kObjectMarker = 1;

template <typename T> bool SameNumber(T stored, T value)
{
    // NaN compares unequal to itself, so without this a stored NaN written again as NaN would
    // count as a change. 0.0 and -0.0 still compare equal through ==.
    return stored == value || (std::isnan(stored) && std::isnan(value));
}

unsigned char* CopyBytes(const void* bytes, std::size_t count)
{
    // The caller owns the copy and frees it with delete[].
    unsigned char* copy = new unsigned char[count];
    std::memcpy(copy, bytes, count);
    return copy;
}

} // namespace

CDataBuffer::CDataBuffer(int size)
{
    if (size > 0)
    {
        m_length = size;
        // The bytes are zeroed, but the tag stays -1, so no getter accepts them.
        m_bytes = new unsigned char[static_cast<std::size_t>(size)]();
    }
}

CDataBuffer::~CDataBuffer()
{
    Release();
}

void CDataBuffer::Release()
{
    // The tag is left as it is; every caller sets or reads a new tag right after.
    delete[] m_bytes;
    m_bytes = nullptr;
    delete m_object;
    m_object = nullptr;
    m_length = 0;
}

const unsigned char* CDataBuffer::FixedSizeValue(int type, std::int64_t size) const
{
    // For example, an int written by SetInt has length sizeof(int), so only GetInt and
    // IsEqual(int) accept it, while a bool item of length 1 is rejected by GetInt.
    return m_type == type && m_length == size ? m_bytes : nullptr;
}

bool CDataBuffer::GetBool(bool& value) const
{
    const unsigned char* bytes = FixedSizeValue(kTypeBool, 1);
    if (bytes == nullptr)
        return false;
    // Any non-zero byte reads as true, including one that DeSerialize brought in.
    value = bytes[0] != 0;
    return true;
}

bool CDataBuffer::GetInt(int& value) const
{
    const unsigned char* bytes = FixedSizeValue(kTypeInt, sizeof(int));
    if (bytes == nullptr)
        return false;
    std::memcpy(&value, bytes, sizeof(int));
    return true;
}

bool CDataBuffer::GetFloat(float& value) const
{
    const unsigned char* bytes = FixedSizeValue(kTypeFloat, sizeof(float));
    if (bytes == nullptr)
        return false;
    std::memcpy(&value, bytes, sizeof(float));
    return true;
}

bool CDataBuffer::GetDouble(double& value) const
{
    const unsigned char* bytes = FixedSizeValue(kTypeDouble, sizeof(double));
    if (bytes == nullptr)
        return false;
    std::memcpy(&value, bytes, sizeof(double));
    return true;
}

bool CDataBuffer::GetString(char*& text) const
{
    if (m_type != kTypeString)
        return false;
    if (m_bytes == nullptr || m_length <= 0)
    {
        text = nullptr;
        return true;
    }
    const std::size_t length = static_cast<std::size_t>(m_length);
    // For example, stored bytes "ab" of length 2 give a 3-byte copy with a terminator appended,
    // while "ab\0" of length 3 is copied as is.
    const bool terminated = m_bytes[length - 1] == '\0';
    char* copy = new char[terminated ? length : length + 1];
    std::memcpy(copy, m_bytes, length);
    if (!terminated)
        copy[length] = '\0';
    text = copy;
    return true;
}

bool CDataBuffer::GetData(unsigned char*& data, int& length) const
{
    if (m_type != kTypeData)
        return false;
    if (m_bytes == nullptr || m_length <= 0)
    {
        data = nullptr;
        length = 0;
        return true;
    }
    data = CopyBytes(m_bytes, static_cast<std::size_t>(m_length));
    length = static_cast<int>(m_length);
    return true;
}

bool CDataBuffer::GetObject(IDeSerialize& object) const
{
    // A failed DeSerialize can leave an object tag without a nested object, and that case reads as
    // false here.
    if (m_type != kTypeObject || m_object == nullptr || m_length == 0)
        return false;
    return object.DeSerialize(*m_object);
}

bool CDataBuffer::SetBool(const bool& value)
{
    Release();
    // A bool is stored as exactly 0 or 1.
    const unsigned char byte = value ? 1 : 0;
    m_bytes = CopyBytes(&byte, 1);
    m_length = 1;
    m_type = kTypeBool;
    return true;
}

bool CDataBuffer::SetInt(const int& value)
{
    Release();
    m_bytes = CopyBytes(&value, sizeof value);
    m_length = sizeof value;
    m_type = kTypeInt;
    return true;
}

bool CDataBuffer::SetFloat(const float& value)
{
    Release();
    m_bytes = CopyBytes(&value, sizeof value);
    m_length = sizeof value;
    m_type = kTypeFloat;
    return true;
}

bool CDataBuffer::SetDouble(const double& value)
{
    Release();
    m_bytes = CopyBytes(&value, sizeof value);
    m_length = sizeof value;
    m_type = kTypeDouble;
    return true;
}

bool CDataBuffer::SetString(const char* text)
{
    Release();
    if (text != nullptr)
    {
        // The terminator is stored too, so the text "ab" gives length 3. A null text keeps no
        // bytes but still takes the string tag.
        const std::size_t size = std::strlen(text) + 1;
        m_bytes = CopyBytes(text, size);
        m_length = static_cast<std::int64_t>(size);
    }
    m_type = kTypeString;
    return true;
}

bool CDataBuffer::SetData(const unsigned char* data, int length)
{
    Release();
    // Null data or a length of 0 or less keeps no bytes, so GetData later returns null and 0.
    if (data != nullptr && length > 0)
    {
        m_bytes = CopyBytes(data, static_cast<std::size_t>(length));
        m_length = length;
    }
    m_type = kTypeData;
    return true;
}

bool CDataBuffer::SetObject(const ISerialize& object)
{
    Release();
    m_object = new CMemDataObject();
    // The Serialize result is ignored, so the value is an object item even when the nested object
    // is partial.
    object.Serialize(*m_object);
    // GetObject treats a length of 0 as no object, so the marker must be non-zero.
    m_length = kObjectMarker;
    m_type = kTypeObject;
    return true;
}

bool CDataBuffer::IsEqual(const bool& value) const
{
    const unsigned char* bytes = FixedSizeValue(kTypeBool, 1);
    // Truth values are compared, so a stored byte of 2 equals true.
    return bytes != nullptr && (bytes[0] != 0) == value;
}

bool CDataBuffer::IsEqual(const int& value) const
{
    int stored = 0;
    // GetInt checks the tag and size first, so an int never equals a float with the same bits.
    return GetInt(stored) && stored == value;
}

bool CDataBuffer::IsEqual(const float& value) const
{
    float stored = 0.0f;
    return GetFloat(stored) && SameNumber(stored, value);
}

bool CDataBuffer::IsEqual(const double& value) const
{
    double stored = 0.0;
    return GetDouble(stored) && SameNumber(stored, value);
}

bool CDataBuffer::IsEqual(const char* text) const
{
    if (m_type != kTypeString)
        return false;
    // A null text equals only a string item without bytes.
    if (text == nullptr)
        return m_bytes == nullptr;
    if (m_bytes == nullptr || m_length <= 0)
        return false;
    // The stored text ends at its first zero byte, or after all its bytes.
    const std::size_t stored = static_cast<std::size_t>(m_length);
    const std::size_t length = std::strlen(text);
    // For example, stored "ab\0" of length 3 gives a stored length of 2 and equals the text "ab";
    // any bytes after the first zero are ignored.
    const void* end = std::memchr(m_bytes, '\0', stored);
    const std::size_t storedLength =
        end != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(end) - m_bytes) : stored;
    return storedLength == length && std::memcmp(m_bytes, text, length) == 0;
}

bool CDataBuffer::IsEqual(const unsigned char* data, int length) const
{
    if (m_type != kTypeData)
        return false;
    if (data == nullptr || length <= 0)
        return m_bytes == nullptr || m_length <= 0;
    return m_bytes != nullptr && m_length == length &&
           std::memcmp(m_bytes, data, static_cast<std::size_t>(length)) == 0;
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    // Both items are written even when the first write fails; the result is true only if both
    // succeeded.
    const bool typeWritten = stream.WriteInt("type", m_type);
    bool valueWritten = false;
    if (m_type == kTypeObject && m_object != nullptr)
    {
        valueWritten = stream.WriteObject("value", *m_object);
    }
    else if (m_type == kTypeObject)
    {
        // A failed read can leave an object item without its nested object: it is stored as empty.
        const CMemDataObject empty;
        valueWritten = stream.WriteObject("value", empty);
    }
    else
    {
        valueWritten =
            stream.WriteData("value", m_bytes, m_bytes != nullptr ? static_cast<int>(m_length) : 0);
    }
    return typeWritten && valueWritten;
}

bool CDataBuffer::DeSerialize(const IReadDataStream& stream)
{
    // Starting with no payload means a failed read leaves nothing of the old value.
    Release();
    // The tag is read straight into m_type and is not checked against the known kinds.
    const bool typeRead = stream.ReadInt("type", m_type);
    bool valueRead = false;
    if (m_type == kTypeObject)
    {
        CMemDataObject* nested = new CMemDataObject();
        // The nested object is kept only on success, and the marker is set with it so GetObject
        // accepts it.
        valueRead = stream.ReadObject("value", *nested);
        if (valueRead)
        {
            m_object = nested;
            m_length = kObjectMarker;
        }
        else
        {
            delete nested;
        }
    }
    else
    {
        unsigned char* bytes = nullptr;
        int length = 0;
        valueRead = stream.ReadData("value", bytes, length);
        // The buffer takes ownership of the array that ReadData returns; an empty or failed read
        // frees it instead, and delete[] on null does nothing.
        if (valueRead && bytes != nullptr && length > 0)
        {
            m_bytes = bytes;
            m_length = length;
        }
        else
        {
            delete[] bytes;
        }
    }
    return typeRead && valueRead;
}

const char* CDataBuffer::GetClassId() const
{
    return s_classId;
}

} // namespace Orvik::Serialization
