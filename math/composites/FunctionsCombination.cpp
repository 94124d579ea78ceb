/*
 * Registers the three combination classes with the object factory, each under the interface it
 * implements: function, binary function or constant.
 */
#include "math/composites/FunctionsCombination.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

const Runtime::TFactoryRegistrar<CBinaryFunctionsCombination, IBinaryFunction> s_binaryCombinationRegistrar;
const Runtime::TFactoryRegistrar<CConstantsCombination, IConstant> s_constantsCombinationRegistrar;
const Runtime::TFactoryRegistrar<CFunctionsCombination, IFunction> s_functionsCombinationRegistrar;

} // namespace

} // namespace Orvik::Math
