/*
 * Measures nesting depth in two ways. The gauge works from the token stream, adding open
 * parentheses to the current run of prefix operators. MeasureTreeDepth works on the finished tree
 * with its own stack instead of recursion.
 */
#include "math/formula/FormulaNesting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Orvik::Math
{

namespace
{

// The tokens after which an operand must follow: an opening parenthesis, a comma, and every
// operator of two operands.
bool ExpectsOperandAfter(FormulaTokenType type)
{
    // Relies on OR through POW being consecutive values of FormulaTokenType, so every two-operand
    // operator falls in that range.
    const int code = static_cast<int>(type);
    return type == FormulaTokenType::OPEN_PARENTHESIS || type == FormulaTokenType::COMMA ||
           (code >= static_cast<int>(FormulaTokenType::OR) &&
            code <= static_cast<int>(FormulaTokenType::POW));
}

} // namespace

void CFormulaNestingGauge::Feed(FormulaTokenType type)
{
    // A "-" is a prefix only where an operand is expected, as at the start or after "(" or "*"; in
    // "a-b" it follows an operand and is binary.
    const bool prefix =
        type == FormulaTokenType::NOT || (type == FormulaTokenType::MINUS && m_operandExpected);
    if (prefix)
    {
        ++m_prefixRun;
        m_operandExpected = true;
    }
    else
    {
        m_prefixRun = 0;
        if (type == FormulaTokenType::OPEN_PARENTHESIS)
            ++m_openParentheses;
        else if (type == FormulaTokenType::CLOSE_PARENTHESIS && m_openParentheses > 0)
            --m_openParentheses;
        m_operandExpected = ExpectsOperandAfter(type);
    }
    // In "-(--x" the deepest point is the second "-" inside the parenthesis: 1 open plus a run of
    // 2 gives 3.
    m_maxDepth = std::max(m_maxDepth, m_openParentheses + m_prefixRun);
}

int MeasureTreeDepth(CFormulaNode root, int limit)
{
    if (root.IsNull())
        return 0;
    int deepest = 0;
    std::vector<std::pair<CFormulaNode, int>> pending{{root, 1}};
    while (!pending.empty())
    {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        // Returning limit + 1 at once spares walking the rest of a deep tree.
        if (deepest > limit)
            return limit + 1;
        for (int i = 0; i < node.GetChildCount(); ++i)
            pending.emplace_back(node.GetChild(i), depth + 1);
    }
    return deepest;
}

} // namespace Orvik::Math
