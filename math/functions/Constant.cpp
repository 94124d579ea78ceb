/*
 * Lets the object factory create CConstant objects requested as IConstant.
 */
#include "math/functions/Constant.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CConstant, IConstant> s_constantRegistrar;

} // namespace

} // namespace Orvik::Math
