#pragma once

#include "math/formula/ParametrizedFunction.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Constant.h"
#include "math/functions/Function.h"

namespace Orvik::Core
{
class IMessageLog;
}

// The only way formula text enters the system. Each entry point parses the formula (a terminated
// 8-bit text) and builds it; the result is a new object that the caller owns and destroys through
// its interface, or null when the text is null, has a lexical or syntax error, nests too deeply,
// or holds something the builders give no meaning. The runtime reports lexical and syntax errors
// on stderr; the entry points write nothing else (callers report a null result in their own
// words). A null name counts as the empty name, which no identifier matches. No state is kept
// between calls.
namespace Orvik::Math
{

// A constant: "pi" is the only name allowed.
IConstant* BuildConstantFormula(const char* formula, Core::IMessageLog* diagnostics = nullptr);
// A curve of one variable: the variable's name and "pi" are the only names allowed.
IFunction* BuildFunctionFormula(const char* formula, const char* variableName,
                                Core::IMessageLog* diagnostics = nullptr);

// The parametrized variants: every other name becomes a parameter set later by name.
TIParametrizedFunction<IConstant>* BuildParametrizedConstantFormula(const char* formula,
                                                                    Core::IMessageLog* diagnostics = nullptr);
TIParametrizedFunction<IFunction>* BuildParametrizedFunctionFormula(const char* formula,
                                                                    const char* variableName,
                                                                    Core::IMessageLog* diagnostics = nullptr);
TIParametrizedFunction<IBinaryFunction>*
BuildParametrizedBinaryFunctionFormula(const char* formula, const char* xName, const char* yName,
                                       Core::IMessageLog* diagnostics = nullptr);

} // namespace Orvik::Math
