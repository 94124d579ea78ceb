#include "math/functions/Function.h"

#include "core/runtime/FactoryRegistrar.h"

namespace Orvik::Math
{

namespace
{

namespace FL = FunctionsLibrary;

// Registers each listed function class under its class id and as IFunction, in list order.
template <UnaryFunctionPointer... Fs> struct TFunctionRegistrars
{
    TFunctionRegistrars() { (Runtime::TFactoryRegistrar<TFunction<Fs>, IFunction>(), ...); }
};

const TFunctionRegistrars<&FL::Identity, &FL::Negate, &FL::Square, &FL::SquareRoot, &FL::Exp, &FL::Log,
                          &FL::NormExp, &FL::NormLog, &FL::NormExp1, &FL::NormLog1, &FL::NormExp2,
                          &FL::NormLog2, &FL::NormExp3, &FL::NormLog3, &FL::TodB, &FL::FromdB, &FL::Not,
                          &FL::Cos, &FL::Sin, &FL::Tan, &FL::Cosh, &FL::Sinh, &FL::Tanh, &FL::Floor,
                          &FL::Ceil, &FL::Round, &FL::Abs>
    s_functionRegistrars;

} // namespace

} // namespace Orvik::Math
