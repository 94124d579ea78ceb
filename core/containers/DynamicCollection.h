#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"
#include "core/containers/Vector.h"

namespace Orvik::CoreUtilities
{

// Growable array of items of class C stored by value and seen as a vector of the interface I, which C
// implements. The collection owns its items: they are made and destroyed by its vector, a whole storage at
// a time, so every slot up to the capacity holds a constructed item. Owners resize through GetVector or
// Assign and then write the items in place. Vector is either the copying TDynamicVector or the
// non-copying TNCDynamicVector of C with a step growth strategy; with the latter a reallocation leaves
// every item default-constructed, and the owner fills them again.
template <class C, class I, class V = Containers::TIVector<I>,
          class Vector = Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public V
{
public:
    TDynamicCollection() : m_vector(0, Core::CStepGrowthStrategy(1)) {}

    // Exactly count default-constructed items (no storage for 0).
    explicit TDynamicCollection(int count) : m_vector(count, Core::CStepGrowthStrategy(1)) {}

    // Copies every item with C's assignment; only the copying vector kind can be copied.
    TDynamicCollection(const TDynamicCollection& other) : V(), m_vector(other.m_vector) {}
    TDynamicCollection& operator=(const TDynamicCollection& other) = default;

    ~TDynamicCollection() override = default;

    int GetCount() const override { return m_vector.GetSize(); }
    const I& GetConstItem(int index) const override { return m_vector[index]; }
    I& GetItem(int index) override { return m_vector[index]; }

    // Makes the collection hold plain copies of the source's items: resizes to the source's count (shrinking
    // allowed), then assigns each item from a temporary C built from the source item of the same index.
    void Assign(const Containers::TIConstVector<I>& source)
    {
        const int count = source.GetCount();
        m_vector.SetSize(count, true);
        for (int i = 0; i < count; ++i)
        {
            const C item(source.GetConstItem(i));
            m_vector[i] = item;
        }
    }

    // The vector itself, for resizing (SetSize neither constructs nor resets single items) and for direct
    // work on the item array.
    Vector& GetVector() { return m_vector; }
    const Vector& GetVector() const { return m_vector; }

private:
    Vector m_vector;
};

} // namespace Orvik::CoreUtilities
