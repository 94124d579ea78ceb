#pragma once

#include "core/containers/Vector.h"

#include <utility>

namespace Orvik::Containers
{

// Read-only view that shows two vectors V of I one after the other as one vector. It owns neither source,
// both must outlive it, and it caches nothing: every access reads the first source's current count. Indexes
// at or beyond the first source's count go to the second source unchecked.
template <class I, class V = TIVector<I>> class TConstVectorMux : public virtual TIConstVector<I>
{
public:
    TConstVectorMux(const V* first, const V* second) : m_pFirst(first), m_pSecond(second) {}
    ~TConstVectorMux() override = default;

    int GetCount() const override { return m_pFirst->GetCount() + m_pSecond->GetCount(); }

    const I& GetConstItem(int index) const override
    {
        const int firstCount = m_pFirst->GetCount();
        return index < firstCount ? m_pFirst->GetConstItem(index)
                                  : m_pSecond->GetConstItem(index - firstCount);
    }

    // Exchanges the sources, so the second one's items come first.
    virtual void Swap() { std::swap(m_pFirst, m_pSecond); }

private:
    const V* m_pFirst;
    const V* m_pSecond;
};

// Writable form of TConstVectorMux: GetItem answers with the selected source's GetItem.
template <class I, class V = TIVector<I>>
class TVectorMux : public TConstVectorMux<I, V>, public virtual TIVector<I>
{
public:
    TVectorMux(V* first, V* second) : TConstVectorMux<I, V>(first, second), m_pFirst(first), m_pSecond(second)
    {
    }
    ~TVectorMux() override = default;

    void Swap() override
    {
        TConstVectorMux<I, V>::Swap();
        std::swap(m_pFirst, m_pSecond);
    }

    I& GetItem(int index) override
    {
        const int firstCount = m_pFirst->GetCount();
        return index < firstCount ? m_pFirst->GetItem(index) : m_pSecond->GetItem(index - firstCount);
    }

private:
    V* m_pFirst;
    V* m_pSecond;
};

} // namespace Orvik::Containers
