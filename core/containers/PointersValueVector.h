#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/containers/ValueVector.h"

namespace Orvik::Containers
{

// A vector of objects of type T, each held as a clone that the vector owns. T needs a const Clone operation
// returning a new T* that the caller owns (the math object interfaces have one). Entries start empty: an
// index must be set before it is read. Copies clone every held object.
template <class T> class TPointersValueVector : public virtual TIValueVector<const T&>
{
    using PointerVector = Core::TDynamicVector<T*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

public:
    // count empty entries.
    explicit TPointersValueVector(int count = 0) : m_pointers(count, Core::CStepGrowthStrategy(1))
    {
        ClearEntries();
    }

    TPointersValueVector(const TPointersValueVector& other) : m_pointers(other.m_pointers.GetSize())
    {
        ClearEntries();
        CloneEntriesOf(other);
    }

    TPointersValueVector& operator=(const TPointersValueVector& other)
    {
        if (this != &other)
        {
            DestroyEntries();
            m_pointers.SetSize(other.m_pointers.GetSize(), true);
            ClearEntries();
            CloneEntriesOf(other);
        }
        return *this;
    }

    // Destroys every held clone.
    ~TPointersValueVector() override { DestroyEntries(); }

    int GetCount() const override { return m_pointers.GetSize(); }

    const T& GetValue(int index) const override { return *m_pointers[index]; }

    // Holds a clone of value at index and destroys the clone held there before. The clone is made first, so
    // value may be the object this vector holds at index.
    void SetValue(int index, const T& value) override
    {
        T* clone = value.Clone();
        delete m_pointers[index];
        m_pointers[index] = clone;
    }

private:
    void ClearEntries()
    {
        for (int i = 0; i < m_pointers.GetSize(); ++i)
        {
            m_pointers[i] = nullptr;
        }
    }

    void DestroyEntries()
    {
        for (int i = 0; i < m_pointers.GetSize(); ++i)
        {
            delete m_pointers[i];
            m_pointers[i] = nullptr;
        }
    }

    // Expects this vector's entries to be empty and as many as the other's.
    void CloneEntriesOf(const TPointersValueVector& other)
    {
        for (int i = 0; i < m_pointers.GetSize(); ++i)
        {
            const T* item = other.m_pointers[i];
            m_pointers[i] = item ? item->Clone() : nullptr;
        }
    }

    PointerVector m_pointers;
};

} // namespace Orvik::Containers
