#pragma once

#include "core/containers/Vector.h"

namespace Orvik::CoreUtilities
{

// A fixed number of separately allocated items of class C, owned by the collection and seen as a vector
// of the interface I. The count never changes after construction. Not copyable.
template <class C, class I, class V = Containers::TIVector<I>> class TCollection : public V
{
public:
    // Makes count items: copies of items[0..count) when items is given, else default-constructed ones.
    // A count below 1 makes an empty collection.
    explicit TCollection(int count, const C* items = nullptr)
    {
        if (count <= 0)
        {
            return;
        }
        m_ppItems = new C*[count];
        m_count = count;
        for (int i = 0; i < count; ++i)
        {
            m_ppItems[i] = items ? new C(items[i]) : new C();
        }
    }

    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // Destroys every item once, through its virtual destructor, in ascending index order.
    ~TCollection() override
    {
        for (int i = 0; i < m_count; ++i)
        {
            delete m_ppItems[i];
            m_ppItems[i] = nullptr;
        }
        delete[] m_ppItems;
        m_ppItems = nullptr;
        m_count = 0;
    }

    int GetCount() const override { return m_count; }
    const I& GetConstItem(int index) const override { return *m_ppItems[index]; }
    I& GetItem(int index) override { return *m_ppItems[index]; }

private:
    C** m_ppItems = nullptr;
    int m_count = 0;
};

} // namespace Orvik::CoreUtilities
