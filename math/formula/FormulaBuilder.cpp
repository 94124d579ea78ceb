/*
 * Turns a parsed formula tree into new function objects, node by node. BuildNode switches on the
 * token type and recurses into the children before joining them: literals go to MakeConstant,
 * names to the derived builder's BuildLeaf, prefix operators and one-argument calls to
 * BuildComposition, and two-operand operators and min/max to BuildCombination. Every unary or
 * binary function in the tree is a fresh clone of a shared instance, found by name in a fixed
 * table or by token type in a switch. A null child makes its parent null, and the unique_ptrs free
 * whatever was already built.
 */
#include "math/formula/FormulaBuilder.h"

#include "math/formula/FormulaObjects.h"

#include <cstring>
#include <utility>

using Orvik::Core::CCharString;
using Orvik::Math::FormulaTokenType;
using Orvik::Math::IBinaryFunction;
using Orvik::Math::IConstant;
using Orvik::Math::IFunction;
using Orvik::Math::TBinaryFunction;
using Orvik::Math::TFormulaObjects;
using Orvik::Math::TFunction;
namespace FL = Orvik::Math::FunctionsLibrary;

namespace
{

// Each call clones the shared instance of F, because a formula tree owns and destroys all of its
// parts.
template <Orvik::Math::UnaryFunctionPointer F> std::unique_ptr<IFunction> CloneShared()
{
    return std::unique_ptr<IFunction>(TFunction<F>::GetInstance()->Clone());
}

template <Orvik::Math::BinaryFunctionPointer F> std::unique_ptr<IBinaryFunction> CloneSharedBinary()
{
    return std::unique_ptr<IBinaryFunction>(TBinaryFunction<F>::GetInstance()->Clone());
}

// One row of the name table: the name as written in a formula and a factory giving a new copy of
// its unary function.
struct BuiltInFunction
{
    const char* name;
    std::unique_ptr<IFunction> (*clone)();
};

// Looked up in this order.
const BuiltInFunction kBuiltInFunctions[] = {
    {"exp", &CloneShared<&FL::Exp>},   {"log", &CloneShared<&FL::Log>},
    {"cosh", &CloneShared<&FL::Cosh>}, {"sinh", &CloneShared<&FL::Sinh>},
    {"tanh", &CloneShared<&FL::Tanh>}, {"sqrt", &CloneShared<&FL::SquareRoot>},
    {"cos", &CloneShared<&FL::Cos>},   {"sin", &CloneShared<&FL::Sin>},
    {"tan", &CloneShared<&FL::Tan>},   {"floor", &CloneShared<&FL::Floor>},
    {"ceil", &CloneShared<&FL::Ceil>}, {"round", &CloneShared<&FL::Round>},
    {"abs", &CloneShared<&FL::Abs>},
};

// Searches the table in order; name must be non-null, which CallName and IsBuiltInFunctionName
// ensure before calling.
const BuiltInFunction* FindBuiltInFunction(const char* name)
{
    for (const BuiltInFunction& function : kBuiltInFunctions)
    {
        if (std::strcmp(function.name, name) == 0)
            return &function;
    }
    return nullptr;
}

// The shared binary function of a two-operand operator node; null for any other type ("%"
// included).
std::unique_ptr<IBinaryFunction> CloneOperator(FormulaTokenType type)
{
    switch (type)
    {
    case FormulaTokenType::OR:
        return CloneSharedBinary<&FL::Or>();
    case FormulaTokenType::AND:
        return CloneSharedBinary<&FL::And>();
    case FormulaTokenType::EQUALS:
        return CloneSharedBinary<&FL::Equality>();
    case FormulaTokenType::NOTEQUALS:
        return CloneSharedBinary<&FL::NotEqual>();
    case FormulaTokenType::LTH:
        return CloneSharedBinary<&FL::LowerThan>();
    case FormulaTokenType::LTEQ:
        return CloneSharedBinary<&FL::LowerThanEqual>();
    case FormulaTokenType::GT:
        return CloneSharedBinary<&FL::GreaterThan>();
    case FormulaTokenType::GTEQ:
        return CloneSharedBinary<&FL::GreaterThanEqual>();
    case FormulaTokenType::PLUS:
        return CloneSharedBinary<&FL::Sum>();
    case FormulaTokenType::MINUS:
        return CloneSharedBinary<&FL::Difference>();
    case FormulaTokenType::MULT:
        return CloneSharedBinary<&FL::Product>();
    case FormulaTokenType::DIV:
        return CloneSharedBinary<&FL::Division>();
    case FormulaTokenType::POW:
        return CloneSharedBinary<&FL::Power>();
    default:
        return nullptr;
    }
}

} // namespace

