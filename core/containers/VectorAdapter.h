#pragma once

#include "core/containers/Vector.h"

#include <algorithm>

namespace Orvik::Containers
{

// Converter policy that hands out the source item itself; the adapter then sees it through a base interface.
template <class From, class To = From> struct TIdentityConverter
{
    static To* Convert(From* item) { return item; }
    static const To* Convert(const From* item) { return item; }
};

// Read-only view of a window of a vector V of From items as a vector of To, a base interface of From. It
// owns nothing; the source must outlive it. With count -1 the window follows the source: it reaches from the
// first index to the source's current end (never a negative count). Indexes are not checked.
template <class From, class To, class V = TIVector<From>, class Converter = TIdentityConverter<From>>
class TConstVectorAdapter : public virtual TIConstVector<To>
{
public:
    TConstVectorAdapter(const V* source, int first = 0, int count = -1)
        : m_pSource(source), m_first(first), m_count(count)
    {
    }
    ~TConstVectorAdapter() override = default;

    int GetCount() const override
    {
        return m_count != -1 ? m_count : std::max(0, m_pSource->GetCount() - m_first);
    }

    const To& GetConstItem(int index) const override
    {
        return *Converter::Convert(&m_pSource->GetConstItem(m_first + index));
    }

protected:
    int GetFirst() const { return m_first; }

private:
    const V* m_pSource;
    int m_first;
    int m_count;
};

// Writable form of TConstVectorAdapter.
template <class From, class To, class V = TIVector<From>, class Converter = TIdentityConverter<From>>
class TVectorAdapter : public TConstVectorAdapter<From, To, V, Converter>, public virtual TIVector<To>
{
public:
    TVectorAdapter(V* source, int first = 0, int count = -1)
        : TConstVectorAdapter<From, To, V, Converter>(source, first, count), m_pSource(source)
    {
    }
    ~TVectorAdapter() override = default;

    To& GetItem(int index) override
    {
        return *Converter::Convert(&m_pSource->GetItem(this->GetFirst() + index));
    }

private:
    V* m_pSource;
};

} // namespace Orvik::Containers
