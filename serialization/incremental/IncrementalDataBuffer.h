#pragma once

#include "serialization/memory/DataBuffer.h"
#include "serialization/streams/Serializable.h"

#include <memory>
#include <optional>

namespace Orvik::Serialization
{

class CIncrementalMemDataObject;

// The value of one item of an undo snapshot. Bool, number, string and data values follow the memory data
// buffer exactly (a getter succeeds only for its own kind and size, IsEqual compares kind, size and bytes);
// an object value is a nested snapshot built on the same item of the previous snapshot. Neither serializable
// nor creatable: only its shared holder creates and destroys it.
class CIncrementalDataBuffer
{
public:
    // An empty value, of no kind.
    CIncrementalDataBuffer();
    ~CIncrementalDataBuffer();

    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;

    bool GetBool(bool& value) const;
    bool GetInt(int& value) const;
    bool GetFloat(float& value) const;
    bool GetDouble(double& value) const;
    // A new array that the caller frees with delete[], or null for a string written as null.
    bool GetString(char*& text) const;
    bool GetData(unsigned char*& data, int& length) const;
    // Lets the object read itself from the nested snapshot; false for a value of another kind.
    bool GetObject(IDeSerialize& object) const;

    // Each setter replaces the value, whatever its kind, and returns true.
    bool SetBool(const bool& value);
    bool SetInt(const int& value);
    bool SetFloat(const float& value);
    bool SetDouble(const double& value);
    bool SetString(const char* text);
    bool SetData(const unsigned char* data, int length);
    // Lets the object write itself into a new nested snapshot, built on the nested snapshot that base holds
    // when base is an object value. unchanged tells whether the nested snapshot found all it received in
    // that base. Returns the object's Serialize result; the nested snapshot is kept either way.
    bool SetObject(const ISerialize& object, const CIncrementalDataBuffer* base, bool& unchanged);

    // Whether the value is of this kind and equal to it, as the memory data buffer compares (two NaNs are
    // equal). An object value equals none of them.
    bool IsEqual(const bool& value) const;
    bool IsEqual(const int& value) const;
    bool IsEqual(const float& value) const;
    bool IsEqual(const double& value) const;
    bool IsEqual(const char* text) const;
    bool IsEqual(const unsigned char* data, int length) const;

private:
    // Empties the value and returns the buffer that holds a bool, number, string or data value.
    CDataBuffer& NewPlainValue();

    std::optional<CDataBuffer> m_plain;
    std::unique_ptr<CIncrementalMemDataObject> m_object;
};

// The reference-counted holder through which successive snapshots share one value instead of copying it.
// Created with one reference; the holder destroys itself and its buffer when the last reference is released.
// Its buffer is never changed once the holder is entered in a snapshot. Single-threaded.
class CSharedDataBuffer
{
public:
    CSharedDataBuffer() = default;

    CSharedDataBuffer(const CSharedDataBuffer&) = delete;
    CSharedDataBuffer& operator=(const CSharedDataBuffer&) = delete;

    CIncrementalDataBuffer& GetBuffer() { return m_buffer; }
    const CIncrementalDataBuffer& GetBuffer() const { return m_buffer; }

    // Adds a reference.
    void Share() { ++m_referenceCount; }
    // Drops a reference; the last one destroys the holder.
    void Release();
    int GetReferenceCount() const { return m_referenceCount; }

private:
    ~CSharedDataBuffer() = default;

    CIncrementalDataBuffer m_buffer;
    int m_referenceCount = 1;
};

} // namespace Orvik::Serialization
