#pragma once

#include "core/strings/CharString.h"
#include "math/formula/FormulaNode.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Constant.h"
#include "math/functions/Function.h"

#include <memory>

// Walks a parsed formula's tree and turns it into a function object of kind T (IConstant,
// IFunction or IBinaryFunction): numbers, "true", "false" and "pi" become constants, operators
// and "min"/"max" combinations of their operands, unary minus, "!" and the thirteen built-in
// functions compositions. Every Build operation returns a new object owned by the caller, or null
// when the subtree holds something the formula language gives no meaning ("%", strings, dates,
// unknown names, calls with the wrong number of arguments, malformed nodes); a null part makes the
// whole subtree null, and nothing built for it survives. A builder lives on its caller's stack for
// one build and keeps no state between nodes; it is never destroyed through this base.
template <class T> class TLocalFormulaBuilder
{
public:
    using Node = Orvik::Math::CFormulaNode;

    // The object for the node, by its token type; reaches the virtual operations below, so a
    // derived builder changes what they build without changing the walk.
    std::unique_ptr<T> BuildNode(Node node);
    // A node of two operands: both are built (the second even when the first fails), then merged
    // by the binary function, which the builder takes over.
    std::unique_ptr<T> BuildCombination(Node node, std::unique_ptr<Orvik::Math::IBinaryFunction> merge);

    // A PARAM node: the identifier that is its only child.
    virtual std::unique_ptr<T> BuildLeaf(Node node) = 0;
    // A node of one operand, wrapped so that the unary function, which the builder takes over, applies to
    // it.
    virtual std::unique_ptr<T> BuildComposition(Node node, std::unique_ptr<Orvik::Math::IFunction> unary);
    // A call of one argument: the built-in functions exp, log, cosh, sinh, tanh, sqrt, cos, sin, tan, floor,
    // ceil, round and abs.
    virtual std::unique_ptr<T> BuildUnaryCall(Node node);
    // A call of two arguments: min and max.
    virtual std::unique_ptr<T> BuildBinaryCall(Node node);

    // Whether the name calls a built-in function of one argument, or of two.
    static bool IsBuiltInFunctionName(const char* name);
    static bool IsBuiltInBinaryFunctionName(const char* name);

protected:
    TLocalFormulaBuilder() = default;
    ~TLocalFormulaBuilder() = default;

    // The identifier under a PARAM node; null when the node is not one child with a text.
    static const char* LeafName(Node node);
    // The name of a call node with the given number of arguments; null when the node does not
    // have that many children or has no text.
    static const char* CallName(Node node, int arguments);
    // The constant of kind T, for numbers, booleans and "pi".
    static std::unique_ptr<T> MakeConstant(float value);
    // Every builder gives "pi" this value, before looking at its own names.
    static constexpr float s_pi = 3.1415927f;
};

extern template class TLocalFormulaBuilder<Orvik::Math::IConstant>;
extern template class TLocalFormulaBuilder<Orvik::Math::IFunction>;
extern template class TLocalFormulaBuilder<Orvik::Math::IBinaryFunction>;

// Builds constants: "pi" is the only name it knows.
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IConstant>
{
public:
    std::unique_ptr<Orvik::Math::IConstant> BuildLeaf(Node node) override;
};

// Builds curves of one variable: the variable's name gives the identity. A null name is the empty
// name, which no identifier matches.
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IFunction>
{
public:
    explicit CFunctionFormulaBuilder(const char* variableName) : m_variableName(variableName) {}

    std::unique_ptr<Orvik::Math::IFunction> BuildLeaf(Node node) override;

protected:
    Orvik::Core::CCharString m_variableName;
};

// Builds surfaces of two variables: the x name gives X, the y name Y; when both names are equal the
// name means x.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IBinaryFunction>
{
public:
    CBinaryFunctionFormulaBuilder(const char* xName, const char* yName) : m_xName(xName), m_yName(yName) {}

    std::unique_ptr<Orvik::Math::IBinaryFunction> BuildLeaf(Node node) override;

protected:
    Orvik::Core::CCharString m_xName;
    Orvik::Core::CCharString m_yName;
};
