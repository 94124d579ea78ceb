/*
 * Holds a curve, either a given function or an owned identity, and replaces it with owned clones
 * when set. Begin and end of capture notify only when the state flips.
 */
#include "datamodel/capture/CaptureCurve.h"

namespace Orvik::DataModel::Objects
{

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, int owned)
    : m_value(function ? function
                       : Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone(),
              function ? owned : 1)
{
}

void CCaptureCurve::SetValue(const Math::IFunction& function)
{
    m_value.Set(function.Clone(), 1);
    m_valueChanged.Notify();
}

void CCaptureCurve::BeginCapture()
{
    // A repeated begin is ignored, so listeners see one begin per gesture.
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureCurve::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::DataModel::Objects
