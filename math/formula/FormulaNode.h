#pragma once

#include "math/formula/FormulaTokenType.h"

struct ANTLR3_BASE_TREE_struct;

namespace Orvik::Math
{

// A read-only view of one node of a parsed formula's tree. It owns nothing and stays valid as
// long as the CParsedFormula it came from. A null view stands for a missing node: its type is 0,
// its text "" and it has no children.
class CFormulaNode
{
public:
    CFormulaNode() = default;
    explicit CFormulaNode(ANTLR3_BASE_TREE_struct* node) : mNode(node) {}

    bool IsNull() const { return mNode == nullptr; }
    // 0 for a null view and for a node that the parser's error recovery made.
    FormulaTokenType GetType() const;
    // The token as written ("or" and "||" both make an OR node), or "PARAM" and "NEGATE" for the
    // nodes the parser adds. Valid as long as the CParsedFormula.
    const char* GetText() const;
    int GetChildCount() const;
    // A null view when index is out of range.
    CFormulaNode GetChild(int index) const;
    // The subtree in the runtime's notation, e.g. "(+ 1 (PARAM x))". Valid as long as the
    // CParsedFormula.
    const char* ToStringTree() const;

private:
    ANTLR3_BASE_TREE_struct* mNode = nullptr;
};

} // namespace Orvik::Math