template <class T> std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildNode(Node node)
{
    const FormulaTokenType type = node.GetType();
    switch (type)
    {
    case FormulaTokenType::PARAM:
        return BuildLeaf(node);
    case FormulaTokenType::NEGATE:
        // Unary minus is Negate composed over its single operand, so "-x" in a curve applies
        // Identity and then Negate.
        return BuildComposition(node, CloneShared<&FL::Negate>());
    case FormulaTokenType::NOT:
        return BuildComposition(node, CloneShared<&FL::Not>());
    case FormulaTokenType::INTEGER:
    case FormulaTokenType::FLOAT:
    {
        // The lexer only lets digits and one point through; the text is read in the classic locale.
        double value = 0.0;
        // A result of zero or less means the text did not parse, and the node gives null.
        if (CCharString::ParseDouble(node.GetText(), value) <= 0)
            return nullptr;
        // Narrowed to float because every constant holds a float.
        return MakeConstant(static_cast<float>(value));
    }
    case FormulaTokenType::BOOLEAN:
        // Only the exact texts "true" and "false" are known; any other BOOLEAN text gives null.
        if (std::strcmp(node.GetText(), "true") == 0)
            return MakeConstant(1.0f);
        if (std::strcmp(node.GetText(), "false") == 0)
            return MakeConstant(0.0f);
        return nullptr;
    case FormulaTokenType::IDENT:
        // An IDENT node with children is a call, and its child count picks the kind: "min(a)" has
        // one child, is looked up among the unary built-ins and fails. An IDENT with no children
        // gives null.
        if (node.GetChildCount() == 1)
            return BuildUnaryCall(node);
        if (node.GetChildCount() == 2)
            return BuildBinaryCall(node);
        return nullptr;
    default:
        // Every remaining type is tried as a two-operand operator; a type with no binary function
        // gives null.
        if (auto merge = CloneOperator(type))
            return BuildCombination(node, std::move(merge));
        return nullptr;
    }
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildCombination(Node node,
                                                             std::unique_ptr<IBinaryFunction> merge)
{
    // Any other child count, as in a malformed operator node, gives null.
    if (node.GetChildCount() != 2)
        return nullptr;
    // The right side is built even when the left failed; on the null return, whichever side
    // succeeded is freed by its unique_ptr.
    auto left = BuildNode(node.GetChild(0));
    auto right = BuildNode(node.GetChild(1));
    if (!left || !right)
        return nullptr;
    // Left and right keep the formula's operand order, which matters for "-", "/" and the
    // comparisons.
    return TFormulaObjects<T>::Combine(std::move(left), std::move(right), std::move(merge));
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildComposition(Node node, std::unique_ptr<IFunction> unary)
{
    if (node.GetChildCount() != 1)
        return nullptr;
    auto operand = BuildNode(node.GetChild(0));
    if (!operand)
        return nullptr;
    // The function goes first and the operand second; for curves this makes "sin(x)" evaluate x
    // first and then sin.
    return TFormulaObjects<T>::Compose(std::move(unary), std::move(operand));
}

template <class T> std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildUnaryCall(Node node)
{
    const char* name = CallName(node, 1);
    if (name == nullptr)
        return nullptr;
    const BuiltInFunction* function = FindBuiltInFunction(name);
    if (function == nullptr)
        return nullptr;
    // The call's one argument is the operand, so "sqrt(x*x)" becomes sqrt composed over the
    // product.
    return BuildComposition(node, function->clone());
}

template <class T> std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildBinaryCall(Node node)
{
    const char* name = CallName(node, 2);
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "min") == 0)
        return BuildCombination(node, CloneSharedBinary<&FL::Min>());
    if (std::strcmp(name, "max") == 0)
        return BuildCombination(node, CloneSharedBinary<&FL::Max>());
    return nullptr;
}

template <class T> bool TLocalFormulaBuilder<T>::IsBuiltInFunctionName(const char* name)
{
    return name != nullptr && FindBuiltInFunction(name) != nullptr;
}

template <class T> bool TLocalFormulaBuilder<T>::IsBuiltInBinaryFunctionName(const char* name)
{
    return name != nullptr && (std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0);
}

template <class T> const char* TLocalFormulaBuilder<T>::LeafName(Node node)
{
    if (node.GetChildCount() != 1)
        return nullptr;
    const char* name = node.GetChild(0).GetText();
    // An empty identifier counts as no name, so the leaf builders never compare an empty text.
    return *name != '\0' ? name : nullptr;
}

template <class T> const char* TLocalFormulaBuilder<T>::CallName(Node node, int arguments)
{
    if (node.GetChildCount() != arguments)
        return nullptr;
    // A call keeps its name in its own text and its arguments as children, unlike a PARAM node,
    // whose name is its child.
    const char* name = node.GetText();
    return *name != '\0' ? name : nullptr;
}

template <class T> std::unique_ptr<T> TLocalFormulaBuilder<T>::MakeConstant(float value)
{
    // TFormulaObjects<T>::Constant picks a different constant class for each of the three kinds.
    return std::make_unique<typename TFormulaObjects<T>::Constant>(value);
}

// Instantiated here for the three kinds, matching the extern declarations, so the member
// definitions are compiled only in this file.
template class TLocalFormulaBuilder<IConstant>;
template class TLocalFormulaBuilder<IFunction>;
template class TLocalFormulaBuilder<IBinaryFunction>;

std::unique_ptr<IConstant> CConstantFormulaBuilder::BuildLeaf(Node node)
{
    const char* name = LeafName(node);
    if (name != nullptr && std::strcmp(name, "pi") == 0)
        return MakeConstant(s_pi);
    return nullptr;
}

std::unique_ptr<IFunction> CFunctionFormulaBuilder::BuildLeaf(Node node)
{
    const char* name = LeafName(node);
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "pi") == 0)
        return MakeConstant(s_pi);
    // Tested after "pi", so a variable named "pi" is still read as the constant.
    if (m_variableName.EqualsText(name))
        return CloneShared<&FL::Identity>();
    return nullptr;
}

std::unique_ptr<IBinaryFunction> CBinaryFunctionFormulaBuilder::BuildLeaf(Node node)
{
    const char* name = LeafName(node);
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "pi") == 0)
        return MakeConstant(s_pi);
    // X is tested first, which is why a name shared by x and y means X.
    if (m_xName.EqualsText(name))
        return CloneSharedBinary<&FL::X>();
    if (m_yName.EqualsText(name))
        return CloneSharedBinary<&FL::Y>();
    return nullptr;
}
