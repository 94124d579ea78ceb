/*
 * Registers CFunctionsComposition with the object factory under the IFunction interface.
 */
#include "math/composites/FunctionsComposition.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CFunctionsComposition, IFunction> s_functionsCompositionRegistrar;

} // namespace

} // namespace Orvik::Math
