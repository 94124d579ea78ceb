/*
 * Registers CConstantBinaryFunction as IBinaryFunction and CConstantFunction as IFunction with the
 * object factory.
 */
#include "math/functions/ConstantFunction.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CConstantBinaryFunction, IBinaryFunction> s_constantBinaryFunctionRegistrar;
const Runtime::TFactoryRegistrar<CConstantFunction, IFunction> s_constantFunctionRegistrar;

} // namespace

} // namespace Orvik::Math
