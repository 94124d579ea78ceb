#pragma once

#include "math/composites/BinaryFunctionComposition.h"
#include "math/composites/ConstantComposition.h"
#include "math/composites/FunctionsCombination.h"
#include "math/composites/FunctionsComposition.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Constant.h"
#include "math/functions/ConstantFunction.h"
#include "math/functions/Function.h"

#include <memory>

namespace Orvik::Math
{

// The objects a formula becomes, per result kind T (IConstant, IFunction, IBinaryFunction): the
// constant class (numbers, "true", "false", "pi" and the placeholders of number parameters), the
// combination of two operands by a binary function and the application of a unary function to an
// operand. Combine and Compose take over their parts; the result owns them, and if it cannot be
// made the parts are destroyed.
template <class T> struct TFormulaObjects;

template <> struct TFormulaObjects<IConstant>
{
    using Constant = CConstant;

    static std::unique_ptr<IConstant> Combine(std::unique_ptr<IConstant> left,
                                              std::unique_ptr<IConstant> right,
                                              std::unique_ptr<IBinaryFunction> merge)
    {
        auto combination =
            std::make_unique<CConstantsCombination>(left.get(), right.get(), merge.get(), true);
        left.release();
        right.release();
        merge.release();
        return combination;
    }

    // The constant function(operand).
    static std::unique_ptr<IConstant> Compose(std::unique_ptr<IFunction> function,
                                              std::unique_ptr<IConstant> operand)
    {
        auto composition = std::make_unique<CConstantComposition>(function.get(), operand.get(), true);
        function.release();
        operand.release();
        return composition;
    }
};

template <> struct TFormulaObjects<IFunction>
{
    using Constant = CConstantFunction;

    static std::unique_ptr<IFunction> Combine(std::unique_ptr<IFunction> left,
                                              std::unique_ptr<IFunction> right,
                                              std::unique_ptr<IBinaryFunction> merge)
    {
        auto combination =
            std::make_unique<CFunctionsCombination>(left.get(), right.get(), merge.get(), true);
        left.release();
        right.release();
        merge.release();
        return combination;
    }

    // The curve function(operand(x)): a chain of two slots, the operand first.
    static std::unique_ptr<IFunction> Compose(std::unique_ptr<IFunction> function,
                                              std::unique_ptr<IFunction> operand)
    {
        auto composition = std::make_unique<CFunctionsComposition>(2, true);
        composition->SetFunction(0, operand.release());
        composition->SetFunction(1, function.release());
        return composition;
    }
};

template <> struct TFormulaObjects<IBinaryFunction>
{
    using Constant = CConstantBinaryFunction;

    static std::unique_ptr<IBinaryFunction> Combine(std::unique_ptr<IBinaryFunction> left,
                                                    std::unique_ptr<IBinaryFunction> right,
                                                    std::unique_ptr<IBinaryFunction> merge)
    {
        auto combination =
            std::make_unique<CBinaryFunctionsCombination>(left.get(), right.get(), merge.get(), true);
        left.release();
        right.release();
        merge.release();
        return combination;
    }

    // The surface function(operand(x, y)).
    static std::unique_ptr<IBinaryFunction> Compose(std::unique_ptr<IFunction> function,
                                                    std::unique_ptr<IBinaryFunction> operand)
    {
        auto composition = std::make_unique<CBinaryFunctionComposition>(function.get(), operand.get(), true);
        function.release();
        operand.release();
        return composition;
    }
};

} // namespace Orvik::Math
