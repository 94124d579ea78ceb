#pragma once

#include "core/containers/ValueVector.h"
#include "math/functions/Function.h"

#include <cassert>

namespace Orvik::Math
{

// Two read-only vectors of curves seen as one: the left source's items followed by the right source's. The
// stereo filter shows its two channels' output curves through it. The sources are not owned, and both counts
// are asked on every call, so the mux follows changes of the sources at once. Indexes are not checked beyond
// choosing the source.
class CConstFunctionValuesMux : public Containers::TIConstValueVector<const IFunction&>
{
public:
    using Source = Containers::TIConstValueVector<const IFunction&>;

    CConstFunctionValuesMux(const Source* left, const Source* right) : m_left(left), m_right(right) {}

    int GetCount() const override { return m_left->GetCount() + m_right->GetCount(); }
    ~CConstFunctionValuesMux() override = default;
    const IFunction& GetValue(int index) const override
    {
        assert(index >= 0 && index < GetCount() && "curve index out of range");
        const int leftCount = m_left->GetCount();
        if (index < leftCount)
            return m_left->GetValue(index);
        return m_right->GetValue(index - leftCount);
    }

    void SetSources(const Source* left, const Source* right)
    {
        m_left = left;
        m_right = right;
    }

private:
    const Source* m_left;
    const Source* m_right;
};

} // namespace Orvik::Math
