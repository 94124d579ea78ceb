/*
 * Combines the curves of all sources into one function operation and hands it to the targets.
 */
#include "datamodel/links/MultipleCaptureCurveLink.h"

#include "math/composites/FunctionsOperation.h"

namespace Orvik::DataModel::Objects
{

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_mux(new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(0, true))
{
}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink()
{
    delete m_mux;
}

void CMultipleCaptureCurveLink::SetMuxFunction(const Math::TNFunctionsAggregate<Math::IFunction>& muxTemplate)
{
    // The duplicate is emptied and made owning, like the default sum mux, so it can free the
    // clones Transfer puts into it.
    Math::TNFunctionsAggregate<Math::IFunction>* mux = muxTemplate.Duplicate();
    mux->SetCount(0);
    mux->SetOwned(true);
    delete m_mux;
    m_mux = mux;
    TransferForOptionChange();
}

void CMultipleCaptureCurveLink::Transfer(Source* changed)
{
    m_mux->SetCount(static_cast<int>(m_sources.size()));
    int slot = 0;
    for (const CItem& item : m_sources)
        m_mux->SetFunction(slot++, item.source->GetValue().Clone());
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        // The changed source is skipped among the targets, so a curve that is both is not
        // rewritten by its own change.
        if (!IsSame(m_targets[i], changed))
            m_targets[i]->SetValue(*m_mux);
    }
    m_mux->SetCount(0);
}

} // namespace Orvik::DataModel::Objects
