/*
 * Holds a surface, either a given binary function or an owned average, and replaces it with owned
 * clones when set. Begin and end of capture notify only when the state flips.
 */
#include "datamodel/capture/CaptureSurface.h"

namespace Orvik::DataModel::Objects
{

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, int owned)
    : m_value(function ? function
                       : Math::TBinaryFunction<&Math::FunctionsLibrary::Average>::GetInstance()->Clone(),
              function ? owned : 1)
{
}

void CCaptureSurface::SetValue(const Math::IBinaryFunction& function)
{
    m_value.Set(function.Clone(), 1);
    m_valueChanged.Notify();
}

void CCaptureSurface::BeginCapture()
{
    // A repeated begin is ignored, so listeners see one begin per gesture.
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureSurface::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

} // namespace Orvik::DataModel::Objects
