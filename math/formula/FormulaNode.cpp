/*
 * Implements the node view over the ANTLR3 C runtime's tree, calling each operation through the
 * node's own function pointers. A null node maps to type 0, text "" and no children.
 */
#include "math/formula/FormulaNode.h"

#include <antlr3.h>

namespace Orvik::Math
{

namespace
{

const char* CharsOf(pANTLR3_STRING text)
{
    // A missing string or missing chars give "", so callers never receive null text.
    return text != nullptr && text->chars != nullptr ? reinterpret_cast<const char*>(text->chars) : "";
}

} // namespace

FormulaTokenType CFormulaNode::GetType() const
{
    return mNode != nullptr ? static_cast<FormulaTokenType>(mNode->getType(mNode)) : FormulaTokenType{};
}

const char* CFormulaNode::GetText() const
{
    return mNode != nullptr ? CharsOf(mNode->getText(mNode)) : "";
}

int CFormulaNode::GetChildCount() const
{
    return mNode != nullptr ? static_cast<int>(mNode->getChildCount(mNode)) : 0;
}

CFormulaNode CFormulaNode::GetChild(int index) const
{
    // An out-of-range index returns a null view and never reaches the runtime.
    if (mNode == nullptr || index < 0 || index >= GetChildCount())
        return CFormulaNode();
    return CFormulaNode(
        static_cast<pANTLR3_BASE_TREE>(mNode->getChild(mNode, static_cast<ANTLR3_UINT32>(index))));
}

const char* CFormulaNode::ToStringTree() const
{
    return mNode != nullptr ? CharsOf(mNode->toStringTree(mNode)) : "";
}

} // namespace Orvik::Math
