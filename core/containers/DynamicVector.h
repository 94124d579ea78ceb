#pragma once

#include "core/containers/GrowthStrategy.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Orvik::Core
{

// Copies plain data with one memcpy.
template <class T> struct TMemoryCopier
{
    static_assert(std::is_trivially_copyable_v<T>, "TMemoryCopier copies raw bytes");

    static void Copy(T* target, const T* source, int count)
    {
        if (count > 0)
        {
            std::memcpy(target, source, sizeof(T) * static_cast<size_t>(count));
        }
    }
};

// Copies element by element with the element's assignment operator, in ascending index order.
template <class T> struct TEqualOperatorCopier
{
    static void Copy(T* target, const T* source, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            target[i] = source[i];
        }
    }
};

// Growable array whose elements are NOT preserved when it reallocates. Elements are made only with a new
// array (array new: class elements default-constructed, plain ones uninitialised) and destroyed only with it;
// elements between the size and the capacity stay alive. No bounds checks.
template <class T, class Growth> class TNCDynamicVector
{
public:
    explicit TNCDynamicVector(int initialSize = 0, Growth growth = Growth()) : m_growth(growth)
    {
        if (initialSize > 0)
        {
            m_pArray = new T[initialSize];
            m_size = initialSize;
            m_capacity = initialSize;
        }
    }

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    virtual ~TNCDynamicVector()
    {
        delete[] m_pArray;
        m_pArray = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    // Sets the size to n (a negative n counts as 0). Reallocates when the growth strategy asks for more room,
    // or for less room and allowShrink is set; the elements of a new array are freshly made ones.
    virtual void SetSize(int n, bool allowShrink)
    {
        m_size = std::max(n, 0);
        int capacity = 0;
        if (!DecideCapacity(allowShrink, capacity))
        {
            return;
        }
        m_capacity = capacity;
        T* array = capacity > 0 ? new T[capacity] : nullptr;
        delete[] m_pArray;
        m_pArray = array;
    }

    T* GetArray() { return m_pArray; }
    const T* GetArray() const { return m_pArray; }
    int GetSize() const { return m_size; }
    int GetCapacity() const { return m_capacity; }
    const Growth& GetGrowthStrategy() const { return m_growth; }

    T& operator[](int index) { return m_pArray[index]; }
    const T& operator[](int index) const { return m_pArray[index]; }

    // Takes over an array of `count` elements made with array new (size = capacity = count) and frees the
    // current one; null with 0 leaves the vector without an array.
    void Attach(T* array, int count)
    {
        if (array != m_pArray)
        {
            delete[] m_pArray;
        }
        m_pArray = array;
        m_size = array ? count : 0;
        m_capacity = m_size;
    }

    // Hands the array (possibly null) to the caller, who frees it with array delete; the vector is left
    // empty.
    T* Detach()
    {
        T* array = m_pArray;
        m_pArray = nullptr;
        m_size = 0;
        m_capacity = 0;
        return array;
    }

protected:
    // Asks the growth strategy for the capacity that the current size needs; true when the array must be
    // replaced (growing always is, shrinking only with allowShrink).
    bool DecideCapacity(bool allowShrink, int& capacity) const
    {
        capacity = m_growth.ComputeCapacity(m_size, m_capacity);
        return capacity > m_capacity || (capacity < m_capacity && allowShrink);
    }

    T* m_pArray = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    Growth m_growth;
};

// Growable array that keeps its elements across a reallocation, copying them with the Copier policy.
template <class T, class Growth, template <class> class Copier>
class TDynamicVector : public TNCDynamicVector<T, Growth>
{
    using Base = TNCDynamicVector<T, Growth>;

public:
    explicit TDynamicVector(int initialSize = 0, Growth growth = Growth()) : Base(initialSize, growth) {}

    // The copy has exactly the other's size as capacity and a default growth strategy.
    TDynamicVector(const TDynamicVector& other) : Base(other.m_size)
    {
        Copier<T>::Copy(this->m_pArray, other.m_pArray, other.m_size);
    }

    // Replaces the content by a copy of the other's elements; the growth strategy stays this vector's own.
    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
        {
            Base::SetSize(other.m_size, true);
            Copier<T>::Copy(this->m_pArray, other.m_pArray, other.m_size);
        }
        return *this;
    }

    ~TDynamicVector() override = default;

    // As the base version, but a new array receives the first min(old size, new capacity) elements of the old
    // one, which can be more than the new size.
    void SetSize(int n, bool allowShrink) override
    {
        const int oldSize = this->m_size;
        this->m_size = std::max(n, 0);
        int capacity = 0;
        if (!this->DecideCapacity(allowShrink, capacity))
        {
            return;
        }
        this->m_capacity = capacity;
        if (capacity == 0)
        {
            delete[] this->m_pArray;
            this->m_pArray = nullptr;
            return;
        }
        T* array = new T[capacity];
        if (this->m_pArray)
        {
            Copier<T>::Copy(array, this->m_pArray, std::min(oldSize, capacity));
            delete[] this->m_pArray;
        }
        this->m_pArray = array;
    }
};

} // namespace Orvik::Core
