/*
 * Registers the difference, product, division and sum folds of TFunctionsOperation with the object
 * factory as IFunction types.
 */
#include "math/composites/FunctionsOperation.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

namespace FL = FunctionsLibrary;

// Each Op makes a distinct class with its own class id, so each fold needs its own registrar.
const Runtime::TFactoryRegistrar<TFunctionsOperation<&FL::Difference>, IFunction> s_differenceRegistrar;
const Runtime::TFactoryRegistrar<TFunctionsOperation<&FL::Product>, IFunction> s_productRegistrar;
const Runtime::TFactoryRegistrar<TFunctionsOperation<&FL::Division>, IFunction> s_divisionRegistrar;
const Runtime::TFactoryRegistrar<TFunctionsOperation<&FL::Sum>, IFunction> s_sumRegistrar;

} // namespace

} // namespace Orvik::Math
