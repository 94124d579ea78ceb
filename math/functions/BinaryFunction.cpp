#include "math/functions/BinaryFunction.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

namespace FL = FunctionsLibrary;

// Registers each listed binary function class under its class id and as IBinaryFunction, in list order.
template <BinaryFunctionPointer... Fs> struct TBinaryFunctionRegistrars
{
    TBinaryFunctionRegistrars() { (Runtime::TFactoryRegistrar<TBinaryFunction<Fs>, IBinaryFunction>(), ...); }
};

const TBinaryFunctionRegistrars<&FL::Average, &FL::Max, &FL::Min, &FL::Sum, &FL::Difference, &FL::Product,
                                &FL::Power, &FL::Division, &FL::Module, &FL::Distance, &FL::Equality,
                                &FL::NotEqual, &FL::LowerThan, &FL::LowerThanEqual, &FL::GreaterThan,
                                &FL::GreaterThanEqual, &FL::And, &FL::Or, &FL::X, &FL::Y>
    s_binaryFunctionRegistrars;

} // namespace

} // namespace Orvik::Math
