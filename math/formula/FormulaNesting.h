#pragma once

#include "math/formula/FormulaNode.h"
#include "math/formula/FormulaTokenType.h"

namespace Orvik::Math
{

// Measures how deeply a formula nests, from its tokens, before the parser sees them. The parser
// recurses once per level, so a formula nested thousands of levels deep would overflow the stack
// of the thread that parses it. The depth at a token is the number of parentheses open there plus
// the number of prefix operators ("!", "not", and a "-" where an operand is expected) written in a
// row just before it; the gauge keeps the deepest value seen.
class CFormulaNestingGauge
{
public:
    // Feeds the next token of the default channel (whitespace is not fed).
    void Feed(FormulaTokenType type);
    int GetMaxDepth() const { return m_maxDepth; }

private:
    int m_openParentheses = 0;
    int m_prefixRun = 0;
    int m_maxDepth = 0;
    bool m_operandExpected = true;
};

// The number of nodes on the longest path from the root down to a leaf (0 for a null root),
// counted without recursion; the count stops at limit + 1. Building and evaluating a formula
// recurse once per level of its tree, and a long chain of operators such as 1+1+...+1 makes a
// tree as deep as the chain is long, without any parenthesis.
int MeasureTreeDepth(CFormulaNode root, int limit);

} // namespace Orvik::Math
