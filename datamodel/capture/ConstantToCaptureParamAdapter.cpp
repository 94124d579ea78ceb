/*
 * Builds the adapter around the given constant, falling back to an owned zero so that GetValue
 * always has a constant to read.
 */
#include "datamodel/capture/ConstantToCaptureParamAdapter.h"

namespace Orvik::DataModel::Objects
{

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, int owned)
    : m_constant(constant ? constant : new Math::CConstant(0.0f), constant ? owned : 1)
{
}

} // namespace Orvik::DataModel::Objects
